// The file commands while a read or write of the chain runs, tick by tick:
// a save leaves the transfer alone and saves the console held, an open that
// takes a transfer over first says what it stopped, and a refused command
// with nothing running stands alone in the status window.

#include "chain_fixture.h"

using namespace zultest;
namespace g = modMcuGlobals;

namespace {


// Builds the status text a write shows once its tag reply is in: the configuration request and the
// manual count, then one ok line per manual from 1 to upTo. For example, writeLines(2) ends with
// the lines for Manual #1 and Manual #2, and upTo 0 leaves just the first two lines.
QString writeLines(int upTo)
{
    QString text = QStringLiteral("Requesting Configuration..\nNumber of manuals detected = 3");
    for (int k = 1; k <= upTo; ++k)
        text += QStringLiteral("\nWriting ZUL Program Data to Manual #%1... ok").arg(k);
    return text;
}

// Each line starts with its own newline, so the result can be appended straight after other text.
// It is empty when from is greater than to, and requestLines(3, 3) gives the single line for
// Manual #3.
QString requestLines(int from, int to)
{
    QString text;
    for (int k = from; k <= to; ++k)
        text += QStringLiteral("\nRequesting ZUL Program Data from Manual #%1... ok").arg(k);
    return text;
}

// The text of a read that has requested manuals 1 to upTo, in the form the test cases build their
// expected status from.
QString readLines(int upTo)
{
    return QStringLiteral("Testing cabling set-up...\nNumber of manuals detected = 3") + requestLines(1, upTo);
}

// Rows of manual k of that write that have left the queue.
int servedRows(int serial, int k)
{
    // manualRows is indexed by operation serial and then by zero-based manual, so k, which counts
    // from 1, is shifted down by one and must be at least 1.
    return g::manualRows[serial][static_cast<std::size_t>(k - 1)].served;
}

}  // namespace

// ---- Saving while a transfer runs ----------------------------------------------------

TEST_F(ChainTransferTest, ASaveDuringAWriteSavesTheConsoleAndLeavesTheWriteToReachEveryUnit)
{
    // The console is held before the write starts. The test later expects both the saved file and
    // every unit's final block to equal heldBlock.
    holdConsole();
    g::writeChanges();
    const int write = g::operationSerial;
    // The serial is taken before waiting, so the check below can show the save started no
    // operation of its own. The wait ends once the first row of manual 2 has left the queue, which
    // puts the save in the middle of the write.
    ASSERT_TRUE(runUntil([&] { return servedRows(write, 2) == 1; })) << status().toStdString();

    saveTo(QStringLiteral("during.zul"));
    EXPECT_EQ(readFile(QStringLiteral("during.zul")), fileOf(blocksOf(heldBlock)));
    // The saved line is appended below the write's two manual lines rather than replacing them.
    EXPECT_EQ(status(), writeLines(2) + u'\n' + kSaved);
    EXPECT_EQ(main->lblLoadSource()->text(), QStringLiteral("Saved to ") + nativePath(QStringLiteral("during.zul")));
    EXPECT_EQ(g::organOperation, g::WriteToDevice);
    EXPECT_EQ(g::operationSerial, write);
    EXPECT_EQ(g::currentKeyboard, 3);

    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    for (int k = 1; k <= kUnits; ++k) {
        // Every unit ends with four program updates, so the save dropped none of the write's rows.
        EXPECT_EQ(chain.unit(k).programUpdates, 4) << k;
        EXPECT_EQ(lowerHex(blockIn(k)), lowerHex(heldBlock(k))) << k;
    }
    // The rest of the write's text follows the saved line, so the save's line stays embedded in
    // the write's log.
    EXPECT_EQ(status(), writeLines(2) + u'\n' + kSaved + QStringLiteral("\nWriting ZUL Program Data to Manual #3... ok\n") +
                            kWritten);
    // After the write's success, the window title is the write's own, not the save's.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
}

// One moment during a read at which the save is made, together with the full status text expected
// once the read ends.
struct ReadPhaseCase {
    const char* name;
    bool tagAnswered;   // otherwise the save comes before the tag reply
    QString atTheEnd;   // the status text once the read is over
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ReadPhaseCase& c, std::ostream* os) { *os << c.name; }

class SaveDuringARead : public ChainTransferTest, public ::testing::WithParamInterface<ReadPhaseCase> {};

