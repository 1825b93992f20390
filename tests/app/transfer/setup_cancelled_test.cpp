// The MIDI set-up window's Cancel while a read or write of the chain runs,
// tick by tick: without a set-up nothing more can be sent, so the transfer
// ends at once, as a takeover ends it, and once the set-up window has closed
// the status window says what was stopped and why. Nothing goes out on later
// ticks, a save brings nothing back to life, and the next read or write asks
// for the set-up again.

#include "chain_fixture.h"

#include "midi/frmMIDISetup.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QCoreApplication>

#include <array>
#include <functional>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kCancelled = QStringLiteral("The MIDI set-up was cancelled, so nothing more can be sent. Set it up "
                                          "with Options > MIDI I/O Setup and read or write again.");

// The line kept above the text for manual k, if any.
QString keptLineOf(int k)
{
    const QString shown = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    for (const QString& line : shown.split(u'\n'))
        if (line.startsWith(QStringLiteral("Manual #%1 was not fully written").arg(k)))
            return line;
    return QString();
}

const g::ManualRows& rowsOf(int serial, int k)
{
    return g::manualRows[serial][static_cast<std::size_t>(k - 1)];
}

struct CancelCase {
    const char* name;
    bool write;                           // otherwise a read
    bool (*when)(int serial);             // Cancel comes once this holds
    const char* stopLine;
    std::array<int, 3> updates;           // program updates each unit got
    std::array<int, 3> lost;              // rows of each manual's block never sent
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

const QString kLostWhileOpen = QStringLiteral("Manual #%1 was not fully written: its data could not be sent while "
                                              "the MIDI set-up window was open. Write again.");

class SetUpDuringATransfer : public ChainTransferTest {
protected:
    // Opens the set-up window from the Options menu; once it is up, whileUp
    // runs, then Cancel is clicked.
    void cancelSetUp(const std::function<void()>& whileUp = [] {})
    {
        bool answered = false;
        ModalAnswerer answerer(answering<frmMIDISetup>([&](frmMIDISetup* setup) {
            if (!setup->isActiveWindow() || answered)
                return;   // a later poll, once its activation is done
            answered = true;
            EXPECT_FALSE(frmStatus::isShown());
            whileUp();
            setup->CmdCancel()->click();
        }));
        main->mnuMidiSetup()->trigger();
        ASSERT_TRUE(answered);
        QCoreApplication::processEvents();
    }
};

class SetUpCancelledDuringATransfer : public SetUpDuringATransfer, public ::testing::WithParamInterface<CancelCase> {
protected:

    // Runs a command that must ask for the set-up first; the set-up is cancelled.
    void expectAskedForTheSetUp(void (*command)(frmMain*))
    {
        ModalAnswerer answerer;
        command(main);
        EXPECT_EQ(answerer.answered(), QStringList{QStringLiteral("frmMIDISetup")});
        EXPECT_FALSE(g::transferRunning());
        EXPECT_FALSE(g::validMidiSetup());
    }
};

}  // namespace

