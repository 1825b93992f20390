// The start-up window: splash, choices, "E&xit" and the outgoing queue.

#include "app/ZULConfig2x.h"
#include "app/frmChoice.h"
#include "ui/main_window/frmMain.h"
#include "window_test_helpers.h"
#include "support/modal_answer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>

using testhelp::clickAt;
using testhelp::placeIn;
using testhelp::waitUntil;

namespace {

// The menu is made before the start-up window, the same order as the main-window test in the
// pictures file.
frmChoice* startUp()
{
    mnuMain::mnuMain_();
    return frmChoice::frmChoice_();
}

// One control of the start-up window: its place and text, and whether it shows in each of the two
// phases, splash and choosing.
struct ChoiceControl {
    const char* name;
    QRect place;          // window coordinates, after the window has loaded
    const char* text;     // nullptr: no text
    bool inSplash;        // shown while the title and version show
    bool whenChoosing;    // shown once the choices are offered
};

const ChoiceControl kControls[] = {
    {"midiOut", {246, 299, 100, 24}, nullptr, true, true},
    {"cmdExit", {211, 204, 76, 26}, "E&xit", false, true},
    {"midiOutQueue", {34, 299, 108, 31}, nullptr, true, true},
    {"shpWizard", {138, 68, 223, 55}, nullptr, false, true},
    {"lblWizard", {154, 79, 192, 37}, "Load Current Settings from the ZUL", false, true},
    {"lblCredits", {144, 68, 326, 114}, "ZULConfig2x\nby Brambel\nVersion 3.4.6", true, false},
    {"lblCopyright", {144, 201, 326, 27}, nullptr, true, false},
    {"shpLoad", {138, 135, 223, 55}, nullptr, false, true},
    {"lblLoad", {144, 145, 217, 34}, "Open Previously Saved ZUL Configuration", false, true},
};

// The `choosing` flag selects which visibility column is checked. Text is compared through QLabel,
// or else through QPushButton; cmdExit is the only entry with text that is not a label.
void expectControls(frmChoice* w, bool choosing)
{
    for (const ChoiceControl& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* control = w->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(placeIn(control, w), c.place);
        EXPECT_EQ(control->isVisible(), choosing ? c.whenChoosing : c.inSplash);
        if (!c.text)
            continue;
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        else
            EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), QString::fromLatin1(c.text));
    }
}

}  // namespace

// Only the start-up window is visible at this point, and the main window has not been created yet.
TEST(StartUpWindow, IsTheOnlyWindowAtTheEndOfStartUp)
{
    frmChoice* w = startUp();
    QList<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown.append(top);
    EXPECT_EQ(shown, QList<QWidget*>({w}));
    EXPECT_FALSE(frmMain::isCreated());
}

TEST(StartUpWindow, HasItsDesignSizeAndFrame)
{
    frmChoice* w = startUp();
    // The window is the size of the splash picture. Equal minimum and maximum sizes keep the user
    // from resizing it.
    EXPECT_EQ(w->size(), QSize(499, 264));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w->txtAction.isEmpty());
}

TEST(StartUpWindow, SplashShowsTitleAndVersionOnly)
{
    expectControls(startUp(), false);
}

TEST(StartUpWindow, ChoicesFollowTheSplash)
{
    frmChoice* w = startUp();
    // The timer's slot is called directly, so the test does not wait three seconds for it.
    w->splashTimer_Action();
    expectControls(w, true);
}

TEST(StartUpWindow, CreditsUseVerdanaBold)
{
    frmChoice* w = startUp();
    for (auto [label, size] : {std::pair{w->lblCredits(), 24}, std::pair{w->lblCopyright(), 12}}) {
        EXPECT_TRUE(label->font().families().contains(QStringLiteral("Verdana")));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), size);
        EXPECT_FALSE(label->text().isEmpty());
    }
    EXPECT_EQ(w->lblCopyright()->text().count(QLatin1Char('\n')), 0);
}

TEST(StartUpWindow, ChoiceShapesAreLightGreenRoundedRectangles)
{
    frmChoice* w = startUp();
    for (RoundRectangle* shape : {w->shpWizard(), w->shpLoad()}) {
        // The fill is the light green 0xCC, 0xFF, 0x99.
        EXPECT_EQ(shape->fillColor(), QColor(0xCC, 0xFF, 0x99));
        EXPECT_EQ(shape->borderWidth(), 1);
        EXPECT_EQ(shape->borderColor(), QColor(Qt::black));
        EXPECT_EQ(shape->ovalWidth(), 8);
        EXPECT_EQ(shape->ovalHeight(), 8);
    }
}