TEST_P(SaveDuringARead, SavesTheConsoleHeldAndTheReadGoesOn)
{
    holdConsole();
    main->loadOrgan();
    const int read = g::operationSerial;
    // With tagAnswered false, no tick runs between loadOrgan and the save. The save therefore
    // comes while the read still waits for its tag reply.
    if (GetParam().tagAnswered)
        ASSERT_TRUE(runUntil([] { return g::state == g::ProgramPartial && g::currentKeyboard == 2; }));
    const QString before = status();

    // Keyboard 1 of the chain is read, but not yet the console held.
    saveTo(QStringLiteral("during.zul"));
    // The file holds the console held before the read, not anything read so far from the chain.
    EXPECT_EQ(readFile(QStringLiteral("during.zul")), fileOf(blocksOf(heldBlock)));
    EXPECT_EQ(status(), before + u'\n' + kSaved);
    // While the read runs, the title is the save's; the read's own title only comes back with its
    // success, as checked below.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Saving Program Data to File"));
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::operationSerial, read);

    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    EXPECT_EQ(status(), GetParam().atTheEnd);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Loading Program Data from ZUL"));
    // Only a finished read makes all kUnits keyboards held, so it is only after this point that a
    // save writes the chain's blocks.
    EXPECT_EQ(g::heldKeyboards, kUnits);
    for (int k = 1; k <= kUnits; ++k)
        EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(chainBlock(k))) << k;
    // Once the read is over, its console is what a save writes.
    saveTo(QStringLiteral("after.zul"));
    EXPECT_EQ(readFile(QStringLiteral("after.zul")), fileOf(blocksOf(chainBlock)));
}

// In WaitingForTheTagReply the saved line lands right after the cabling line, before the manual
// count. In ReadingBlocks it lands after the request for Manual #2 and before the one for Manual
// #3.
INSTANTIATE_TEST_SUITE_P(Phases, SaveDuringARead,
                         ::testing::Values(ReadPhaseCase{"WaitingForTheTagReply", false,
                                                         QStringLiteral("Testing cabling set-up...\n") + kSaved +
                                                             QStringLiteral("\nNumber of manuals detected = 3") +
                                                             requestLines(1, 3) + u'\n' + kRead},
                                           ReadPhaseCase{"ReadingBlocks", true,
                                                         readLines(2) + u'\n' + kSaved + requestLines(3, 3) +
                                                             u'\n' + kRead}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Opening a file while a transfer runs --------------------------------------------

struct OpenCase {
    const char* name;
    bool write;                             // otherwise a read
    std::function<bool(int serial)> when;   // the open comes once this holds
    // The whole status text expected right after the open. It names what the stopped transfer had
    // done.
    const char* stopLine;
    std::array<int, 3> updates;             // program updates each unit got in the end
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenDuringATransfer : public ChainTransferTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenDuringATransfer, SaysWhatItStoppedAndLetsTheFileFollow)
{
    const OpenCase& c = GetParam();
    // startTransfer returns the serial of the read or write it began, which each case's when
    // condition receives.
    const int transfer = startTransfer(c.write);
    ASSERT_TRUE(runUntil([&] { return c.when(transfer); })) << status().toStdString();
    // A file of two keyboards, other than both consoles.
    const std::vector<std::string> file = {normalBlock(1, true, 3), normalBlock(2, true, 3)};
    writeFile(QStringLiteral("other.zul"), fileOf(file));

    loadFrom(QStringLiteral("other.zul"));
    // In place of the stopped transfer's text.
    const QString stopped = QString::fromUtf8(c.stopLine);
    // The stopped transfer's lines are gone, and only the stop line remains.
    EXPECT_EQ(status(), stopped);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), QStringLiteral("Loading Program Data from File"));
    EXPECT_EQ(g::organOperation, g::LoadFromFile);
    // The keyboard count follows the opened file's two blocks, not the chain's three units.
    EXPECT_EQ(g::numKeyboards, 2);

    ASSERT_TRUE(runUntilSuccessShown()) << status().toStdString();
    EXPECT_EQ(status(), stopped + u'\n' + kLoaded);
    // Nothing is left in the transmit queue once the load's success shows.
    EXPECT_EQ(g::queryTransmitQueue(), 0);
    // Rows queued before the open still went out; nothing was queued after it.
    for (int k = 1; k <= kUnits; ++k)
        EXPECT_EQ(chain.unit(k).programUpdates, c.updates[static_cast<std::size_t>(k - 1)]) << k;
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(lowerHex(composedBlock(k)), lowerHex(file[static_cast<std::size_t>(k - 1)])) << k;
    // The stopped transfer's own text never comes.
    runUntil([] { return false; }, 100);
    EXPECT_EQ(status(), stopped + u'\n' + kLoaded);
}