TEST_P(SetUpCancelledDuringATransfer, EndsItAtOnceAndSaysWhatItStoppedAndWhy)
{
    const CancelCase& c = GetParam();
    const int transfer = startTransfer(c.write);
    ASSERT_TRUE(runUntil([&] { return c.when(transfer); })) << status().toStdString();

    cancelSetUp();
    EXPECT_FALSE(frmMIDISetup::frmMIDISetup_()->isVisible());
    EXPECT_TRUE(frmStatus::isShown());
    const QString said = QString::fromUtf8(c.stopLine) + u'\n' + kCancelled;
    EXPECT_EQ(status(), said);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), c.write ? QStringLiteral("Writing Program Data to ZUL")
                                                              : QStringLiteral("Loading Program Data from ZUL"));
    EXPECT_EQ(g::state, g::Idle);
    EXPECT_FALSE(g::transferRunning());
    EXPECT_EQ(g::queryTransmitQueue(), 0);
    for (QAction* item : {main->mnuLoadFile(), main->mnuSave(), main->mnuLoadOrgan(), main->mnuWrite()})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // Every row of the write is accounted for, each dropped one as lost, and
    // each manual that lost rows is named above the text.
    QString kept;
    for (int k = 1; c.write && k <= kUnits; ++k) {
        EXPECT_EQ(rowsOf(transfer, k).served, rowsOf(transfer, k).queued) << k;
        EXPECT_EQ(rowsOf(transfer, k).lost, c.lost[static_cast<std::size_t>(k - 1)]) << k;
        if (c.lost[static_cast<std::size_t>(k - 1)] > 0)
            kept += kLostWhileOpen.arg(k) + u'\n';
    }
    EXPECT_EQ(frmStatus::frmStatus_()->txtStatus()->toPlainText(), kept + said);

    // No row goes out on later ticks, nor after a save.
    logServedRows();
    runUntil([] { return false; }, 400);
    saveTo(QStringLiteral("after.zul"));
    EXPECT_EQ(readFile(QStringLiteral("after.zul")), fileOf(blocksOf(heldBlock)));
    runUntil([] { return false; }, 400);
    EXPECT_EQ(served(), QStringList());
    for (int k = 1; k <= kUnits; ++k)
        EXPECT_EQ(chain.unit(k).programUpdates, c.updates[static_cast<std::size_t>(k - 1)]) << k;

    expectAskedForTheSetUp([](frmMain* main) { main->loadOrgan(); });
    expectAskedForTheSetUp([](frmMain*) { g::writeChanges(); });
    EXPECT_EQ(served(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, SetUpCancelledDuringATransfer,
    ::testing::Values(
        CancelCase{"ReadBeforeItsTagReply", false, [](int) { return true; },
                   "The read from the ZUL was stopped; nothing it read was kept.", {0, 0, 0}, {0, 0, 0}},
        CancelCase{"ReadWhileManual2IsRead", false,
                   [](int) { return g::state == g::ProgramPartial && g::currentKeyboard == 2; },
                   "The read from the ZUL was stopped; nothing it read was kept.", {0, 0, 0}, {0, 0, 0}},
        // Manual 1 has its updates; its restart was still queued.
        CancelCase{"WriteAfterManual1sUpdates", true, [](int write) { return rowsOf(write, 1).served == 4; },
                   "The write to the ZUL was stopped. Partly written, data lost: Manual #1. Not written, keeps what "
                   "it held: Manual #2, Manual #3.",
                   {4, 0, 0}, {1, 0, 0}},
        CancelCase{"WriteAfterManual1sWholeBlock", true, [](int write) { return rowsOf(write, 1).served == 5; },
                   "The write to the ZUL was stopped. Written in full: Manual #1. Not written, keeps what it held: "
                   "Manual #2, Manual #3.",
                   {4, 0, 0}, {0, 0, 0}},
        CancelCase{"WriteWithItsLastRowsQueued", true,
                   [](int write) { return g::state == g::Finished && rowsOf(write, 3).served == 2; },
                   "The write to the ZUL was stopped. Written in full: Manual #1, Manual #2. Partly written, data "
                   "lost: Manual #3.",
                   {4, 4, 2}, {0, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows served while the set-up window is open cannot go out: the manual's
// line says why, not that the output could not be reached.
TEST_F(SetUpDuringATransfer, RowsServedWhileItIsOpenAreLostForThatReason)
{
    const int write = startTransfer(true);
    ASSERT_TRUE(runUntil([&] { return g::manualRows[write][0].queued > 0; }));
    cancelSetUp([&] {
        // Its ports are closed while it is up: the platform refuses the sends.
        g::sendRow = [](const std::string&) { return 1; };
        EXPECT_TRUE(runUntil([&] { return g::manualRows[write][0].lost > 0; }));
        EXPECT_EQ(keptLineOf(1), kLostWhileOpen.arg(1));
    });
    EXPECT_EQ(keptLineOf(1), kLostWhileOpen.arg(1));
}
