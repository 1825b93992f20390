// The periodic task, tick by tick: state steps, resends and hints, the pause
// before a program request, success displays, the queue's pace and the faults
// mended around them.

#include "transfer_fixture.h"

#include "app/ZULConfig2x.h"

#include <QAction>

using namespace zultest;
namespace g = modMcuGlobals;
namespace pt = periodicTask;

namespace {

// Expected below the status text once a tag request has gone unanswered through 21 resends; its
// last line says the request keeps going.
const QString kTagHint = QStringLiteral(
    "Check your MIDI connections, make sure your ZUL is on and the output of your MIDI device chain is "
    "connected to the MIDI-IN of your PC.\nRetrying...");
// The same hint for an identity request, which names only the connections and power.
const QString kIdentityHint =
    QStringLiteral("Check your MIDI connections and make sure that your ZUL is turned on!\nRetrying...");
// The line logServedRows records when the tag row goes out; counting it counts resends.
const QString kTagServed = QStringLiteral("Tx: PC: ZUL TAG MESSAGE, value=1");

}  // namespace

TEST_F(TransferTest, IdleTicksOnlyCountAndServeNothing)
{
    logServedRows();
    // A non-idle value is seeded so the test shows a tick overwrites lastState with the idle
    // state.
    pt::lastState = 5;
    tick(7);
    EXPECT_EQ(pt::lastState, 0);
    EXPECT_EQ(pt::n, 1);
    EXPECT_EQ(pt::o, 7);
    EXPECT_TRUE(served().isEmpty());
    EXPECT_FALSE(frmStatus::isCreated() && frmStatus::isShown());
}

TEST_F(TransferTest, IdentifyKeyboardQueuesTheIdentityRequestOfTheCurrentKeyboard)
{
    g::state = g::IdentifyKeyboard;
    g::currentKeyboard = 2;
    // One tick both steps the state and queues exactly one row, the identity request, for keyboard
    // 2.
    tick();
    EXPECT_EQ(g::state, g::IdentityRequested);
    EXPECT_EQ(queuedRows(), std::vector<std::string>{"f0 7e 02 06 01 f7 "});
}

TEST_F(TransferTest, WriteNextKeyboardWaitsUntilFewerThanTwoRowsAreQueued)
{
    g::state = g::WriteNextKeyboard;
    g::organOperation = g::WriteToDevice;
    g::currentKeyboard = 3;
    frmStatus::transferText("t");
    g::queueRow("f0 01 f7 ");
    g::queueRow("f0 02 f7 ");
    // With two rows queued the state holds; after one is taken, one row is fewer than two and the
    // next tick moves on.
    tick();
    EXPECT_EQ(g::state, g::WriteNextKeyboard);
    queue()->takeOldestRow();
    tick();
    EXPECT_EQ(g::state, g::IdentityRequested);
    // A device write appends its line below the existing text rather than replacing it.
    EXPECT_EQ(status(), "t\nWriting ZUL Program Data to Manual #3...");
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Write Program Data to ZUL");
    EXPECT_TRUE(frmStatus::isShown());
    // The request itself goes out with the next resend.
    EXPECT_EQ(queuedRows(), std::vector<std::string>{"f0 02 f7 "});
}

struct SuccessCase {
    int operation;
    const char* text;   // the status text after the tick, from "t"
};

class SuccessText : public TransferTest, public ::testing::WithParamInterface<SuccessCase> {};

// The tick that steps the state comes before the tick's serve, so the tick that empties the queue
// still sees it busy.
TEST_F(TransferTest, FinishedWaitsForAnEmptyQueue)
{
    g::organOperation = g::LoadFromDevice;
    g::state = g::Finished;
    frmStatus::transferText("t");
    g::queueRow("f0 01 f7 ");
    tick();
    EXPECT_EQ(g::state, g::Finished);
    tick();  // serves the row after the state step
    // The text is still unchanged: the success line waits for the tick after the queue emptied.
    EXPECT_EQ(status(), "t");
    tick();
    EXPECT_EQ(g::state, g::SuccessShown);
}

