// Starting reads and writes, the write's guards, and the outgoing queue's
// service with its monitor lines and its count of rows that never left.

#include "transfer_fixture.h"

#include "support/modal_answer.h"
#include "support/zul_chain.h"

#include <QLabel>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

// hexOf turns a spaced hex spelling into message bytes with ConvertMessage and back into text, so
// each expectation has the same text form that queuedRows() returns.
std::string hexOf(const char* bytes) { return modSysex::convertCharStringToText(modSysex::ConvertMessage(bytes)); }

const std::string kRestartAll = hexOf("f0 00 20 1c 7f 04 01 20 f7");
const std::string kTag = hexOf("f0 00 20 1c 7f 04 02 01 f7");

}  // namespace

TEST_F(TransferTest, AReadWithAValidSetUpQueuesTheRestartAndTagAndSaysSo)
{
    validSetup();
    // Starting from SaveToFile shows that loadOrgan replaces the operation in place rather than
    // keeping the earlier one.
    g::organOperation = g::SaveToFile;
    main->lblLoadSource()->setText(QStringLiteral("Loaded from /a/console.zul"));
    main->lblLoadSource()->setVisible(true);
    // With a valid set-up nothing modal is asked. The read queues its first rows, shows the status
    // window under the loading title and hides the instructions.
    main->loadOrgan();
    EXPECT_EQ(queuedRows(), (std::vector<std::string>{kRestartAll, kTag}));
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::state, g::TagSent);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Loading Program Data from ZUL");
    EXPECT_EQ(status(), "Testing cabling set-up...");
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_FALSE(main->lblInstructions()->isVisible());
    EXPECT_FALSE(main->shaInstructions()->isVisible());
    // The console, and where it came from, change only once the read is whole.
    EXPECT_EQ(main->lblLoadSource()->text(), "Loaded from /a/console.zul");
}

// resetGlobals leaves no valid set-up, so loadOrgan must ask for it first. The default answerer
// dismisses the set-up window, which counts as its Cancel.
TEST_F(TransferTest, TheFirstReadOpensTheSetUpWindowAndACancelEndsIt)
{
    g::resetGlobals();
    g::organOperation = g::SaveToFile;
    // The status window is shown beforehand so the test can check that the cancelled read hides it
    // again.
    frmStatus::showStatus();
    ModalAnswerer answerer;
    main->loadOrgan();
    EXPECT_EQ(answerer.answered(), QStringList{"frmMIDISetup"});
    EXPECT_TRUE(queuedRows().empty());
    // The cancelled read leaves the earlier operation as it was, and queues no row.
    EXPECT_EQ(g::organOperation, g::SaveToFile);
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_FALSE(main->lblInstructions()->isHidden());
}

TEST_F(TransferTest, AWriteWithNothingHeldIsRefused)
{
    validSetup();
    g::heldKeyboards = 0;
    // The operation and keyboard are set to values a write would change, so the checks prove that
    // the refusal touches neither.
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 3;
    main->_mnuWrite_Action();
    EXPECT_TRUE(queuedRows().empty());
    EXPECT_EQ(g::organOperation, g::LoadFromDevice);
    EXPECT_EQ(g::currentKeyboard, 3);
    EXPECT_EQ(status(), "Nothing to write: read the ZUL or open a file first.");
    EXPECT_TRUE(frmStatus::isShown());
}

TEST_F(TransferTest, AWriteQueuesTheRestartAndTagUnderItsOwnTitle)
{
    validSetup();
    g::heldKeyboards = 2;
    g::currentKeyboard = 3;
    g::writeChanges();
    EXPECT_EQ(queuedRows(), (std::vector<std::string>{kRestartAll, kTag}));
    EXPECT_EQ(g::organOperation, g::WriteToDevice);
    EXPECT_EQ(g::currentKeyboard, 1);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Writing Program Data to ZUL");
    EXPECT_EQ(status(), "Requesting Configuration..");
}

TEST_F(TransferTest, AWriteToAChainOfAnotherSizeStopsBeforeAnyUpdate)
{
    validSetup();
    // The simulated chain has 3 units while the configuration holds 2. The write's rows are fed to
    // it as bytes, and its replies are processed as if received.
    ZulChain chain(3);
    g::heldKeyboards = 2;
    g::writeChanges();
    for (const std::string& row : queuedRows())
        chain.feed(modSysex::ConvertMessage(row));
    // The queue is cleared before the replies are processed, so any row found later was queued in
    // answer to them.
    clearQueue();
    for (const std::string& m : chain.takeMessages())
        modSysex::ProcessMessage(m, true);
    EXPECT_EQ(g::state, g::Idle);
    EXPECT_EQ(status(), "Requesting Configuration..\nNumber of manuals detected = 3\nThe ZUL has 3 manual(s), but the "
                        "configuration holds 2. Nothing was written to the ZUL.");
    // A hundred further ticks queue nothing, and unit 1 never got a program update: the size
    // mismatch stopped the write before any update.
    tick(100);
    EXPECT_TRUE(queuedRows().empty());
    EXPECT_EQ(chain.unit(1).programUpdates, 0);
}

