// Quitting while a write still has rows to send asks first, by every path
// (File > Quit, whose shortcut is Ctrl+Q, and the main window's close box):
// keeping the write lets it reach every manual, stopping it quits and sends
// nothing more. Left up, the box goes by itself once the write has nothing
// left to send, and quitting goes on only when the write reached every
// manual in full. At any other time Quit asks nothing.

#include "chain_fixture.h"

#include "app/ZULConfig2x.h"
#include "midi/frmMIDISetup.h"
#include "support/modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <tuple>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kBox = QStringLiteral("quitDuringWriteBox");

enum class QuitBy { Menu, CloseBox };
enum class Answer { Default, Escape, Stop };

void quit(QuitBy by)
{
    if (by == QuitBy::Menu)
        mnuMain::mnuMain_()->itemNamed(QStringLiteral("FileQuit"))->trigger();
    else
        frmMain::frmMain_()->close();
}

void answerBox(QMessageBox* box, Answer answer)
{
    if (answer == Answer::Escape) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
        return;
    }
    if (answer == Answer::Default) {
        dismissModal(box);
        return;
    }
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QLatin1String("Stop and Quit"))
            b->click();
}

std::string byName(QuitBy by) { return by == QuitBy::Menu ? "Menu" : "CloseBox"; }
std::string answerName(Answer answer) { return answer == Answer::Escape ? "Escape" : answer == Answer::Stop ? "Stop" : "DefaultButton"; }
void PrintTo(QuitBy by, std::ostream* os) { *os << byName(by); }
void PrintTo(Answer answer, std::ostream* os) { *os << answerName(answer); }

// The close steps keep the device choice in the preference file: a home of
// the test's own shows whether they ran.
class QuitTest : public ChainTransferTest {
protected:
    void SetUp() override
    {
        ChainTransferTest::SetUp();
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        // As after the set-up's OK: made, and hidden. Made by the first
        // tick, it would show and, activated, hide the status window.
        frmMIDISetup::frmMIDISetup_()->hide();
        QCoreApplication::processEvents();
    }

    bool closeStepsRan() const
    {
        return QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/ZULconfig"));
    }

