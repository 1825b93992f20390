// What the file commands write and what they take: the exact bytes of a
// saved file, the forms of a file that load to the same console, and the
// files that are refused whole with nothing changed.

#include "file_test_util.h"

#include <cctype>
#include <sys/stat.h>

using namespace filetest;
using zultest::fileLine;
using zultest::fileOf;
using zultest::normalBlock;

namespace {

// These success texts appear only at the tick after the command; until then the status keeps its
// earlier text.
const QString kSavedText = QStringLiteral("ZUL configuration data successfully written to a file!");
const QString kLoadedText = QStringLiteral("ZUL configuration data successfully loaded from a file!");

// A console of three keyboards: 24 buttons, 20 buttons, 24 buttons.
std::vector<std::string> threeKeyboards(int seed = 0)
{
    // The seed changes the block contents, so different consoles can share this layout.
    return {normalBlock(1, true, seed), normalBlock(2, false, seed), normalBlock(3, true, seed)};
}

// Splits at each end character. A trailing end gives no empty last piece, but an empty piece
// between two ends is kept: "a\n\nb" gives {"a", "", "b"}, while "a\n" gives {"a"}.
std::vector<std::string> split(const std::string& text, char end)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type at; (at = text.find(end, start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Every line, the last one included, is followed by end; join({"a","b"}, "\n") gives "a\nb\n".
std::string join(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + end;
    return text;
}

}  // namespace

TEST_F(ConfigFile, SaveWritesOneLowerCaseLinePerHeldKeyboardAndReportsOnceTheQueueIsEmpty)
{
    // A 24-button keyboard, then a 20-button one: the second line has FF
    // where the first keyboard's pistons reach bytes 251 to 256.
    const std::vector<std::string> blocks = {normalBlock(1, true), normalBlock(2, false)};
    // The first block's last six bytes are not all FF, so FF values on the second line cannot have
    // come from the first keyboard's data.
    ASSERT_NE(blocks[0].substr(250), std::string(6, '\xFF'));
    for (int k = 1; k <= 2; ++k) {
        // Each block is fed in as if the controller had sent it, and the current keyboard picks
        // its slot.
        g::currentKeyboard = k;
        modSysex::handleMcuProgram(blocks[static_cast<std::size_t>(k - 1)], 0);
    }
    g::heldKeyboards = 2;
    // Seven differs from the two held blocks, and the file still gets two lines: the line count
    // follows the held keyboards, not this count.
    g::numKeyboards = 7;   // a refused tag count: not the number of lines
    frmStatus::frmStatus_()->setWindowTitle(QStringLiteral("Earlier title"));
    frmStatus::transferText(QStringLiteral("Earlier text"));
    frmStatus::hideStatus();

    saveTo(QStringLiteral("console.zul"));

    const std::string text = readFile(QStringLiteral("console.zul"));
    EXPECT_EQ(text, fileLine(blocks[0]) + "\n" + fileLine(blocks[1]) + "\n");
    for (const std::string& line : split(text, '\n')) {
        // 780 characters are 260 values of three characters each, "xx ". Values 257 to 260, from
        // offset 768, are always ff.
        EXPECT_EQ(line.size(), 780u);
        EXPECT_EQ(line.substr(768), "ff ff ff ff ");
        EXPECT_EQ(line.find_first_not_of("0123456789abcdef "), std::string::npos);
    }
    // Offset 750 is value 251; on the 20-button keyboard's line, values 251 to 260 are all ff.
    EXPECT_EQ(split(text, '\n').at(1).substr(750), "ff ff ff ff ff ff ff ff ff ff ");
    EXPECT_EQ(dialogs, std::vector<cf::Dialog>{cf::Dialog::Save});
    EXPECT_EQ(w->lblLoadSource()->text(), QStringLiteral("Saved to ") + nativePath("console.zul"));
    EXPECT_TRUE(w->lblLoadSource()->isVisible());
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::organOperation, g::SaveToFile);
    // Saving leaves the current keyboard and the reported keyboard count as they were.
    EXPECT_EQ(g::currentKeyboard, 2);
    EXPECT_EQ(g::numKeyboards, 7);
    // Shown with what it held; the success text replaces that at the next tick.
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Earlier text"));
    // One tick of the periodic task replaces the earlier text with the success text and moves the
    // state to SuccessShown.
    tick(1);
    EXPECT_EQ(frmStatus::statusText(), kSavedText);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Saving Program Data to File"));
    EXPECT_EQ(g::state, g::SuccessShown);
}

TEST_F(ConfigFile, LoadThenSaveGivesTheSameFile)
{
    writeFile(QStringLiteral("in.zul"), fileOf(threeKeyboards()));
    loadFrom(QStringLiteral("in.zul"));
    saveTo(QStringLiteral("out.zul"));
    EXPECT_EQ(readFile(QStringLiteral("out.zul")), readFile(QStringLiteral("in.zul")));
}

TEST_F(ConfigFile, LoadSetsTheCountsClearsTheConfigIdsAndKeepsTheKeyboardsBeyond)
{
    // Every slot is filled with non-zero values first, so the test can show which fields a load
    // clears and which it leaves alone.
    for (auto& kb : g::keyboardArray) {
        kb.ConfigId = 9;
        kb.ProgramNumHi = 3;
        kb.Year = 11;
    }
    g::transposeArray[g::channelSlot(3, 5)] = 77;
    frmStatus::transferText(QStringLiteral("Earlier text"));

    writeFile(QStringLiteral("in.zul"), fileOf(threeKeyboards()));
    loadFrom(QStringLiteral("in.zul"));

    EXPECT_EQ(dialogs, std::vector<cf::Dialog>{cf::Dialog::Open});
    EXPECT_EQ(g::numKeyboards, 3);
    EXPECT_EQ(g::heldKeyboards, 3);
    // With three keyboards loaded, the current keyboard ends at 4.
    EXPECT_EQ(g::currentKeyboard, 4);
    EXPECT_EQ(g::state, g::Finished);
    EXPECT_EQ(g::organOperation, g::LoadFromFile);
    for (int k = 0; k < 5; ++k) {
        // Only the three loaded slots get their ConfigId cleared; slots 3 and 4, and the other
        // fields of every slot, keep what they held.
        EXPECT_EQ(g::keyboardArray[static_cast<std::size_t>(k)].ConfigId, k < 3 ? 0 : 9) << k;
        EXPECT_EQ(g::keyboardArray[static_cast<std::size_t>(k)].ProgramNumHi, 3) << k;
        EXPECT_EQ(g::keyboardArray[static_cast<std::size_t>(k)].Year, 11) << k;
    }
    // 19 is the ident written for the 20-button layout, and slot 1 holds the 20-button keyboard.
    EXPECT_EQ(g::keyboardArray[1].MCU_EE_IDENT, 19);
    // A load from a file leaves the transpose table alone.
    EXPECT_EQ(g::transposeArray[g::channelSlot(3, 5)], 77);
    EXPECT_EQ(w->lblLoadSource()->text(), QStringLiteral("Loaded from ") + nativePath("in.zul"));
    EXPECT_TRUE(w->lblLoadSource()->isVisible());
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Earlier text"));
    tick(1);
    EXPECT_EQ(frmStatus::statusText(), kLoadedText);
}

// ---- Forms of one console that load alike ----------------------------------

struct FormCase {
    // The name is used for the test's name suffix and by PrintTo.
    const char* name;
    std::string (*make)(const std::vector<std::string>& blocks);
};

// Makes gtest print a case as its name instead of as raw bytes.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

// One fileLine for each block, in the order of the blocks; each line ends with a blank, which
// NoTrailingBlank removes.
std::vector<std::string> lines(const std::vector<std::string>& blocks)
{
    std::vector<std::string> out;
    for (const std::string& b : blocks)
        out.push_back(fileLine(b));
    return out;
}

// Each form holds the same three keyboards in a text that differs from what the writer produces,
// and each must load to the same console.
const FormCase kForms[] = {
    {"CrLfLineEnds", [](const std::vector<std::string>& b) { return join(lines(b), "\r\n"); }},
    {"CrLineEnds", [](const std::vector<std::string>& b) { return join(lines(b), "\r"); }},
    {"MixedLineEnds",
     [](const std::vector<std::string>& b) {
         const std::vector<std::string> l = lines(b);
         return l[0] + "\r" + l[1] + "\r\n" + l[2] + "\n";
     }},
    {"NoLineEndAtTheEnd",
     [](const std::vector<std::string>& b) {
         std::string t = fileOf(b);
         // Drops the final line end that fileOf writes.
         t.pop_back();
         return t;
     }},
    {"ByteOrderMark", [](const std::vector<std::string>& b) { return "\xEF\xBB\xBF" + fileOf(b); }},
    {"TrailingBlankLines", [](const std::vector<std::string>& b) { return fileOf(b) + "\n \t\r\n\n  "; }},
    {"BlanksAroundLines",
     [](const std::vector<std::string>& b) {
         std::string t;
         for (const std::string& l : lines(b))
             t += " \t " + l + "\t \n";
         return t;
     }},
    {"UpperCase",
     [](const std::vector<std::string>& b) {
         std::string t = fileOf(b);
         for (char& c : t)
             c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return t;
     }},
    {"NoTrailingBlank",
     [](const std::vector<std::string>& b) {
         std::string t;
         for (std::string l : lines(b)) {
             // Removes the blank after the last value of the line.
             l.pop_back();
             t += l + "\n";
         }
         return t;
     }},
    {"OneDigitValues",
     [](const std::vector<std::string>& b) {
         // "0a" becomes "a" wherever a value starts with 0.
         std::string t;
         for (const std::string& l : lines(b)) {
             std::string shortened;
             // Steps over "xx " triples: a triple that starts with 0 keeps only its second digit
             // and its blank, so "0a " becomes "a ".
             for (std::size_t i = 0; i < l.size(); i += 3)
                 shortened += (l[i] == '0' ? l.substr(i + 1, 2) : l.substr(i, 3));
             t += shortened + "\n";
         }
         return t;
     }},
    {"OnlyTheBlock",
     [](const std::vector<std::string>& b) {
         std::string t;
         for (const std::string& block : b)
             t += zultest::lowerHex(block) + "\n";
         return t;
     }},
};

class AcceptedForm : public ConfigFile, public ::testing::WithParamInterface<FormCase> {};

TEST_P(AcceptedForm, LoadsTheConsoleItHoldsAndSavesItInTheWritersForm)
{
    const std::vector<std::string> blocks = threeKeyboards();
    const std::string form = GetParam().make(blocks);
    // Makes sure the form really differs from the writer's output, so the final check compares two
    // different texts.
    ASSERT_NE(form, fileOf(blocks));
    writeFile(QStringLiteral("form.zul"), form);
    loadFrom(QStringLiteral("form.zul"));
    // On failure, prints the status text, which gives the reason for the refusal.
    ASSERT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::numKeyboards, 3);
    saveTo(QStringLiteral("saved.zul"));
    EXPECT_EQ(readFile(QStringLiteral("saved.zul")), fileOf(blocks));
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedForm, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFile, AFirstValueOfOneDigitIsTheFirstByteAndTheSecondValueIsKept)
{
    // The protocol's tolerant reader would take "5 " as the first byte and
    // then skip the second value, shifting every byte after it.
    std::string block = normalBlock(1, false);
    // substr(3) drops the first value and its blank, and "5 " takes its place, so the line still
    // holds the same number of values.
    std::string line = "5 " + fileLine(block).substr(3);
    writeFile(QStringLiteral("one.zul"), line + "\n");
    loadFrom(QStringLiteral("one.zul"));
    ASSERT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();
    EXPECT_EQ(g::keyboardArray[0].MCU_EE_IDENT, 5);
    saveTo(QStringLiteral("saved.zul"));
    // The expected file must show the layout's ident rather than the 5 that was loaded.
    block[0] = 19;   // written back as the 20-piston layout's ident
    EXPECT_EQ(readFile(QStringLiteral("saved.zul")), fileOf({block}));
}