TEST_F(TransferTest, ACompletedReadHoldsTheKeyboardsItRead)
{
    ZulChain chain(3);
    g::heldKeyboards = 0;
    g::organOperation = g::LoadFromDevice;
    modSysex::sendStartTagging(false);
    // The loop drives a whole read against the chain, for at most 40 rounds. In each round it does
    // what the running editor would do in that state, then feeds the queued rows to the chain,
    // except the plain "r" entries, and processes the chain's replies.
    for (int round = 0; round < 40 && g::state != g::Finished; ++round) {
        if (g::state == g::IdentifyKeyboard)
            modSysex::sendGlobalIDRequest(g::currentKeyboard);
        if (g::state == g::ReadIdentified)
            g::raiseQuestionBox();
        for (const std::string& row : queuedRows())
            if (row != "r")
                chain.feed(modSysex::ConvertMessage(row));
        clearQueue();
        for (const std::string& m : chain.takeMessages())
            modSysex::ProcessMessage(m, true);
    }
    ASSERT_EQ(g::state, g::Finished);
    // Once the read finishes, the held count becomes the chain's 3 units, and exactly one finished
    // entry records the load.
    EXPECT_EQ(g::heldKeyboards, 3);
    ASSERT_EQ(g::finishedEntries.size(), 1u);
    EXPECT_EQ(g::finishedEntries.front().operation, g::LoadFromDevice);
}

TEST_F(TransferTest, ServedRowsAreLoggedAndTheMonitorKeepsItsNewest300)
{
    // Logging is switched on so that served() returns the monitor's lines for each row as it is
    // served.
    logServedRows();
    for (int i = 0; i < 305; ++i)
        g::queueRow(kTag);
    g::queueRow("r");
    g::queueRow(hexOf("f0 7e 03 06 01 f7"));
    // One call per queued row empties the queue, as the final check shows. The monitor keeps only
    // its newest 300 lines, so the oldest tag lines drop out while the front line is still a tag
    // line.
    for (int i = 0; i < 307; ++i)
        g::handleTransmitQueue();
    const QStringList lines = served();
    ASSERT_EQ(lines.size(), 300);
    EXPECT_EQ(lines.back(), "Tx: PC: Global ID request, device=3");
    EXPECT_EQ(lines.front(), "Tx: PC: ZUL TAG MESSAGE, value=1");
    EXPECT_EQ(g::queryTransmitQueue(), 0);
}

TEST_F(TransferTest, InLoopbackServedRowsActAsReceivedAndAreNotCounted)
{
    // The monitor sets both switches from its boxes as it opens.
    while (monitor()->rowCount() > 0)
        monitor()->removeRow(0);
    g::loopbackFlag = true;
    g::debugTxFlag = false;
    g::beginOperation(g::LoadFromDevice);
    modSysex::sendStartTagging(true);
    g::handleTransmitQueue();
    // The flag is reset before the checks. The served tag was already processed as a received
    // reply, which moved the state on, and no manual row counts were made.
    g::loopbackFlag = false;
    EXPECT_EQ(served(), QStringList{"Lpbk: PC: ZUL TAG MESSAGE, value=2"});
    EXPECT_EQ(g::state, g::IdentifyKeyboard);
    EXPECT_EQ(g::numKeyboards, 1);
    EXPECT_TRUE(g::manualRows.empty());
}

TEST_F(TransferTest, AWritesRowsThatNeverLeaveAreCountedAgainstItsManualsAlone)
{
    const std::string restart2 = hexOf("f0 00 20 1c 02 04 01 20 f7");
    g::beginOperation(g::WriteToDevice);
    const int write = g::operationSerial;
    // The test counts the two restart2 rows against manual 2, index 1, of this write. It also
    // queues one identity request and one tag row.
    g::queueRow(restart2);
    g::queueRow(hexOf("f0 7e 02 06 01 f7"));
    g::queueRow(kTag);
    g::queueRow(restart2);
    // Rows queued by a save meanwhile write no manual.
    g::beginOperation(g::SaveToFile);
    // This row is queued under the save's serial, so it counts against no manual of the write.
    g::queueRow(restart2);
    // Five calls serve the five queued rows, one per call.
    for (int i = 0; i < 5; ++i)
        g::handleTransmitQueue();
    // The identity request and the tag message are sent again when unanswered: not counted.
    EXPECT_EQ(g::lostRows(write), 2);
    EXPECT_EQ(g::lostRows(g::operationSerial), 0);
    const g::ManualRows& manual2 = g::manualRows[write][1];
    EXPECT_EQ(manual2.queued, 2);
    EXPECT_EQ(manual2.served, 2);
    EXPECT_EQ(manual2.lost, 2);
}

