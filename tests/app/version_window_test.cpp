// The version window: its three lines, design, placement and rebuilding.

#include "app/frmVersion.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "window_test_helpers.h"
#include "support/main_window.h"
#include "support/modal_answer.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <vector>

namespace {

// Sets only the six version fields; each argument is narrowed to uint8_t, so the cases stay within
// 0 to 255.
keyboardInfo keyboard(int hi, int lo, int configId, int year, int month, int day)
{
    keyboardInfo k;
    k.ProgramNumHi = static_cast<std::uint8_t>(hi);
    k.ProgramNumLo = static_cast<std::uint8_t>(lo);
    k.ConfigId = static_cast<std::uint8_t>(configId);
    k.Year = static_cast<std::uint8_t>(year);
    k.Month = static_cast<std::uint8_t>(month);
    k.Day = static_cast<std::uint8_t>(day);
    return k;
}

// Sends the activation event straight to the widget, so the window's activation handling runs at
// once without a display.
void activate(QWidget* w)
{
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(w, &event);
}

struct VersionCase {
    keyboardInfo k;
    const char* text;
};

}  // namespace

TEST(VersionWindow, ThreeLinesFromTheKeyboardsFields)
{
    // Hi and lo show as plain decimals (3.12, 0.0) and ConfigId as two upper-case hex digits.
    // Year, month and day show two digits each: 7 gives 07, year 123 gives 2023 and day 255 gives
    // 55.
    const VersionCase cases[] = {
        {keyboard(3, 12, 10, 19, 7, 3), "Version:    3.12\nConfigId: 0x0A\nDate:    2019/07/03\n"},
        {keyboard(0, 0, 0, 0, 0, 0), "Version:    0.0\nConfigId: 0x00\nDate:    2000/00/00\n"},
        {keyboard(1, 5, 255, 123, 12, 31), "Version:    1.5\nConfigId: 0xFF\nDate:    2023/12/31\n"},
        {keyboard(255, 100, 16, 9, 10, 255), "Version:    255.100\nConfigId: 0x10\nDate:    2009/10/55\n"},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(frmVersion::versionText(c.k), QString::fromLatin1(c.text));
}

// Activation replaces even text typed into the box with the text for
// keyboardArray[currentDivision], here record 2.
TEST(VersionWindow, ActivationRebuildsTheTextForTheKeyboardBeingEdited)
{
    zultest::openMainWindow();
    modMcuGlobals::keyboardArray[0] = keyboard(3, 12, 10, 19, 7, 3);
    modMcuGlobals::keyboardArray[2] = keyboard(4, 1, 2, 21, 1, 9);
    modMcuGlobals::currentDivision = 0;
    frmVersion* w = frmVersion::frmVersion_();
    EXPECT_EQ(w->txtVersion()->toPlainText(), frmVersion::versionText(modMcuGlobals::keyboardArray[0]));
    w->txtVersion()->setPlainText(QStringLiteral("typed by the user"));
    modMcuGlobals::currentDivision = 2;
    activate(w);
    EXPECT_EQ(w->txtVersion()->toPlainText(), QStringLiteral("Version:    4.1\nConfigId: 0x02\nDate:    2021/01/09\n"));
}

TEST(VersionWindow, KeyboardOutsideTheRecordsShowsNoText)
{
    zultest::openMainWindow();
    // Divisions -1, 6 and 100 each leave the box empty after activation.
    for (int division : {-1, 6, 100}) {
        modMcuGlobals::currentDivision = division;
        frmVersion* w = frmVersion::frmVersion_();
        activate(w);
        EXPECT_TRUE(w->txtVersion()->toPlainText().isEmpty()) << division;
    }
}

// The close button only hides, and the instance remains. The close box ends it once deferred
// deletes run, and the next frmVersion_() builds a new window that is visible.
TEST(VersionWindow, CloseHidesAndCloseBoxEndsIt)
{
    frmVersion* w = frmVersion::frmVersion_();
    w->cmdClose()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmVersion::isCreated());
    w->close();
    testhelp::flushDeletes();
    EXPECT_FALSE(frmVersion::isCreated());
    EXPECT_TRUE(frmVersion::frmVersion_()->isVisible());
}

TEST(VersionWindow, ModalDisplayEndsWithCloseAndTheWindowWaitsForTheNext)
{
    frmVersion* w = frmVersion::frmVersion_();
    bool modal = false;
    // Runs inside the modal loop that ShowModal starts. The 10 s done(7) ends a loop the close
    // button failed to end, and a result other than 7 shows the button ended it.
    QTimer::singleShot(0, w, [w, &modal] {
        modal = QApplication::activeModalWidget() == w;
        w->cmdClose()->click();
    });
    QTimer::singleShot(10000, w, [w] { w->done(7); });
    w->ShowModal();
    testhelp::flushDeletes();
    ASSERT_TRUE(frmVersion::isCreated());
    EXPECT_EQ(frmVersion::frmVersion_(), w);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(w->result(), 7);
}

TEST(VersionWindow, ModalDisplayEndsWithTheCloseBox)
{
    frmVersion* w = frmVersion::frmVersion_();
    // The close box during modal display ends the instance once deferred deletes are flushed.
    QTimer::singleShot(0, w, [w] { w->close(); });
    QTimer::singleShot(10000, w, [w] { w->done(7); });
    w->ShowModal();
    testhelp::flushDeletes();
    EXPECT_FALSE(frmVersion::isCreated());
}

// Opened from a keyboard settings window, the version window stays above it,
// however often it is opened: above the main window, it brought that over
// the settings window, which still held the input. Shown otherwise, it
// follows the main window again.
TEST(VersionWindow, OpenedFromTheKeyboardSettingsWindowStaysAboveItEachTime)
{
    frmMain* main = zultest::openMainWindow();
    modMcuGlobals::heldKeyboards = 1;
    modMcuGlobals::currentDivision = 0;
    modMcuGlobals::keyboardArray[0] = keyboard(3, 4, 0x21, 11, 12, 11);
    frmMIDIChannels* settings = frmMIDIChannels::frmMIDIChannels_();

    std::vector<QWindow*> parents;   // the version window's, each time it shows
    bool opening = false;
    // The version window's transient parent is recorded and the window is closed. The settings
    // window reopens it by deferred clicks until three parents are held, then cancels. Any other
    // modal, or the settings window shown while an opening is pending, is dismissed.
    zultest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* version = qobject_cast<frmVersion*>(modal)) {
            opening = false;
            parents.push_back(version->windowHandle()->transientParent());
            version->cmdClose()->click();
            return;
        }
        if (modal != settings || opening)
            return zultest::dismissModal(modal);
        if (parents.size() == 3)
            return settings->CancelButton()->click();
        opening = true;
        // Not from within the answer: the version window's modal display would hold it.
        QTimer::singleShot(0, settings, [settings] {
            settings->tabMidiChannels(1)->click();
            settings->btnVersion()->click();
        });
    });
    settings->ShowModal();

    // All three showings had the settings window as parent, and a plain show() puts the main
    // window back as parent.
    EXPECT_EQ(parents, std::vector<QWindow*>(3, settings->windowHandle()));
    frmVersion* version = frmVersion::frmVersion_();
    version->show();
    EXPECT_EQ(version->windowHandle()->transientParent(), main->windowHandle());
}