// ---- Refused files ---------------------------------------------------------------

struct BadCase {
    const char* name;
    std::string (*make)();
    // The sentence the refusal message must contain between the file name and "Nothing was
    // changed."
    const char* why;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Value v (from 1) of a line replaced.
std::string withValue(const std::string& line, int v, const std::string& value)
{
    // Value v starts at 3*(v-1), and its two digits are replaced while the blank after them is
    // kept. For v = 17, characters 48 and 49 are replaced.
    const std::size_t at = static_cast<std::size_t>(3 * (v - 1));
    return line.substr(0, at) + value + line.substr(at + 2);
}

std::string goodLine(int keyboard)
{
    // Odd keyboards get the 24-button layout and even ones the 20-button layout, all with seed 1.
    return fileLine(normalBlock(keyboard, keyboard % 2 == 1, 1));
}

const BadCase kBadFiles[] = {
    {"SixLines",
     [] {
         std::string t;
         // Cycles through keyboards 1 to 5, so the sixth line repeats keyboard 1 and is itself
         // well formed.
         for (int k = 1; k <= 6; ++k)
             t += goodLine(1 + (k - 1) % 5) + "\n";
         return t;
     },
     "Line 6 is one keyboard too many: a ZUL has at most 5."},
    {"EmptyMiddleLine", [] { return goodLine(1) + "\n\n" + goodLine(2) + "\n"; }, "Line 2 is empty."},
    {"BlankMiddleLine", [] { return goodLine(1) + "\r\n \t \r\n" + goodLine(2) + "\r\n"; }, "Line 2 is empty."},
    {"TwoHundredValues",
     [] { return goodLine(1) + "\n" + goodLine(2) + "\n" + goodLine(3).substr(0, 600) + "\n"; },
     "Line 3 holds 200 values; a keyboard line holds 256 to 260."},
    {"TwoHundredFiftyFiveValues", [] { return goodLine(1).substr(0, 765) + "\n"; },
     "Line 1 holds 255 values; a keyboard line holds 256 to 260."},
    {"TwoHundredSixtyOneValues", [] { return goodLine(1) + "ff\n"; },
     "Line 1 holds 261 values; a keyboard line holds 256 to 260."},
    {"ThreeDigitValue", [] { return withValue(goodLine(1), 17, "0ab") + "\n"; },
     "Line 1: value 17 has more than two hex digits."},
    {"NonHexValue", [] { return goodLine(1) + "\n" + withValue(goodLine(2), 40, "g1") + "\n"; },
     "Line 2: value 40 is not a hex number."},
    {"SignedValue", [] { return withValue(goodLine(1), 3, "-1") + "\n"; }, "Line 1: value 3 is not a hex number."},
    {"DoubleBlank", [] { return goodLine(1).insert(3 * 17, " ") + "\n"; },
     "Line 1 has more than one blank after value 17."},
    {"TabBetweenValues", [] { return withValue(goodLine(1), 17, "ab\tcd") + "\n"; },
     "Line 1: value 17 is not a hex number."},
    {"NonAsciiByte", [] { return withValue(goodLine(1), 9, "\xC3\xA9") + "\n"; },
     "Line 1: value 9 is not a hex number."},
    {"ByteOrderMarkOfUtf16", [] { return "\xFF\xFE" + goodLine(1) + "\n"; }, "Line 1: value 1 is not a hex number."},
    // What a file caught while another program rewrites it mostly looks like.
    {"EmptyFile", [] { return std::string(); }, "It holds no keyboard: a ZUL has 1 to 5."},
    {"OnlyAByteOrderMark", [] { return std::string("\xEF\xBB\xBF"); }, "It holds no keyboard: a ZUL has 1 to 5."},
    {"OnlyLineEnds", [] { return std::string("\n\n"); }, "It holds no keyboard: a ZUL has 1 to 5."},
    {"OnlyBlanks", [] { return std::string(" \r\n\t"); }, "It holds no keyboard: a ZUL has 1 to 5."},
};

class RefusedFile : public ConfigFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RefusedFile, SaysWhichLineAndWhyAndChangesNothing)
{
    // A console is loaded first, so "nothing changed" is checked against real state.
    loadBlocks(threeKeyboards());
    // A file command takes no running transfer over when it fails.
    g::state = g::ProgramRequested;
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 2;
    frmStatus::frmStatus_()->setWindowTitle(QStringLiteral("Loading Program Data from ZUL"));
    frmStatus::transferText(QStringLiteral("Earlier text"));
    const Everything before = everything();