TEST(StartUpWindow, SplashTimerRepeatsEvery3000ms)
{
    QTimer* t = startUp()->splashTimer();
    EXPECT_EQ(t->interval(), 3000);
    // The timer repeats rather than firing once. A later test checks that its further runs change
    // nothing visible.
    EXPECT_FALSE(t->isSingleShot());
    EXPECT_TRUE(t->isActive());
}

TEST(StartUpWindow, ChoicesAppearAfterThreeSeconds)
{
    // The clock starts before the window is built, so the elapsed time covers the whole start-up.
    QElapsedTimer clock;
    clock.start();
    frmChoice* w = startUp();
    EXPECT_FALSE(w->shpWizard()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return w->shpWizard()->isVisible(); }, 15000));
    // Coarse timers may fire up to 5% early.
    EXPECT_GE(clock.elapsed(), 2800);
    EXPECT_TRUE(w->shpLoad()->isVisible());
    EXPECT_TRUE(w->cmdExit()->isVisible());
    EXPECT_FALSE(w->lblCredits()->isVisible());
}

TEST(StartUpWindow, PressDuringTheSplashDoesNothing)
{
    frmChoice* w = startUp();
    // (150,80) lies inside shpWizard (x 138–360, y 68–122) and (150,150) inside shpLoad (y
    // 135–189). Both shapes are hidden during the splash, so neither press counts as a choice.
    clickAt(w, QPoint(150, 80));
    clickAt(w, QPoint(150, 150));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->txtAction.isEmpty());
    EXPECT_FALSE(frmMain::isCreated());
}

// A press point and the action name the window records for it.
struct ChoiceCase {
    const char* what;
    QPoint at;
    const char* action;
};

// (250,95) falls inside lblWizard and (250,160) inside lblLoad. A press on a choice's text
// therefore counts the same as a press on its shape.
const ChoiceCase kChoices[] = {
    {"load from the controller", {150, 80}, "New"},
    {"on the text of that choice", {250, 95}, "New"},
    {"open a saved file", {150, 150}, "Load"},
    {"on the text of that choice", {250, 160}, "Load"},
};

TEST(StartUpWindow, ChoiceHidesTheWindowRecordsItAndOpensTheMainWindow)
{
    // Each choice starts its operation; the windows it opens are dismissed.
    zultest::ModalAnswerer answerer;
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.what);
        frmChoice* w = startUp();
        // The window hidden by the previous choice is cleared, shown again and moved on to the
        // choosing phase, so each case starts from the same state.
        w->txtAction.clear();
        w->show();
        w->splashTimer_Action();
        // Only the first case finds no main window. Each later case reuses the one it opened.
        const bool opening = !frmMain::isCreated();
        clickAt(w, c.at);
        EXPECT_FALSE(w->isVisible());
        // The main window's opening carries the choice out and empties it;
        // once the window exists, the choice is only recorded.
        EXPECT_EQ(w->txtAction, opening ? QString() : QString::fromLatin1(c.action));
        ASSERT_TRUE(frmMain::isCreated());
        EXPECT_TRUE(frmMain::frmMain_()->isVisible());
    }
}

TEST(StartUpWindow, MouseDownHandlersAnswerNotHandled)
{
    frmChoice* w = startUp();
    zultest::ModalAnswerer answerer;
    // Both handlers return false. The first one opens the main window, which leaves the action
    // empty; by the second call the main window exists, so "Load" stays recorded.
    EXPECT_FALSE(w->shpWizard_MouseDown(5, 5));
    EXPECT_EQ(w->txtAction, QString());
    EXPECT_FALSE(w->shpLoad_MouseDown(5, 5));
    EXPECT_EQ(w->txtAction, QStringLiteral("Load"));
}

TEST(StartUpWindow, AccessorAfterAChoiceGivesTheSameHiddenWindow)
{
    frmChoice* w = startUp();
    w->splashTimer_Action();
    zultest::ModalAnswerer answerer;
    w->lblWizard_Click_event();
    // The read that the choice started ended at the cancelled MIDI set-up;
    // from here on no tick may serve the queue under the test.
    frmMain::frmMain_()->Timer1()->stop();
    // The row is added after the timer has stopped, so only the checks below can affect it.
    w->midiOutQueue()->addRow("f0 7f f7 ");
    // The accessor returns the existing window even while it is hidden, and the queued row
    // survives.
    EXPECT_EQ(frmChoice::frmChoice_(), w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->midiOutQueue()->rowCount(), 1);
    // Later runs of the splash timer change nothing that can be seen.
    w->splashTimer_Action();
    EXPECT_FALSE(w->isVisible());
}