    // Quits from the event loop, as the user does; the exit code, or 7 when
    // the program did not exit.
    static int quitFromTheLoop(QuitBy by)
    {
        QTimer::singleShot(0, qApp, [by] { quit(by); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(10000);
        return QCoreApplication::exec();
    }

    // The rows each unit has taken so far.
    std::vector<int> received()
    {
        std::vector<int> rows;
        for (int k = 1; k <= kUnits; ++k)
            rows.push_back(chain.unit(k).restarts + chain.unit(k).programUpdates);
        return rows;
    }

    QTemporaryDir home;
};

class KeepWriting : public QuitTest, public ::testing::WithParamInterface<std::tuple<QuitBy, Answer>> {};

TEST_P(KeepWriting, LeavesTheWriteToReachEveryManual)
{
    const auto [by, answer] = GetParam();
    startTransfer(true);
    ASSERT_TRUE(runUntil([this] { return chain.unit(1).programUpdates > 0; }));
    ASSERT_EQ(chain.unit(2).programUpdates, 0);
    const bool statusShown = frmStatus::frmStatus_()->isVisible();

    {
        ModalAnswerer answerer(answering<QMessageBox>([answer](QMessageBox* box) { answerBox(box, answer); }));
        quit(by);
        QCoreApplication::processEvents();
        EXPECT_EQ(answerer.answered(), QStringList{kBox});
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(closeStepsRan());
    EXPECT_EQ(frmStatus::frmStatus_()->isVisible(), statusShown);

    ASSERT_TRUE(runUntilSuccessShown());
    EXPECT_TRUE(status().endsWith(kWritten)) << status().toStdString();
    for (int k = 1; k <= kUnits; ++k)
        EXPECT_EQ(blockIn(k), heldBlock(k)) << k;
}

INSTANTIATE_TEST_SUITE_P(Paths, KeepWriting,
                         ::testing::Combine(::testing::Values(QuitBy::Menu, QuitBy::CloseBox),
                                            ::testing::Values(Answer::Default, Answer::Escape)),
                         [](const auto& info) {
                             return byName(std::get<0>(info.param)) + answerName(std::get<1>(info.param));
                         });

class StopAndQuit : public QuitTest, public ::testing::WithParamInterface<QuitBy> {};

TEST_P(StopAndQuit, ExitsAndSendsNothingMore)
{
    startTransfer(true);
    ASSERT_TRUE(runUntil([this] { return chain.unit(2).programUpdates > 0; }));
    ASSERT_EQ(chain.unit(3).programUpdates, 0);

    QString told;
    int code = 0;
    {
        ModalAnswerer answerer(answering<QMessageBox>([&told](QMessageBox* box) {
            told = box->informativeText();
            answerBox(box, Answer::Stop);
        }));
        code = quitFromTheLoop(GetParam());
        EXPECT_EQ(answerer.answered(), QStringList{kBox});
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(told.contains(QStringLiteral("half written"))) << told.toStdString();
    EXPECT_TRUE(closeStepsRan());

    const std::vector<int> before = received();
    for (int i = 0; i < 200; ++i)
        step();
    EXPECT_EQ(received(), before);
    EXPECT_EQ(blockIn(3), chainBlock(3));
}

INSTANTIATE_TEST_SUITE_P(Paths, StopAndQuit, ::testing::Values(QuitBy::Menu, QuitBy::CloseBox),
                         [](const auto& info) { return byName(info.param); });

// How a write left to run behind the box ends, and where Quit comes.
class BoxLeftUp;
struct WriteEnd {
    const char* name;
    std::map<int, int> failing;   // rows that fail to send, as failRowsOf takes them
    int heldManuals;              // of the console written; 0 for as many as the chain has
    std::function<void(BoxLeftUp&)> reach;
    const char* says;             // why the editor stays open; null where it quits
};
void PrintTo(const WriteEnd& end, std::ostream* os) { *os << end.name; }

class BoxLeftUp : public QuitTest, public ::testing::WithParamInterface<std::tuple<WriteEnd, QuitBy>> {
public:
    void until(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)); }
    void whileManual1IsWritten()
    {
        until([this] { return chain.unit(1).programUpdates > 0; });
        ASSERT_FALSE(frmStatus::keepsLines(frmStatus::Keeper::Write));   // nothing lost yet
    }
};

const WriteEnd kWriteEnds[] = {
    {"EveryRowDelivered", {}, 0, [](BoxLeftUp& t) { t.whileManual1IsWritten(); }, nullptr},
    {"ARowLostBehindTheBox", {{2, 1}}, 0, [](BoxLeftUp& t) { t.whileManual1IsWritten(); },
     "Manual #2 was not fully written: "},
    // Nothing behind the box shows the window again: the quit must.
    {"ARowLostAndTheStatusWindowClosed", {{1, 1}}, 0,
     [](BoxLeftUp& t) {
         t.until([] { return g::state == g::Finished && g::queryTransmitQueue() > 0; });
         frmStatus::hideStatus();
     },
     "Manual #1 was not fully written: "},
    // The chain's answer to the tag ends the write before anything of it is written.
    {"NothingWrittenToAChainOfAnotherSize", {}, 2, [](BoxLeftUp&) {},
     "The ZUL has 3 manual(s), but the configuration holds 2. Nothing was written to the ZUL."},
    // A read took the write over; the box asks while the write's rows are queued.
    {"StoppedByARead", {}, 0,
     [](BoxLeftUp& t) {
         t.whileManual1IsWritten();
         frmMain::frmMain_()->loadOrgan();
         ASSERT_TRUE(g::writeRowsQueued());
     },
     "The write to the ZUL was stopped."},
};

// Only a write that reached every manual in full lets the quit go on: any
// other end must not pass for one, so the editor stays open and says why.
TEST_P(BoxLeftUp, GoesOnceTheWriteEndsAndQuitsOnlyAfterAWriteDeliveredInFull)
{
    const auto& [end, by] = GetParam();
    if (!end.failing.empty())
        failRowsOf(end.failing);
    holdConsole();
    if (end.heldManuals > 0)
        g::heldKeyboards = end.heldManuals;
    g::writeChanges();
    end.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(g::writeHasRowsToSend());

    // Not answered: the ticks go on under the box as the timer's would.
    ModalAnswerer answerer(answering<QMessageBox>([this](QMessageBox* box) {
        int ticks = 0;
        for (; box->isVisible() && g::writeHasRowsToSend() && ticks < 3000; ++ticks)
            step();
        // An answer handed over between ticks ends the write for the next one.
        if (box->isVisible())
            tick();
        // Up exactly while the write had rows to send.
        EXPECT_FALSE(g::writeHasRowsToSend()) << ticks;
        EXPECT_FALSE(box->isVisible()) << ticks;
        if (box->isVisible())
            dismissModal(box);
    }));
    const bool quits = end.says == nullptr;
    if (quits) {
        EXPECT_EQ(quitFromTheLoop(by), 0);
    } else {
        // Kept open: nothing ends the loop, so the quit is made outside it.
        quit(by);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(answerer.answered(), QStringList{kBox});
    EXPECT_EQ(closeStepsRan(), quits);
    if (quits) {
        for (int k = 1; k <= kUnits; ++k)
            EXPECT_EQ(blockIn(k), heldBlock(k)) << k;
        return;
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(frmStatus::isShown());
    const QString text = frmStatus::frmStatus_()->txtStatus()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(end.says))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WriteEnds, BoxLeftUp,
                         ::testing::Combine(::testing::ValuesIn(kWriteEnds),
                                            ::testing::Values(QuitBy::Menu, QuitBy::CloseBox)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + byName(std::get<1>(info.param));
                         });

// What runs when Quit comes, and whether a write then still has rows to send.
class QuitAt;
struct Moment {
    const char* name;
    std::function<void(QuitAt&)> reach;
    bool asks;
};
void PrintTo(const Moment& moment, std::ostream* os) { *os << moment.name; }

class QuitAt : public QuitTest, public ::testing::WithParamInterface<std::tuple<Moment, QuitBy>> {
public:
    void write() { startTransfer(true); }
    void read() { startTransfer(false); }
    void until(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)); }
    void untilUnitHasUpdates(int k) { until([this, k] { return chain.unit(k).programUpdates > 0; }); }
    void untilUnitIsAsked(int k) { until([this, k] { return chain.unit(k).programRequests > 0; }); }
};

const Moment kMoments[] = {
    {"NothingRan", [](QuitAt&) {}, false},
    {"AWriteWaitsForItsTag", [](QuitAt& t) { t.write(); }, true},
    {"AWriteSendsManual2",
     [](QuitAt& t) {
         t.write();
         t.untilUnitHasUpdates(2);
     },
     true},
    {"AFinishedWriteStillHasRowsQueued",
     [](QuitAt& t) {
         t.write();
         t.until([] { return g::state == g::Finished; });
         ASSERT_GT(g::queryTransmitQueue(), 0);
     },
     true},
    {"AReadTookOverAndTheWritesRowsAreQueued",
     [](QuitAt& t) {
         t.write();
         t.untilUnitHasUpdates(1);
         frmMain::frmMain_()->loadOrgan();
         ASSERT_TRUE(g::writeRowsQueued());
     },
     true},
    {"AReadTookOverAndTheWritesRowsWentOut",
     [](QuitAt& t) {
         t.write();
         t.untilUnitHasUpdates(1);
         frmMain::frmMain_()->loadOrgan();
         t.until([] { return !g::writeRowsQueued(); });
         ASSERT_TRUE(g::transferRunning());
     },
     false},
    {"AReadRuns",
     [](QuitAt& t) {
         t.read();
         t.untilUnitIsAsked(2);
         ASSERT_TRUE(g::transferRunning());
     },
     false},
    {"AWriteHasEnded",
     [](QuitAt& t) {
         t.write();
         t.until([] { return g::state == g::SuccessShown; });
     },
     false},
};

TEST_P(QuitAt, AsksOnlyWhileAWriteHasRowsToSend)
{
    const auto& [moment, by] = GetParam();
    moment.reach(*this);
    ASSERT_FALSE(HasFatalFailure());

    ModalAnswerer answerer;   // keeps writing where it is asked
    if (moment.asks) {
        // Kept: nothing ends the loop, so the quit is made outside it.
        quit(by);
        EXPECT_TRUE(main->isVisible());
    } else {
        EXPECT_EQ(quitFromTheLoop(by), 0);
    }
    EXPECT_EQ(answerer.answered(), moment.asks ? QStringList{kBox} : QStringList{});
    EXPECT_EQ(closeStepsRan(), !moment.asks);
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitAt,
                         ::testing::Combine(::testing::ValuesIn(kMoments),
                                            ::testing::Values(QuitBy::Menu, QuitBy::CloseBox)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + byName(std::get<1>(info.param));
                         });

}  // namespace