TEST_P(SuccessText, FollowsTheOperation)
{
    const SuccessCase& c = GetParam();
    g::organOperation = c.operation;
    g::state = g::Finished;
    frmStatus::transferText("t");
    tick();
    EXPECT_EQ(g::state, g::SuccessShown);
    // Device operations append their line to "t"; file operations replace the whole text, as the
    // cases below show.
    EXPECT_EQ(status(), c.text);
    // Entering SuccessShown starts the display counter at 0.
    EXPECT_EQ(pt::wait_count, 0);
    // A hidden window receives the text and stays hidden.
    EXPECT_FALSE(frmStatus::isShown());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SuccessText,
    ::testing::Values(SuccessCase{g::LoadFromDevice, "t\nConfiguration data successfully loaded from ZUL!"},
                      SuccessCase{g::WriteToDevice, "t\nConfiguration data successfully written to the ZUL!"},
                      SuccessCase{g::LoadFromFile, "ZUL configuration data successfully loaded from a file!"},
                      SuccessCase{g::SaveToFile, "ZUL configuration data successfully written to a file!"}),
    [](const auto& info) { return "Operation" + std::to_string(info.param.operation); });

// From Finished, the first tick enters SuccessShown; the window stays through 21 ticks and the
// 22nd hides it.
TEST_F(TransferTest, SuccessIsShownFor21TicksThenTheFileItemsAreEnabledAndTheWindowHidden)
{
    g::organOperation = g::LoadFromDevice;
    g::state = g::Finished;
    frmStatus::showStatus();
    // All four items start disabled so the test can see the display's end enable them; the write
    // item stays off until then.
    for (QAction* item : {mnuLoadFile(), mnuSave(), mnuLoadOrgan(), mnuWrite()})
        item->setEnabled(false);
    tick(21);
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_FALSE(mnuWrite()->isEnabled());
    tick();
    EXPECT_FALSE(frmStatus::isShown());
    for (QAction* item : {mnuLoadFile(), mnuSave(), mnuLoadOrgan(), mnuWrite()})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_EQ(pt::lastState, g::SuccessShown);
    EXPECT_EQ(g::state, g::SuccessShown);
}

TEST_F(TransferTest, HidingTheStatusWindowEndsTheDisplayAtTheNextTick)
{
    g::organOperation = g::WriteToDevice;
    g::state = g::Finished;
    frmStatus::showStatus();
    mnuSave()->setEnabled(false);
    // Tick 1 enters SuccessShown and ticks 2 and 3 count, leaving wait_count at 2.
    tick(3);
    frmStatus::hideStatus();
    tick();
    EXPECT_TRUE(mnuSave()->isEnabled());
    EXPECT_EQ(pt::lastState, g::SuccessShown);
    // The tick that finds the window hidden does not count.
    EXPECT_EQ(pt::wait_count, 2);
}

TEST_F(TransferTest, TheUnansweredRequestIsSentAgainEvery30thTickOnlyWhileTheStatusWindowShows)
{
    logServedRows();
    g::organOperation = g::LoadFromDevice;
    g::state = g::TagSent;
    frmStatus::showStatus();
    tick(29);
    tick(2);  // the 30th tick queues it, the next one serves it
    // One resend after 31 ticks; the status line shows it belongs to the cabling test.
    EXPECT_EQ(served(), QStringList{kTagServed});
    EXPECT_EQ(status(), "Testing cabling set-up...");
    tick(269);
    EXPECT_EQ(served().count(kTagServed), 10);
    frmStatus::hideStatus();
    // Hidden, 300 more ticks add no resend, and the state does not move on its own.
    tick(300);
    EXPECT_EQ(served().count(kTagServed), 10);
    EXPECT_EQ(g::state, g::TagSent);
}

