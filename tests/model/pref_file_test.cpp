/*
 * Checks prefHandler's binary preference file: the exact bytes savePrefBin writes, and what
 * getPrefBin reads back. Short, missing or unreadable files, and anything at the path that is not
 * a plain file, must count as no file and leave the caller's strings untouched. A save that cannot
 * finish must keep the old file, and no save may write through a link, pipe or folder at the path.
 * loadMcuIniFile is checked to copy both names into the model globals only on a successful read.
 */
#include "model/modMcuGlobals.h"
#include "model/prefHandler.h"
#include "model_test_util.h"
#include "support/file_size_cap.h"

#include <QFileInfo>

#include <sys/stat.h>

using zultest::hexBytes;

namespace {

class PrefFile : public zultest::prefHome {};

struct savedBytes {
    std::string inName;
    std::string outName;
    const char* hex;
};

// Lets googletest print a parameter as its two names instead of the bytes of the struct.
void PrintTo(const savedBytes& p, std::ostream* os)
{
    *os << '"' << p.inName << "\", \"" << p.outName << '"';
}

class PrefFileBytes : public zultest::prefHome,
                      public ::testing::WithParamInterface<savedBytes> {};

} // namespace

TEST_P(PrefFileBytes, SaveWritesTheExactLayout)
{
    const savedBytes& p = GetParam();
    // Each case shows the layout: leading 00 00 00 01, then a length byte and the text of the
    // input name, then the same for the output name; an empty name becomes a single 00 byte.
    EXPECT_TRUE(prefHandler::savePrefBin("ZULconfig", p.inName, p.outName));
    EXPECT_EQ(readPrefFile().toHex(' '), hexBytes(p.hex).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PrefFileBytes,
    ::testing::Values(savedBytes{"3", "12", "00 00 00 01 01 33 02 31 32"},
                      savedBytes{"2", "1", "00 00 00 01 01 32 01 31"},
                      savedBytes{"", "", "00 00 00 01 00 00"},
                      savedBytes{"10", "", "00 00 00 01 02 31 30 00"}),
    [](const ::testing::TestParamInfo<savedBytes>& info) {
        // Empty names appear as None in the generated test name, as in InNoneOutNone.
        auto name = [](const std::string& text) { return text.empty() ? "None" : text; };
        return "In" + name(info.param.inName) + "Out" + name(info.param.outName);
    });

TEST_F(PrefFile, LivesInTheConfigurationFolder)
{
    EXPECT_EQ(prefHandler::prefFolder(), folder);
    ASSERT_TRUE(prefHandler::savePrefBin("ZULconfig", "1", "2"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/ZULconfig"));
}

TEST_F(PrefFile, ReadsBothNames)
{
    writePrefFile(hexBytes("00 00 00 01 01 32 01 31"));
    std::string in = "old";
    std::string out = "old";
    EXPECT_TRUE(prefHandler::getPrefBin("ZULconfig", in, out));
    EXPECT_EQ(in, "2");
    EXPECT_EQ(out, "1");
}

TEST_F(PrefFile, LeadingValueIsNotChecked)
{
    // Any leading four bytes are accepted; only the two length-prefixed names are read.
    writePrefFile(hexBytes("ff ff ff ff 01 32 01 31"));
    std::string in;
    std::string out;
    EXPECT_TRUE(prefHandler::getPrefBin("ZULconfig", in, out));
    EXPECT_EQ(in, "2");
    EXPECT_EQ(out, "1");
}

TEST_F(PrefFile, RoundTrip)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0", "0"}, {"3", "12"}, {"", "7"}, {std::string(255, '9'), "1"},
        {std::string("\xff\x00\x80", 3), std::string("\x01", 1)}};
    for (const auto& [inName, outName] : cases) {
        ASSERT_TRUE(prefHandler::savePrefBin("ZULconfig", inName, outName));
        std::string in;
        std::string out;
        EXPECT_TRUE(prefHandler::getPrefBin("ZULconfig", in, out));
        EXPECT_EQ(in, inName);
        EXPECT_EQ(out, outName);
    }
}

TEST_F(PrefFile, MissingFileLeavesNamesAlone)
{
    std::string in = "5";
    std::string out = "6";
    // With no file, getPrefBin returns false and writes neither argument.
    EXPECT_FALSE(prefHandler::getPrefBin("ZULconfig", in, out));
    EXPECT_EQ(in, "5");
    EXPECT_EQ(out, "6");
}

TEST_F(PrefFile, ShortFileCountsAsNoFile)
{
    // Each file ends before some length or text it announces, and every one of them counts as no
    // file.
    const char* const shortFiles[] = {
        "",                         // empty
        "00 00 00",                 // cut inside the leading value
        "00 00 00 01",              // cut after it
        "00 00 00 01 02 31",        // input text cut short
        "00 00 00 01 01 32",        // no output length
        "00 00 00 01 01 32 02 31",  // output text cut short
    };
    for (const char* hex : shortFiles) {
        SCOPED_TRACE(hex);
        writePrefFile(hexBytes(hex));
        std::string in = "5";
        std::string out = "6";
        EXPECT_FALSE(prefHandler::getPrefBin("ZULconfig", in, out));
        EXPECT_EQ(in, "5");
        EXPECT_EQ(out, "6");
    }
}

TEST_F(PrefFile, UnreadableFileCountsAsNoFile)
{
    // A folder in its place cannot be read as a file, also not by root.
    ASSERT_TRUE(QDir().mkpath(prefPath()));
    std::string in = "5";
    std::string out = "6";
    EXPECT_FALSE(prefHandler::getPrefBin("ZULconfig", in, out));
    EXPECT_EQ(in, "5");
    EXPECT_EQ(out, "6");
}

TEST_F(PrefFile, LongerOldFileIsReplacedEntirely)
{
    // After the save, the 15-byte old file is exactly the 8 new bytes with nothing of its tail
    // left; a second save gives the same bytes.
    writePrefFile(hexBytes("00 00 00 01 03 31 32 33 03 34 35 36 ee ee ee"));
    ASSERT_TRUE(prefHandler::savePrefBin("ZULconfig", "2", "1"));
    EXPECT_EQ(readPrefFile(), hexBytes("00 00 00 01 01 32 01 31"));
    ASSERT_TRUE(prefHandler::savePrefBin("ZULconfig", "2", "1"));
    EXPECT_EQ(readPrefFile(), hexBytes("00 00 00 01 01 32 01 31"));
}

TEST_F(PrefFile, TooLongTextIsRefusedAndOldFileKept)
{
    const QByteArray old = hexBytes("00 00 00 01 01 32 01 31");
    writePrefFile(old);
    // 256 and 300 bytes would need a length above 255, so both saves return false and the old file
    // is kept.
    EXPECT_FALSE(prefHandler::savePrefBin("ZULconfig", std::string(256, '1'), "1"));
    EXPECT_FALSE(prefHandler::savePrefBin("ZULconfig", "1", std::string(300, '1')));
    EXPECT_EQ(readPrefFile(), old);
}

TEST_F(PrefFile, FailedWriteKeepsOldFile)
{
    const QByteArray old = hexBytes("00 00 00 01 01 32 01 31");
    writePrefFile(old);

    // Files may not grow past 4 bytes: the new file cannot be written.
    bool written = true;
    {
        const zultest::FileSizeCap cap(4);
        written = prefHandler::savePrefBin("ZULconfig", "3", "12");
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(readPrefFile(), old);
    // Only ZULconfig is in the folder afterwards, so the failed write left no extra file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"ZULconfig"});
}

TEST_F(PrefFile, SaveCreatesMissingFolder)
{
    // prefHome does not create the folder, so savePrefBin has to make it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(prefHandler::savePrefBin("ZULconfig", "1", "1"));
    EXPECT_EQ(readPrefFile(), hexBytes("00 00 00 01 01 31 01 31"));
}

TEST_F(PrefFile, LoadMcuIniFileSetsBothNames)
{
    writePrefFile(hexBytes("00 00 00 01 01 33 02 31 32"));
    modMcuGlobals::loadMcuIniFile();
    EXPECT_EQ(modMcuGlobals::MIDIinDeviceName, "3");
    EXPECT_EQ(modMcuGlobals::MIDIoutDeviceName, "12");
}

TEST_F(PrefFile, LoadMcuIniFileWithoutUsableFileChangesNothing)
{
    // A null entry means no file is written, and the second entry stops after the input length
    // byte; in both cases the names set just before must stay.
    for (const char* hex : {static_cast<const char*>(nullptr), "00 00 00 01 01"}) {
        if (hex)
            writePrefFile(hexBytes(hex));
        modMcuGlobals::MIDIinDeviceName = "4";
        modMcuGlobals::MIDIoutDeviceName = "5";
        modMcuGlobals::loadMcuIniFile();
        EXPECT_EQ(modMcuGlobals::MIDIinDeviceName, "4");
        EXPECT_EQ(modMcuGlobals::MIDIoutDeviceName, "5");
    }
}

// Whatever stands at the preference path and is not a plain file counts as no
// file: reading it never blocks and writing never goes through it.
struct PathKind {
    // Used as the generated test name.
    const char* name;
    // Puts the thing at path; the folder is the test's own.
    bool (*make)(const QString& path, const QString& folder);
    bool readable;   // a plain file behind it, read as usual
};

bool makeFifo(const QString& path, const QString&) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
bool makeFolder(const QString& path, const QString&) { return QDir().mkpath(path); }
// Two links pointing at each other, so following either one never reaches a file.
bool makeLoop(const QString& path, const QString& folder)
{
    return QFile::link(folder + "/loop-b", path) && QFile::link(path, folder + "/loop-b");
}
bool makeDangling(const QString& path, const QString& folder) { return QFile::link(folder + "/nowhere", path); }
bool makeDeviceLink(const QString& path, const QString&) { return QFile::link("/dev/zero", path); }
// Makes a plain file with the usual eight bytes and links the preference path to it; the comma
// operator closes the file before the link is made.
bool makeFileLink(const QString& path, const QString& folder)
{
    QFile target(folder + "/target");
    return target.open(QIODevice::WriteOnly) && target.write(hexBytes("00 00 00 01 01 32 01 31")) == 8 &&
           (target.close(), QFile::link(folder + "/target", path));
}

class PrefPathKinds : public zultest::prefHome, public ::testing::WithParamInterface<PathKind> {};

TEST_P(PrefPathKinds, AnythingButAPlainFileIsNoFileAndIsNeverWrittenThrough)
{
    const PathKind& kind = GetParam();
    QDir().mkpath(folder);
    ASSERT_TRUE(kind.make(prefPath(), folder));

    std::string in = "kept";
    std::string out = "kept";
    // Only the link to a plain file reads successfully; every other kind returns false and leaves
    // both strings at "kept".
    EXPECT_EQ(prefHandler::getPrefBin("ZULconfig", in, out), kind.readable);
    if (!kind.readable)
        EXPECT_EQ(in + out, "keptkept");

    // lstat looks at the path itself, not at what it points to. Matching mode and inode therefore
    // show that the save neither replaced nor removed the entry. savePrefBin must return false for
    // every kind, the readable link included.
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(prefPath()).constData(), &before), 0);
    EXPECT_FALSE(prefHandler::savePrefBin("ZULconfig", "5", "6"));
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(prefPath()).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nothing reached a file behind a link.
    if (QFileInfo::exists(folder + "/target")) {
        QFile target(folder + "/target");
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), hexBytes("00 00 00 01 01 32 01 31"));
    }
    // A save through the dangling link would have created the missing target.
    EXPECT_FALSE(QFileInfo::exists(folder + "/nowhere"));
}

// Only the last kind is readable, yet all six must refuse a save.
INSTANTIATE_TEST_SUITE_P(Kinds, PrefPathKinds,
                         ::testing::Values(PathKind{"NamedPipe", makeFifo, false},
                                           PathKind{"Folder", makeFolder, false},
                                           PathKind{"LinkLoop", makeLoop, false},
                                           PathKind{"DanglingLink", makeDangling, false},
                                           PathKind{"LinkToADevice", makeDeviceLink, false},
                                           PathKind{"LinkToAPlainFile", makeFileLink, true}),
                         [](const auto& info) { return std::string(info.param.name); });
