// The message monitor window and its switches.

#include "midi/frmDebug.h"
#include "model/modMcuGlobals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace g = modMcuGlobals;

namespace {

// Looks a child widget up by its object name and returns nullptr when none has that name, which
// the design test asserts against before reading geometry.
QWidget* control(frmDebug* w, const char* name)
{
    return w->findChild<QWidget*>(QLatin1String(name));
}

}  // namespace

// Relies on running before the other tests here, all of which open the monitor and change these
// globals.
TEST(Monitor, FlagsStayOffWhileNoMonitorIsOpened)
{
    EXPECT_FALSE(frmDebug::isCreated());
    EXPECT_FALSE(g::debugTxFlag);
    EXPECT_FALSE(g::loopbackFlag);
    EXPECT_FALSE(g::externalLoopbackFlag);
}

TEST(Monitor, OpeningSetsTransmitLoggingOnAndLoopbackOff)
{
    // Both loopback flags are set on first, so the checks below show that opening turns them off
    // rather than finding them already off.
    g::loopbackFlag = true;
    g::externalLoopbackFlag = true;
    frmDebug* w = frmDebug::frmDebug_();
    EXPECT_TRUE(w->isVisible());
    // While the window stays open, a second call hands back the same instance instead of building
    // another.
    EXPECT_EQ(frmDebug::frmDebug_(), w);
    EXPECT_TRUE(g::debugTxFlag);
    EXPECT_FALSE(g::loopbackFlag);
    EXPECT_FALSE(g::externalLoopbackFlag);
    EXPECT_TRUE(w->chkDebugTx()->isChecked());
    EXPECT_FALSE(w->chkLoopback()->isChecked());
    EXPECT_FALSE(w->chkExternalLoopback()->isChecked());
}

// One expected control: its object name, its exact geometry, and for labels and buttons its
// caption.
struct DesignCase {
    const char* name;
    QRect at;
    const char* text;  // nullptr: no text to check
};

TEST(Monitor, HasItsDesign)
{
    frmDebug* w = frmDebug::frmDebug_();
    EXPECT_EQ(w->windowTitle(), "Debug");
    EXPECT_EQ(w->size(), QSize(332, 547));
    const DesignCase cases[] = {
        {"ListSysex", {24, 16, 257, 21}, nullptr},
        {"outputText", {24, 56, 249, 89}, nullptr},
        {"lblDisplay", {24, 144, 257, 17}, "Sysex text"},
        {"convertedOutputText", {24, 160, 249, 89}, nullptr},
        {"Command1", {280, 104, 41, 33}, "Mem 6"},
        {"Command2", {280, 160, 41, 41}, "Mem 200"},
        {"lblConverted", {24, 256, 257, 17}, "Data"},
        {"messages", {24, 272, 249, 171}, nullptr},
        {"lblMessageFlow", {24, 443, 257, 17}, "Message flow"},
        {"chkLoopback", {49, 470, 17, 17}, nullptr},
        {"lblLoopback", {72, 472, 177, 17}, "Loopback?"},
        {"Label1", {232, 472, 65, 17}, "State [old]"},
        {"txtState", {232, 488, 65, 21}, nullptr},
        {"chkDebugTx", {48, 493, 17, 17}, nullptr},
        {"lblDebugTx", {72, 496, 177, 17}, "View TX messages?"},
        {"chkExternalLoopback", {48, 521, 17, 17}, nullptr},
        {"lblExternalLoopback", {72, 521, 177, 17}, "External Loopback"},
    };
    for (const DesignCase& c : cases) {
        QWidget* widget = control(w, c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.at) << c.name;
        // Only labels and push buttons have their text read; any other widget leaves text empty,
        // so giving one a caption here would fail the check.
        if (!c.text)
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(widget))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(widget))
            text = b->text();
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_TRUE(w->outputText()->isReadOnly());
    EXPECT_EQ(w->ListSysex()->count(), 0);
}