    writeFile(QStringLiteral("bad.zul"), GetParam().make());
    loadFrom(QStringLiteral("bad.zul"));

    expectUnchanged(before);
    EXPECT_TRUE(frmStatus::isShown());
    // The title changes to the file title even though the file is refused.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Loading Program Data from File"));
    const QString refusal = QStringLiteral("The file %1 was not loaded. %2 Nothing was changed.")
                                .arg(nativePath("bad.zul"), QString::fromUtf8(GetParam().why));
    // The refusal goes under the earlier text, and thirty ticks later it is still shown.
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Earlier text\n") + refusal);
    tick(30);
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Earlier text\n") + refusal);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFile, AFileThatCannotBeOpenedIsNoPlainFileOrIsTooLargeIsRefusedWithNothingChanged)
{
    loadBlocks(threeKeyboards());
    QDir(dir.path()).mkdir(QStringLiteral("folder.zul"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.zul"))).constData(), 0600), 0);
    // A link to a device file, which the load must refuse as not plain.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("device.zul"))));
    // Line ends alone would give the "no keyboard" refusal; being one byte over kMaxFileSize makes
    // the size check the one that refuses it.
    writeFile(QStringLiteral("large.zul"), std::string(static_cast<std::size_t>(cf::kMaxFileSize) + 1, '\n'));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"missing.zul", "It could not be opened: No such file or directory."},
        {"folder.zul", "It is not a plain file."},
        {"pipe.zul", "It is not a plain file."},
        {"device.zul", "It is not a plain file."},
        {"large.zul", "It is too large to be a configuration file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass, so each check sees only that file's refusal.
        frmStatus::transferText(QString());
        const Everything before = everything();
        loadFrom(QString::fromUtf8(c.name));
        expectUnchanged(before);
        EXPECT_EQ(frmStatus::statusText(), QStringLiteral("The file %1 was not loaded. %2 Nothing was changed.")
                                               .arg(nativePath(c.name), QString::fromUtf8(c.why)));
    }
}
