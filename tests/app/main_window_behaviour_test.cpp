// The main window's own behaviour: its opening carries out the start-up
// choice, its closing keeps the device choice and quits once, Escape hides
// the small windows that exist, and the floating windows stay above it.

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/frmVersion.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/piston_settings/frmPiston.h"
#include "support/modal_answer.h"
#include "../model/model_test_util.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHelpEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace g = modMcuGlobals;

namespace {

QStringList warnings;
// Only warnings are kept. Other message types are dropped and not passed to the previous handler.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

}  // namespace

TEST(MainWindowOpening, TheChoiceNewStartsAReadThatFirstAsksForTheMidiSetUp)
{
    frmChoice* choice = frmChoice::frmChoice_();
    choice->splashTimer_Action();
    // The answerer records the names of the modal windows it answers; exactly one is expected, the
    // MIDI set-up.
    zultest::ModalAnswerer answerer;
    choice->lblWizard_Click_event();
    EXPECT_EQ(answerer.answered(), QStringList{"frmMIDISetup"});
    frmMain* w = frmMain::frmMain_();
    EXPECT_TRUE(w->isVisible());
    // After starting, the choice's txtAction is left empty.
    EXPECT_TRUE(choice->txtAction.isEmpty());
    // The read got no data, so all five keyboard rows stay hidden.
    for (int row = 0; row < 5; ++row)
        EXPECT_FALSE(w->picKeyboard(row)->isVisible()) << row;
    // The answered set-up counts as cancelled, which leaves the read Idle instead of running.
    EXPECT_TRUE(g::MidiSetupCancelled);
    EXPECT_EQ(g::state, g::Idle);
}

// in and out are device rows, where 0 means no row was chosen. prefWritten says whether closing
// must leave a preference file.
struct CloseCase {
    const char* name;
    bool midiSetup;
    int in, out;
    bool prefWritten;
};

class MainWindowClosing : public zultest::prefHome, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainWindowClosing, KeepsTheDeviceChoiceOnlyWhenBothRowsAreChosen)
{
    const CloseCase& c = GetParam();
    frmMain* w = frmMain::frmMain_();
    g::midiSetup = c.midiSetup;
    g::MIDIinDevice = c.in;
    g::MIDIoutDevice = c.out;
    // These one-character names appear in the expected preference bytes as 33 and 34, their ASCII
    // codes.
    g::MIDIinDeviceName = "3";
    g::MIDIoutDeviceName = "4";
    w->close();
    EXPECT_EQ(QFileInfo::exists(prefPath()), c.prefWritten);
    if (c.prefWritten)
        EXPECT_EQ(readPrefFile(), zultest::hexBytes("00 00 00 01 01 33 01 34"));
    // No set-up window was made just to release a client that never was.
    if (!c.midiSetup)
        EXPECT_FALSE(frmMIDISetup::isCreated());
}