// Each click toggles a box and its global follows the new checked state; debugTx starts on after
// opening, so its first click turns it off.
TEST(Monitor, LoopbackBoxesSetTheirFlagsToTheirState)
{
    frmDebug* w = frmDebug::frmDebug_();
    w->chkLoopback()->click();
    EXPECT_TRUE(g::loopbackFlag);
    w->chkLoopback()->click();
    EXPECT_FALSE(g::loopbackFlag);
    w->chkExternalLoopback()->click();
    EXPECT_TRUE(g::externalLoopbackFlag);
    w->chkExternalLoopback()->click();
    EXPECT_FALSE(g::externalLoopbackFlag);
    w->chkDebugTx()->click();
    EXPECT_FALSE(g::debugTxFlag);
    w->chkDebugTx()->click();
    EXPECT_TRUE(g::debugTxFlag);
}

struct ClickCase {
    const char* row;
    const char* lower;
};

TEST(Monitor, AClickShowsTheRowsStoredTextAndItsData)
{
    frmDebug* w = frmDebug::frmDebug_();
    // Each row is appended and then selected; both boxes are first set to "old", so even an empty
    // expectation proves the click rewrote them.
    const ClickCase cases[] = {
        {"Tx: PC: PROGRAM_UPDATE", ""},
        {"Lpbk: MCU: PROGRAM_RESPONSE", ""},
        {"Tx: PC: ZUL TAG MESSAGE, value=1", "..."},
    };
    for (const ClickCase& c : cases) {
        w->messages()->addRow(c.row);
        w->messages()->setCurrentRow(w->messages()->rowCount() - 1);
        w->outputText()->setPlainText("old");
        w->convertedOutputText()->setPlainText("old");
        w->messages_Click_event();
        EXPECT_EQ(w->outputText()->toPlainText(), "") << c.row;
        EXPECT_EQ(w->convertedOutputText()->toPlainText(), c.lower) << c.row;
    }
    // No row selected: nothing happens.
    w->messages()->setCurrentRow(-1);
    // With the selection cleared to -1, the click must leave the box untouched.
    w->outputText()->setPlainText("kept");
    w->messages_Click_event();
    EXPECT_EQ(w->outputText()->toPlainText(), "kept");
}

TEST(Monitor, RowsPastTheStoredTextsShowNoText)
{
    frmDebug* w = frmDebug::frmDebug_();
    // Adds 305 rows, so row 300 exists and reads DisplayBufferString[300], while rows 301 and 304
    // lie past the stored texts and must come out empty.
    for (int i = 0; i < 305; ++i)
        w->messages()->addRow("Tx: PC: PROGRAM_UPDATE");
    g::DisplayBufferString[300] = "f0 00 20 1c";
    w->messages()->setCurrentRow(300);
    w->messages_Click_event();
    EXPECT_EQ(w->outputText()->toPlainText(), "f0 00 20 1c");
    for (int row : {301, 304}) {
        w->messages()->setCurrentRow(row);
        w->messages_Click_event();
        EXPECT_EQ(w->outputText()->toPlainText(), "") << row;
    }
    // Cleared so that later clicks on row 300 see no leftover text.
    g::DisplayBufferString[300].clear();
}

TEST(Monitor, ClosingEndsItAndTheNextUseOpensAFreshOne)
{
    frmDebug* w = frmDebug::frmDebug_();
    w->messages()->addRow("Tx: PC: x");
    w->chkLoopback()->click();
    w->close();
    // close() only schedules deletion; delivering the posted deferred-delete events destroys the
    // window now, so isCreated() can report it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDebug::isCreated());
    // Closing leaves the flags as they were.
    EXPECT_TRUE(g::loopbackFlag);
    frmDebug* again = frmDebug::frmDebug_();
    // The fresh window has no rows and applies its opening defaults again: loopback off and
    // debugTx on, even though closing left loopback on.
    EXPECT_EQ(again->messages()->rowCount(), 0);
    EXPECT_FALSE(g::loopbackFlag);
    EXPECT_TRUE(g::debugTxFlag);
}