// Each case pairs an index passed to controlControls with the object name of the only file item it
// should enable.
struct ControlCase {
    int item;
    const char* name;   // nullptr: no item changes
};

class ControlControls : public TransferTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlControls, EnablesOneFileItem)
{
    const ControlCase& c = GetParam();
    QAction* items[] = {main->mnuLoadFile(), main->mnuSave(), main->mnuLoadOrgan(), main->mnuWrite()};
    // Every item is disabled first, so any item found enabled was enabled by controlControls. The
    // indexes 4 and -1, outside 0 to 3, enable none.
    for (QAction* item : items)
        item->setEnabled(false);
    g::controlControls(c.item, true);
    for (QAction* item : items)
        EXPECT_EQ(item->isEnabled(), c.name && item->objectName() == QLatin1String(c.name))
            << item->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Items, ControlControls,
                         ::testing::Values(ControlCase{0, "mnuLoadFile"}, ControlCase{1, "mnuSave"},
                                           ControlCase{2, "mnuLoadOrgan"}, ControlCase{3, "mnuWrite"},
                                           ControlCase{4, nullptr}, ControlCase{-1, nullptr}),
                         [](const auto& info) { return "Item" + std::to_string(info.index); });

TEST_F(TransferTest, ADeviceFailureLineStaysWhenTheTransferReplacesTheText)
{
    validSetup();
    // A line kept for the MIDI set-up sits above the transfer text. status() leaves kept lines
    // out, while the text area shows them.
    frmStatus::keepLine(frmStatus::Keeper::MidiSetup,
                        QStringLiteral("The MIDI In device \"#1: x\" could not be opened."));
    main->loadOrgan();
    EXPECT_EQ(status(), "Testing cabling set-up...");
    EXPECT_EQ(frmStatus::frmStatus_()->txtStatus()->toPlainText(),
              "The MIDI In device \"#1: x\" could not be opened.\nTesting cabling set-up...");
    // transferLine appends to the transfer text and leaves the kept line above it.
    frmStatus::transferLine("Number of manuals detected = 1");
    EXPECT_EQ(status(), "Testing cabling set-up...\nNumber of manuals detected = 1");
    // Clearing the MIDI set-up's kept lines removes only that line. The transfer text stays as it
    // was.
    frmStatus::clearKeptLines(frmStatus::Keeper::MidiSetup);
    EXPECT_EQ(frmStatus::frmStatus_()->txtStatus()->toPlainText(),
              "Testing cabling set-up...\nNumber of manuals detected = 1");
}

TEST_F(TransferTest, AKeptLineIsKeptOnceAndClearedOnlyByItsKeeper)
{
    const QString loss = QStringLiteral("Manual #1 was not fully written: the MIDI output could not be reached. Check "
                                        "the MIDI set-up and write again.");
    const QString device = QStringLiteral("The MIDI Out device \"#2: x\" could not be opened.");
    frmStatus::keepLine(frmStatus::Keeper::Write, loss);
    frmStatus::keepLine(frmStatus::Keeper::MidiSetup, device);
    // The same line kept twice for the same keeper shows once. Kept lines appear in the order they
    // were kept, above the text set by transferText.
    frmStatus::keepLine(frmStatus::Keeper::Write, loss);
    frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    QPlainTextEdit* shown = frmStatus::frmStatus_()->txtStatus();
    EXPECT_EQ(shown->toPlainText(), loss + u'\n' + device + QStringLiteral("\nTesting cabling set-up..."));
    // A new MIDI set-up has its own lines to keep; the write's loss still holds.
    frmStatus::clearKeptLines(frmStatus::Keeper::MidiSetup);
    EXPECT_EQ(shown->toPlainText(), loss + QStringLiteral("\nTesting cabling set-up..."));
    frmStatus::clearKeptLines(frmStatus::Keeper::Write);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("Testing cabling set-up..."));
    EXPECT_EQ(status(), QStringLiteral("Testing cabling set-up..."));
}
