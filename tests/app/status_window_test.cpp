// The status window, including that asking about it or hiding it never makes it.

#include "app/frmStatus.h"
#include "ui/main_window/frmMain.h"
#include "window_test_helpers.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <functional>

using testhelp::flushDeletes;

namespace {

// Closes the window with its close box, as the user would.
void closeBox()
{
    // flushDeletes lets the deferred deletion run. Without it, the next case's check that no
    // window exists would find this one.
    frmStatus::frmStatus_()->close();
    flushDeletes();
}

}  // namespace

// Neither asking nor hiding creates the window: hiding does nothing and the text reads empty.
TEST(StatusWindow, AskingOrHidingNeverCreatesIt)
{
    EXPECT_FALSE(frmStatus::isShown());
    frmStatus::hideStatus();
    EXPECT_TRUE(frmStatus::statusText().isEmpty());
    EXPECT_FALSE(frmStatus::isCreated());
}

struct CreatingCase {
    const char* what;
    std::function<void()> use;
};

TEST(StatusWindow, EveryWriterAndShowingCreatesAndShowsIt)
{
    using T = frmStatus::Title;
    // Every writer, showStatus and the accessor each create the window and show it, starting each
    // time from no window.
    const CreatingCase cases[] = {
        {"transfer", [] { frmStatus::beginTransfer(T::LoadingFromZul, QStringLiteral("Testing cabling set-up...")); }},
        {"text", [] { frmStatus::transferText(QStringLiteral("Testing cabling set-up...")); }},
        {"line", [] { frmStatus::transferLine(QStringLiteral("Number of manuals detected = 2")); }},
        {"progress", [] { frmStatus::progressLine(frmStatus::Progress::Reading, 1); }},
        {"command", [] { frmStatus::commandLine(T::SavingToFile, QStringLiteral("saved"), false); }},
        {"set-up", [] { frmStatus::setupLine(QStringLiteral("no server")); }},
        {"show", [] { frmStatus::showStatus(); }},
        {"accessor", [] { frmStatus::frmStatus_(); }},
    };
    for (const CreatingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(frmStatus::isCreated());
        c.use();
        EXPECT_TRUE(frmStatus::isCreated());
        EXPECT_TRUE(frmStatus::isShown());
        closeBox();
    }
}