TEST(StartUpWindow, ExitQuitsWithCodeZeroBeforeTheMainWindowExists)
{
    frmChoice* w = startUp();
    w->splashTimer_Action();
    // A zero-delay timer makes the click run inside exec(). The second timer ends the loop with
    // code 7 after 10 s, so a failed Exit shows up as the wrong code rather than a hang.
    QTimer::singleShot(0, w->cmdExit(), [w] { w->cmdExit()->click(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(frmMain::isCreated());
}

TEST(StartUpWindow, QuitWorksWhileOnlyTheStartUpWindowShows)
{
    frmChoice* w = startUp();
    QAction* quit = mnuMain::mnuMain_()->itemNamed(QStringLiteral("FileQuit"));
    ASSERT_NE(quit, nullptr);
    // The quit action is added to the start-up window itself, so it can be triggered while that
    // window is the only one shown.
    EXPECT_TRUE(w->actions().contains(quit));
    QTimer::singleShot(0, quit, [quit] { quit->trigger(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(frmMain::isCreated());
}

TEST(StartUpWindow, OtherCommandsDoNothingBeforeAChoice)
{
    frmChoice* w = startUp();
    // Loading a file and opening About before a choice leave the start-up window showing and
    // create no main window.
    mnuLoadFile()->trigger();
    mnuMain::mnuMain_()->itemNamed(QStringLiteral("mnuHelpAbout"))->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(frmMain::isCreated());
}

TEST(StartUpWindow, VersionIsThreeFourSix)
{
    // These constants must agree with the "Version 3.4.6" line in the credits.
    EXPECT_EQ(ZULConfig2x::MajorVersion, 3);
    EXPECT_EQ(ZULConfig2x::MinorVersion, 4);
    EXPECT_EQ(ZULConfig2x::BugVersion, 6);
}

TEST(OutgoingQueue, RowsLeaveInTheOrderTheyCame)
{
    ListBox* q = startUp()->midiOutQueue();
    EXPECT_EQ(q->rowCount(), 0);
    for (const char* row : {"a", "b", "r", "f0 00 20 1c 7f 05 f7 "})
        q->addRow(row);
    EXPECT_EQ(q->rowCount(), 4);
    EXPECT_EQ(q->rowText(2), "r");
    for (const char* row : {"a", "b", "r", "f0 00 20 1c 7f 05 f7 "})
        EXPECT_EQ(q->takeOldestRow(), row);
    EXPECT_EQ(q->rowCount(), 0);
    // Taking a row from an empty queue gives an empty string rather than failing.
    EXPECT_EQ(q->takeOldestRow(), "");
}

TEST(OutgoingQueue, RowsAddedLaterQueueBehindTheWaitingOnes)
{
    ListBox* q = startUp()->midiOutQueue();
    q->addRow("first");
    q->addRow("second");
    EXPECT_EQ(q->takeOldestRow(), "first");
    q->addRow("third");
    EXPECT_EQ(q->rowText(0), "second");
    EXPECT_EQ(q->rowText(1), "third");
    // Row 0 is now "second", so removing it leaves "third" at the front.
    q->removeRow(0);
    EXPECT_EQ(q->rowText(0), "third");
}

TEST(OutgoingQueue, MissingRowsReadEmptyAndRemoveNothing)
{
    ListBox* q = startUp()->midiOutQueue();
    q->addRow("only");
    // With a single row, only index 0 exists. Each of these indexes reads empty and removes
    // nothing.
    for (int row : {-1, 1, 100}) {
        EXPECT_EQ(q->rowText(row), "") << row;
        q->removeRow(row);
    }
    EXPECT_EQ(q->rowCount(), 1);
}

TEST(OutgoingQueue, RowsKeepEveryByte)
{
    ListBox* q = startUp()->midiOutQueue();
    std::string bytes;
    // 255 bytes, holding every byte value except zero.
    for (int b = 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    q->addRow(bytes);
    EXPECT_EQ(q->rowText(0), bytes);
}

TEST(OutgoingQueue, LiesBelowTheVisibleArea)
{
    frmChoice* w = startUp();
    // 299 is greater than the window height of 264, so both controls stay out of sight.
    EXPECT_GT(w->midiOutQueue()->y(), w->height());
    EXPECT_GT(w->midiOut()->y(), w->height());
}