// In WriteWhileManual2IsSent the open comes with only two of manual 2's rows served, yet unit 2
// still ends with four updates, because its rows were already queued. Unit 3 ends with none. With
// the last rows still queued, all three units reach four updates. The read case changes no unit.
INSTANTIATE_TEST_SUITE_P(
    Transfers, OpenDuringATransfer,
    ::testing::Values(
        OpenCase{"WriteBeforeItsTagReply", true, [](int) { return true; },
                 "The write to the ZUL was stopped before any manual was written.", {0, 0, 0}},
        OpenCase{"WriteWhileManual2IsSent", true, [](int write) { return servedRows(write, 2) == 2; },
                 "The write to the ZUL was stopped. Written in full: Manual #1. Still receiving the console of the "
                 "stopped write: Manual #2. Not written, keeps what it held: Manual #3.",
                 {4, 4, 0}},
        OpenCase{"WriteWithItsLastRowsQueued", true, [](int) { return g::state == g::Finished; },
                 "The write to the ZUL was stopped. Written in full: Manual #1, Manual #2. Still receiving the "
                 "console of the stopped write: Manual #3.",
                 {4, 4, 4}},
        OpenCase{"WriteWhoseLastRowsHaveGone", true,
                 [](int) { return g::state == g::Finished && g::queryTransmitQueue() == 0; },
                 "The write to the ZUL was stopped. Written in full: Manual #1, Manual #2, Manual #3.",
                 {4, 4, 4}},
        OpenCase{"ReadingBlocks", false,
                 [](int) { return g::state == g::ProgramPartial && g::currentKeyboard == 2; },
                 "The read from the ZUL was stopped; nothing it read was kept.", {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals with no transfer running ---------------------------------------------------

enum class Refused { OpenBadFile, SaveOverAFolder, SaveWithNothingHeld };

// A command that is refused when no transfer is running, named for gtest output.
struct RefusalCase {
    const char* name;
    Refused command;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalAfterASuccess : public ChainTransferTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalAfterASuccess, StandsAloneUnderItsTitleBelowTheKeptDeviceLines)
{
    const Refused command = GetParam().command;
    // A full read runs first, so a success is on display when the refusal comes.
    main->loadOrgan();
    const QString success = readLines(3) + u'\n' + kRead;
    ASSERT_TRUE(runUntilSuccessShown());
    ASSERT_EQ(status(), success);
    // Clearing the held count after the read leaves the held console empty, so the save has
    // nothing to write.
    if (command == Refused::SaveWithNothingHeld)
        g::heldKeyboards = 0;   // as before any read or open
    const QString device = QStringLiteral("The MIDI Out device \"#2: elsewhere\" could not be opened.");
    // A kept line filed under MidiSetup. The checks below expect it to stay above the refusal in
    // the window while status() shows only the refusal line.
    frmStatus::keepLine(frmStatus::Keeper::MidiSetup, device);

    QString title, line;
    switch (command) {
    case Refused::OpenBadFile:
        // A file whose first line holds two values, below the 256 to 260 that the message says a
        // keyboard line needs.
        writeFile(QStringLiteral("bad.zul"), "f0 12\n");
        loadFrom(QStringLiteral("bad.zul"));
        title = QStringLiteral("Loading Program Data from File");
        line = QStringLiteral("The file %1 was not loaded. Line 1 holds 2 values; a keyboard line holds 256 to 260. "
                              "Nothing was changed.")
                   .arg(nativePath(QStringLiteral("bad.zul")));
        break;
    case Refused::SaveOverAFolder:
        // A folder with the target's name, so the save is refused as not a plain file.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.zul")));
        saveTo(QStringLiteral("folder.zul"));
        title = QStringLiteral("Saving Program Data to File");
        line = QStringLiteral("The file %1 was not saved: It is not a plain file. Any file of that name is unchanged.")
                   .arg(nativePath(QStringLiteral("folder.zul")));
        break;
    case Refused::SaveWithNothingHeld:
        saveTo(QStringLiteral("nothing.zul"));
        title = QStringLiteral("Saving Program Data to File");
        line = QStringLiteral("Nothing to save: read the ZUL or open a file first.");
        break;
    }
    EXPECT_EQ(status(), line);
    EXPECT_EQ(frmStatus::frmStatus_()->txtStatus()->toPlainText(), device + u'\n' + line);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), title);
    // The refusal shows the status window even though nothing is running.
    EXPECT_TRUE(frmStatus::isShown());
    // The display of the earlier success ends as it would have; the refusal stays.
    runUntil([] { return false; }, 25);
    EXPECT_EQ(status(), line);
}

// Each refusal runs once against the same preceding read.
INSTANTIATE_TEST_SUITE_P(Commands, RefusalAfterASuccess,
                         ::testing::Values(RefusalCase{"OpenOfABadFile", Refused::OpenBadFile},
                                           RefusalCase{"SaveOverAFolder", Refused::SaveOverAFolder},
                                           RefusalCase{"SaveWithNothingHeld", Refused::SaveWithNothingHeld}),
                         [](const auto& info) { return std::string(info.param.name); });