TEST(StatusWindow, CloseButtonHidesAndShowBringsBackTitleAndText)
{
    frmStatus::beginTransfer(frmStatus::Title::WritingToZul, QStringLiteral("Testing cabling set-up..."));
    frmStatus* w = frmStatus::frmStatus_();
    // The Close button only hides the window. The same object, title and text come back with
    // showStatus, unlike the close box tested below.
    w->cmdClose()->click();
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_TRUE(frmStatus::isCreated());
    frmStatus::showStatus();
    EXPECT_EQ(frmStatus::frmStatus_(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Testing cabling set-up..."));
}

// The title is that of the last line, each line carrying its operation's:
// a title changed without a line, or a line answered above the last, leaves it.
TEST(StatusWindow, TheTitleIsThatOfTheLastLine)
{
    using T = frmStatus::Title;
    frmStatus* w = frmStatus::frmStatus_();
    frmStatus::beginTransfer(T::WritingToZul, QStringLiteral("Requesting Configuration.."));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
    // A transfer's step retitles it at once while the transfer's line is last.
    frmStatus::transferTitle(T::WriteToZul);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Write Program Data to ZUL"));
    // The progress line keeps the title that the transfer's step set.
    frmStatus::progressLine(frmStatus::Progress::Writing, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Write Program Data to ZUL"));

    frmStatus::commandLine(T::SavingToFile, QStringLiteral("saved"), true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Saving Program Data to File"));
    // None of these three calls changes the title: it stays at Saving.
    frmStatus::transferTitle(T::WritingToZul);
    frmStatus::progressOk(frmStatus::Progress::Writing, 1);
    frmStatus::setupLine(QStringLiteral("a set-up line"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Saving Program Data to File"));

    // Replacing the text makes the transfer's line the last one again. The Writing title stored by
    // the transferTitle call above now shows.
    frmStatus::transferText(QStringLiteral("Retrying..."));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Writing Program Data to ZUL"));
    // commandResult replaces the whole text with its result and retitles the window to its
    // operation.
    frmStatus::commandResult(T::LoadingFromFile, QStringLiteral("loaded"), false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Loading Program Data from File"));
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("loaded"));
}

// A write's manual line: " ok" once answered, " not fully written" once a row
// of it was lost, whichever came first.
TEST(StatusWindow, AManualsLineSaysItsAnswer)
{
    using P = frmStatus::Progress;
    const QString line = QStringLiteral("Writing ZUL Program Data to Manual #2...");
    frmStatus::transferText(QStringLiteral("a"));
    frmStatus::progressLine(P::Writing, 2);
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("a\n") + line);
    frmStatus::progressOk(P::Writing, 2);
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("a\n") + line + QStringLiteral(" ok"));
    // A loss after " ok" replaces it, so the line ends " not fully written" rather than "ok not
    // fully written".
    frmStatus::progressLost(2);
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("a\n") + line + QStringLiteral(" not fully written"));

    frmStatus::transferText(QStringLiteral("b"));
    frmStatus::progressLine(P::Writing, 2);
    frmStatus::progressLost(2);
    // An " ok" after a loss leaves the loss in place, so in both orders the line ends " not fully
    // written".
    frmStatus::progressOk(P::Writing, 2);
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("b\n") + line + QStringLiteral(" not fully written"));
    // A reading line is no write's.
    frmStatus::progressLine(P::Reading, 2);
    // A loss for a reading line leaves its text unchanged.
    frmStatus::progressLost(2);
    EXPECT_TRUE(frmStatus::statusText().endsWith(QStringLiteral("Requesting ZUL Program Data from Manual #2...")));
}

TEST(StatusWindow, HideHidesAnExistingWindow)
{
    frmStatus::showStatus();
    frmStatus::hideStatus();
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_TRUE(frmStatus::isCreated());
}

TEST(StatusWindow, CloseBoxEndsTheWindowAndANewOneStartsEmpty)
{
    // The close box ends the window, unlike the Close button, and empties the text first.
    frmStatus::beginTransfer(frmStatus::Title::LoadingFromZul, QStringLiteral("old text"));
    QPlainTextEdit* text = frmStatus::frmStatus_()->txtStatus();
    frmStatus::frmStatus_()->close();
    EXPECT_TRUE(text->toPlainText().isEmpty());   // emptied before the window ends
    flushDeletes();
    EXPECT_FALSE(frmStatus::isCreated());
    EXPECT_FALSE(frmStatus::isShown());

    frmStatus* fresh = frmStatus::frmStatus_();
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Status"));
    EXPECT_TRUE(fresh->txtStatus()->toPlainText().isEmpty());
    frmStatus::transferLine(QStringLiteral("Number of manuals detected = 1"));
    // The fresh window's text is empty, so appending a line gives "" + "\n" + line, which starts
    // with a line break.
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("\nNumber of manuals detected = 1"));
}

TEST(StatusWindow, UseRightAfterTheCloseBoxGoesToAFreshWindow)
{
    frmStatus* old = frmStatus::frmStatus_();
    frmStatus::transferText(QStringLiteral("old text"));
    old->close();
    // Before the closed window has been ended by the event loop.
    EXPECT_FALSE(frmStatus::isCreated());
    frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    EXPECT_NE(frmStatus::frmStatus_(), old);
    flushDeletes();
    // The old text does not carry over to the new window.
    EXPECT_EQ(frmStatus::statusText(), QStringLiteral("Testing cabling set-up..."));
    EXPECT_TRUE(frmStatus::isShown());
}

TEST(StatusWindow, AppendAddsALineAfterALineBreak)
{
    frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    frmStatus::transferLine(QStringLiteral("Number of manuals detected = 2"));
    EXPECT_EQ(frmStatus::statusText(),
              QStringLiteral("Testing cabling set-up...\nNumber of manuals detected = 2"));
}

TEST(StatusWindow, NewestLineIsInViewAfterEachAppend)
{
    frmStatus::transferText(QStringLiteral("line 0"));
    QPlainTextEdit* text = frmStatus::frmStatus_()->txtStatus();
    for (int i = 1; i <= 40; ++i) {
        frmStatus::transferLine(QStringLiteral("line %1").arg(i));
        QScrollBar* bar = text->verticalScrollBar();
        // The scroll bar sits at its maximum after each of the 40 appends, not only after the
        // last.
        EXPECT_EQ(bar->value(), bar->maximum()) << i;
    }
    const QRect view = text->viewport()->rect();
    const QTextBlock bottom = text->cursorForPosition(QPoint(4, view.bottom() - 4)).block();
    EXPECT_EQ(bottom.text(), QStringLiteral("line 40"));
    const QTextBlock top = text->cursorForPosition(QPoint(4, 2)).block();
    EXPECT_GT(top.blockNumber(), 0);
}

TEST(StatusWindow, AppendingToTheLastLineAlsoKeepsTheEndInView)
{
    frmStatus::transferText(QStringLiteral("line 0"));
    for (int i = 1; i <= 40; ++i)
        frmStatus::transferLine(QStringLiteral("line %1").arg(i));
    QPlainTextEdit* text = frmStatus::frmStatus_()->txtStatus();
    // Scrolling to the top first proves that the following write moves the view back to the end.
    text->verticalScrollBar()->setValue(0);
    // The new text is the old text plus " ok", which only lengthens the last line, and the view
    // still follows the end.
    frmStatus::transferText(frmStatus::statusText() + QStringLiteral(" ok"));
    QScrollBar* bar = text->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(StatusWindow, ReplacingTheTextShowsItFromTheTop)
{
    frmStatus::transferText(QStringLiteral("line 0"));
    for (int i = 1; i <= 40; ++i)
        frmStatus::transferLine(QStringLiteral("line %1").arg(i));
    frmStatus::transferText(QStringLiteral("Testing cabling set-up...\n") + QStringLiteral("x\n").repeated(40));
    // A wholly new text shows from the top (value 0), unlike the lengthened text in the test
    // above.
    EXPECT_EQ(frmStatus::frmStatus_()->txtStatus()->verticalScrollBar()->value(), 0);
}

TEST(StatusWindow, StatusWithoutAMainWindowDoesNotMakeOne)
{
    frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    QEvent activate(QEvent::WindowActivate);
    // The activation event is sent straight to the status window. It must not create the main
    // window as a side effect.
    QApplication::sendEvent(frmStatus::frmStatus_(), &activate);
    EXPECT_FALSE(frmMain::isCreated());
}

TEST(StatusWindow, PlacementDropsTheHalfPixel)
{
    frmMain* main = zultest::openMainWindow();
    main->move(200, 200);
    // Left and Top are read after the move. Horizontally, 855 - 395 = 460 halves exactly to 230,
    // so only the vertical offset needs rounding.
    const int left = main->Left();
    const int top = main->Top();
    // 619 - 186 = 433: 216.5 made whole is 216, so 156 below the origin.
    EXPECT_EQ(windows::overMainWindow(395, 186), QPoint(left + 230, top + 156));
    // A window wider and higher by one: -0.5 made whole, left - 0.5 gives left - 1.
    EXPECT_EQ(windows::overMainWindow(856, 620), QPoint(left - 1, top - 61));
}