struct HintCase {
    int state;
    QString hint;
    QString above;   // what the window says when the hint comes
};

class ConnectionHint : public TransferTest, public ::testing::WithParamInterface<HintCase> {};

// The hint goes below what the window says and stays there through the later
// resends; the next hint replaces it.
TEST_P(ConnectionHint, ComesWithThe21stResendBelowTheTextAndStays)
{
    const HintCase& c = GetParam();
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 1;
    g::state = c.state;
    frmStatus::transferText("waiting");
    frmStatus::showStatus();
    // 629 ticks hold 20 resends; tick 630 makes the 21st, which brings the hint and sets
    // retry_count back to 0.
    tick(20 * 30 + 29);
    EXPECT_FALSE(status().contains(c.hint));
    tick();
    EXPECT_EQ(status(), c.above + u'\n' + c.hint);
    EXPECT_EQ(pt::retry_count, 0);
    tick(30);
    // The 22nd resend leaves the text as it was: the hint is not added twice.
    EXPECT_EQ(status(), c.above + u'\n' + c.hint);
    // 600 more ticks reach tick 1260, the 42nd resend, so a second hint replaces the first and
    // retry_count is 0 again.
    tick(20 * 30);
    EXPECT_EQ(pt::retry_count, 0);
    EXPECT_EQ(status(), c.above + u'\n' + c.hint);
    EXPECT_EQ(g::state, c.state);
}

// TagSent's resend rewrites the text to the cabling line, so its hint sits under that;
// IdentityRequested leaves "waiting" above.
INSTANTIATE_TEST_SUITE_P(States, ConnectionHint,
                         ::testing::Values(HintCase{g::TagSent, kTagHint, "Testing cabling set-up..."},
                                           HintCase{g::IdentityRequested, kIdentityHint, "waiting"}),
                         [](const auto& info) { return "State" + std::to_string(info.param.state); });

TEST_F(TransferTest, AReplyStartsTheResendCountAgainSoAHintMeans21UnansweredResendsOfOneRequest)
{
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 1;
    g::state = g::IdentityRequested;
    frmStatus::transferText("waiting");
    frmStatus::showStatus();
    // 600 ticks are 20 resends, one short of a hint.
    tick(20 * 30);
    EXPECT_EQ(pt::retry_count, 20);
    // The reply moves the read on; the next keyboard's request starts afresh.
    g::state = g::ReadIdentified;
    // Any tick in a state other than a pending request resets retry_count.
    tick();
    EXPECT_EQ(pt::retry_count, 0);
    g::state = g::IdentityRequested;
    // 150 ticks are 5 resends of the new request: no hint, because the count restarted.
    tick(5 * 30);
    EXPECT_EQ(status(), "waiting");
    EXPECT_EQ(pt::retry_count, 5);
}

struct PauseCase {
    int waitCount;   // left by the last success display
    int requestTick;
};

class ProgramRequestPause : public TransferTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ProgramRequestPause, EndsWhenTheSharedCounterExceeds20)
{
    const PauseCase& c = GetParam();
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 1;
    g::state = g::ReadIdentified;
    pt::wait_count = c.waitCount;
    frmStatus::transferText("t");
    // The counter goes up each tick and the request comes on the tick it passes 20: from 5, that
    // is tick 16.
    tick(c.requestTick - 1);
    // With requestTick 1 no earlier tick ran, so the delay state cannot be checked.
    if (c.requestTick > 1)
        EXPECT_EQ(g::state, g::ProgramRequestDelay);
    tick();
    EXPECT_EQ(g::state, g::ProgramRequested);
    EXPECT_EQ(status(), "t\nRequesting ZUL Program Data from Manual #1... ok");
}

INSTANTIATE_TEST_SUITE_P(Counts, ProgramRequestPause,
                         ::testing::Values(PauseCase{0, 21}, PauseCase{21, 1}, PauseCase{5, 16}),
                         [](const auto& info) { return "From" + std::to_string(info.param.waitCount); });