// The file is written only when both rows are nonzero, whether or not the set-up was in use.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowClosing,
                         ::testing::Values(CloseCase{"NothingSentBothRows", false, 3, 4, true},
                                           CloseCase{"InUseBothRows", true, 3, 4, true},
                                           CloseCase{"NoInputRow", false, 0, 4, false},
                                           CloseCase{"NoOutputRow", true, 3, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class MainWindowQuitting : public zultest::prefHome {};

// The first close writes the file, which is then removed. A second close call and an aboutToQuit
// must not write it again, which shows the quit steps ran only once.
TEST_F(MainWindowQuitting, RunsItsStepsOnceWhetherClosedOrQuit)
{
    frmMain* w = frmMain::frmMain_();
    g::MIDIinDevice = g::MIDIoutDevice = 1;
    w->close();
    ASSERT_TRUE(QFile::remove(prefPath()));
    w->Event_Close();
    // Invoking the signal by name emits aboutToQuit as a real quit would.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_FALSE(QFileInfo::exists(prefPath()));
}

TEST_F(MainWindowQuitting, AFailedPreferenceWriteIsLoggedAndTheProgramStillQuits)
{
    frmMain* w = frmMain::frmMain_();
    g::MIDIinDevice = g::MIDIoutDevice = 1;
    // A folder where the file belongs cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(prefPath()));
    warnings.clear();
    // The previous handler is saved so it can be restored after exec.
    const QtMessageHandler old = qInstallMessageHandler(collectWarnings);
    // The close is queued to run inside exec. The 10-second timer exits with 7, so a close that
    // never quits fails the check below instead of hanging.
    QTimer::singleShot(0, w, [w] { w->close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    // A return of 0 means the close itself ended the event loop, despite the failed write.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    qInstallMessageHandler(old);
    // Exactly one warning mentioning "preference" must be logged.
    EXPECT_EQ(warnings.filter("preference").size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(prefPath()).isDir());
}

TEST(MainWindowEscape, HidesTheSmallWindowsThatExistAndMakesNoOthers)
{
    frmMain* w = frmMain::frmMain_();
    frmMIDISetup::frmMIDISetup_()->show();
    // Character 27 is Escape. The handler returns false, hides the set-up window, and must not
    // create the piston or keyboard windows.
    EXPECT_FALSE(w->Event_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(frmMIDISetup::frmMIDISetup_()->isVisible());
    EXPECT_FALSE(frmPiston::isCreated());
    EXPECT_FALSE(frmMIDIChannels::isCreated());

    frmPiston::frmPiston_()->show();
    frmMIDIChannels::frmMIDIChannels_()->show();
    frmMIDISetup::frmMIDISetup_()->show();
    // Any other key leaves the shown windows as they are.
    EXPECT_FALSE(w->Event_KeyDown(QStringLiteral("a")));
    EXPECT_TRUE(frmPiston::frmPiston_()->isVisible());
    EXPECT_FALSE(w->Event_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(frmPiston::frmPiston_()->isVisible());
    EXPECT_FALSE(frmMIDIChannels::frmMIDIChannels_()->isVisible());
    EXPECT_FALSE(frmMIDISetup::frmMIDISetup_()->isVisible());
}

TEST(MainWindowEscape, ThePressedKeyReachesTheHandler)
{
    frmMain* w = frmMain::frmMain_();
    frmMIDISetup::frmMIDISetup_()->show();
    // A real key event sent to the window must reach the same Escape handling as Event_KeyDown.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    EXPECT_FALSE(frmMIDISetup::frmMIDISetup_()->isVisible());
}

TEST(FloatingWindowsAboveMain, StatusAndVersionWindowsHaveTheMainWindowAsTransientParent)
{
    // One made before the main window, one after.
    frmStatus::showStatus();
    frmMain* w = frmMain::frmMain_();
    frmVersion* version = frmVersion::frmVersion_();
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(frmStatus::frmStatus_()->windowHandle()->transientParent(), w->windowHandle());
    EXPECT_EQ(version->windowHandle()->transientParent(), w->windowHandle());
    // A fresh status window after the close box follows too.
    frmStatus::frmStatus_()->close();
    // Flushing deferred deletes destroys a window that deletes itself on close, so the next
    // showStatus has to build a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmStatus::showStatus();
    EXPECT_EQ(frmStatus::frmStatus_()->windowHandle()->transientParent(), w->windowHandle());
}

TEST(MainWindowToolbar, ItemsShowNoToolTip)
{
    frmMain* w = frmMain::frmMain_();
    for (QAction* item : w->tbrMain1()->actions()) {
        if (item->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(w->tbrMain1()->widgetForAction(item));
        ASSERT_NE(button, nullptr) << item->objectName().toStdString();
        // A tooltip help event is sent at (4, 4) of each button; no tooltip may appear for any
        // item.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(button, &help);
        EXPECT_FALSE(QToolTip::isVisible()) << item->objectName().toStdString();
    }
}