struct PaceCase {
    const char* name;
    int queuedDuring;   // organOperation while the rows were queued
    int runningNow;     // organOperation while they are served
    int servedAfter20;
};

class QueuePace : public TransferTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(QueuePace, ServesOneRowEvery2ndOr10thTick)
{
    const PaceCase& c = GetParam();
    g::organOperation = c.queuedDuring;
    // Twelve rows, more than the fast pace can serve in 20 ticks, so the count served shows the
    // pace.
    for (int i = 0; i < 12; ++i)
        g::queueRow("f0 0" + std::to_string(i % 10) + " f7 ");
    g::organOperation = c.runningNow;
    tick(20);
    // One row every 2nd tick serves 10 in 20 ticks; one every 10th tick serves 2.
    EXPECT_EQ(12 - queue()->rowCount(), c.servedAfter20);
}

// In these cases the slow pace applies when the rows were queued during a write or a write is the
// current operation.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueuePace,
    ::testing::Values(PaceCase{"ReadRows", g::LoadFromDevice, g::LoadFromDevice, 10},
                      PaceCase{"WriteRows", g::WriteToDevice, g::WriteToDevice, 2},
                      // The one-second pace lasts after a write until another command.
                      PaceCase{"ReadRowsAfterAWrite", g::LoadFromDevice, g::WriteToDevice, 2},
                      // Program updates keep their pace when a file command starts meanwhile.
                      PaceCase{"WriteRowsDuringASave", g::WriteToDevice, g::SaveToFile, 2},
                      PaceCase{"WriteRowsDuringARead", g::WriteToDevice, g::LoadFromDevice, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, RowsQueuedAfterTheWriteRowsGoAtTheFastPaceOnceTheWriteRowsAreOut)
{
    g::organOperation = g::WriteToDevice;
    g::queueRow("f0 01 f7 ");
    g::organOperation = g::LoadFromDevice;
    for (int i = 0; i < 4; ++i)
        g::queueRow("f0 02 f7 ");
    // The write row goes at the slow pace on tick 10, leaving the four read rows.
    tick(10);
    EXPECT_EQ(queue()->rowCount(), 4);
    // Eight fast-paced ticks serve the four remaining rows.
    tick(8);
    EXPECT_EQ(queue()->rowCount(), 0);
}

TEST_F(TransferTest, AFileOperationEndingDuringADisplayGetsItsOwnTextAndDisplayTime)
{
    g::beginOperation(g::LoadFromDevice);
    g::enterFinished();
    frmStatus::transferText("t");
    frmStatus::showStatus();
    tick(6);
    EXPECT_EQ(status(), "t\nConfiguration data successfully loaded from ZUL!");
    g::beginOperation(g::SaveToFile);
    g::enterFinished();
    // The save's finish replaces the read's text and restarts the display count, so the window
    // lasts 21 more ticks from here.
    tick();
    EXPECT_EQ(status(), "ZUL configuration data successfully written to a file!");
    EXPECT_EQ(g::state, g::SuccessShown);
    tick(20);
    EXPECT_TRUE(frmStatus::isShown());
    tick();
    EXPECT_FALSE(frmStatus::isShown());
}

TEST_F(TransferTest, FinishesThatComeWhileTheQueueIsBusyAreReportedOneAfterTheOther)
{
    frmStatus::transferText("t");
    frmStatus::showStatus();
    g::beginOperation(g::WriteToDevice);
    // Without validSetup this row is not delivered, so the write reports one lost message.
    g::queueRow("f0 00 20 1c 01 04 01 20 f7 ");
    g::enterFinished();
    // Another finish meanwhile: the write's rows are still going out.
    g::beginOperation(g::SaveToFile);
    g::enterFinished();
    // The row goes at the slow pace on tick 10 and the write's report comes on tick 11.
    tick(11);
    EXPECT_TRUE(status().endsWith("Not all data reached the ZUL: 1 message(s) could not be sent. Check the MIDI "
                                  "set-up and write again."))
        << status().toStdString();
    // The write's display runs its 21 ticks; the save's text follows.
    tick(21);
    // The save's report waits in finishedEntries until the write's display is over.
    EXPECT_FALSE(status().contains("file"));
    tick();
    EXPECT_EQ(status(), "ZUL configuration data successfully written to a file!");
    EXPECT_TRUE(g::finishedEntries.empty());
}

TEST_F(TransferTest, ANewTransferDropsTheReportsItOvertakes)
{
    g::beginOperation(g::LoadFromDevice);
    g::queueRow("f0 01 f7 ");
    g::enterFinished();
    g::beginOperation(g::WriteToDevice);
    // Beginning an operation drops finish reports still waiting behind queued rows.
    EXPECT_TRUE(g::finishedEntries.empty());
}

struct LostRowsCase {
    const char* name;
    bool setupValid;    // valid but with nothing opened: the platform refuses every send
};

class WriteWithLostRows : public TransferTest, public ::testing::WithParamInterface<LostRowsCase> {};

TEST_P(WriteWithLostRows, IsReportedAsAFailureNotAsASuccess)
{
    if (GetParam().setupValid)
        validSetup();
    frmStatus::transferText("t");
    g::beginOperation(g::WriteToDevice);
    for (int i = 0; i < 3; ++i)
        g::queueRow("f0 00 20 1c 01 04 01 20 f7 ");
    g::enterFinished();
    // Three rows at the slow pace go on ticks 10, 20 and 30; tick 31 gives the report.
    tick(31);
    EXPECT_EQ(status(), "t\nNot all data reached the ZUL: 3 message(s) could not be sent. Check the MIDI set-up "
                        "and write again.");
    EXPECT_FALSE(status().contains("successfully"));
}

INSTANTIATE_TEST_SUITE_P(Causes, WriteWithLostRows,
                         ::testing::Values(LostRowsCase{"DroppedForAnInvalidSetUp", false},
                                           LostRowsCase{"RefusedByThePlatform", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, AProgramRequestUnansweredFor10SecondsEndsTheRead)
{
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 2;
    g::state = g::ProgramRequested;
    frmStatus::transferText("t");
    // 100 ticks without an answer keep the request pending; the 101st ends the read.
    tick(100);
    EXPECT_EQ(g::state, g::ProgramRequested);
    tick();
    EXPECT_EQ(g::state, g::Idle);
    EXPECT_EQ(status(), "t\nManual #2 did not answer the program request. Loading from ZUL aborted!");
    // A failure shows the window even though nothing showed it before.
    EXPECT_TRUE(frmStatus::isShown());
}

TEST_F(TransferTest, ProgramResponsesThatKeepComingNeverTimeOut)
{
    g::organOperation = g::LoadFromDevice;
    g::state = g::ProgramPartial;
    // Each 90-tick stretch sets a size different from the one before, 540 ticks in all, and the
    // state stays ProgramPartial.
    for (int i = 0; i < 6; ++i) {
        g::ProgramMessageSize = 64.0 * (i % 3 + 1);
        tick(90);
    }
    EXPECT_EQ(g::state, g::ProgramPartial);
}

TEST_F(TransferTest, ATickThatBeginsWhileAnotherRunsReturnsAtOnce)
{
    g::state = g::IdentifyKeyboard;
    // The guard flag alone makes tick return before any counting or state step.
    pt::ticking = true;
    tick();
    // Cleared before the checks so later ticks of the fixture are not all skipped.
    pt::ticking = false;
    EXPECT_EQ(g::state, g::IdentifyKeyboard);
    EXPECT_EQ(pt::n, 0);
    EXPECT_EQ(pt::o, 0);
}
