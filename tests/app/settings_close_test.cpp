// The settings windows have no close box, but a window manager may give them
// one, or close them otherwise: each then acts as its Cancel.

#include "app/configuration_file.h"
#include "app/frmStatus.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "support/main_window.h"
#include "support/modal_answer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include <functional>
#include <ostream>
#include <string>

namespace g = modMcuGlobals;

namespace {

struct CloseCase {
    const char* window;   // object names
    const char* cancel;
    void (*showModal)();  // as the main window shows it
    bool actsOnActivation = false;   // its activation changes what the test compares
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.window; }

// What leaving the window left behind.
struct Outcome {
    QByteArray model;
    bool setupCancelled;
    bool midiSetup;
    int inDevice, outDevice;
    std::string inName, outName;
    bool statusShown;
    QString status;
    bool windowShown;
    QStringList answered;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{model " << qHash(o.model) << ", cancelled " << o.setupCancelled << ", set up " << o.midiSetup
        << ", devices " << o.inDevice << '/' << o.outDevice << " \"" << o.inName << "\"/\"" << o.outName
        << "\", status " << (o.statusShown ? "shown" : "hidden") << " \"" << o.status.toStdString()
        << "\", window " << (o.windowShown ? "shown" : "hidden") << ", answered \""
        << o.answered.join(", ").toStdString() << "\"}";
}

QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

Outcome outcome(const QString& window, const QStringList& answered)
{
    const QWidget* w = topLevel(window);
    return {configurationFile::compose(5), g::MidiSetupCancelled, g::midiSetup, g::MIDIinDevice,
            g::MIDIoutDevice, g::MIDIinDeviceName, g::MIDIoutDeviceName, frmStatus::isShown(),
            frmStatus::statusText(), w && w->isVisible(), answered};
}

// What the user changes before leaving: every popup and every box.
void editEverything(QWidget* window)
{
    for (QComboBox* popup : window->findChildren<QComboBox*>())
        if (popup->count() > 1)
            popup->setCurrentIndex((popup->currentIndex() + 1) % popup->count());
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        box->click();
}

// Notes the activation of the window of that name, whenever it comes.
class ActivationSeen : public QObject {
public:
    explicit ActivationSeen(QString window) : window_(std::move(window)) { qApp->installEventFilter(this); }
    ~ActivationSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && watched->objectName() == window_)
            seen = true;
        return false;
    }
    bool seen = false;

private:
    QString window_;
};

// Shows the window modally from the same start each time, edits it and
// leaves it by `leave`.
Outcome showEditAndLeave(const CloseCase& c, const std::function<void(QDialog*)>& leave)
{
    g::MidiSetupCancelled = false;
    g::midiSetup = true;
    frmStatus::transferText(QStringLiteral("Before"));
    frmStatus::showStatus();
    ActivationSeen activated(c.window);
    zultest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || modal->objectName() != c.window)
            return zultest::dismissModal(modal);
        // Its activation has effects of its own (the set-up window lists the
        // ports and hides the status window): both ways of leaving start
        // after it, however busy the machine.
        for (int i = 0; c.actsOnActivation && i < 400 && !activated.seen; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        editEverything(dialog);
        leave(dialog);
    });
    c.showModal();
    return outcome(c.window, answerer.answered());
}

class SettingsWindowClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(SettingsWindowClose, ClosingTheShownWindowActsAsCancel)
{
    const CloseCase& c = GetParam();
    zultest::openMainWindow();
    g::numKeyboards = 5;
    for (int row = 0; row < 5; ++row) {
        g::keyboardArray[static_cast<std::size_t>(row)].MCU_EE_IDENT = 20;
        g::createControls(row, true);
    }
    const QByteArray before = configurationFile::compose(5);

    const Outcome cancelled = showEditAndLeave(c, [&](QDialog* w) {
        auto* cancel = w->findChild<QAbstractButton*>(c.cancel);
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    bool closeTaken = false;
    const Outcome closed = showEditAndLeave(c, [&](QDialog* w) { closeTaken = w->close(); });

    EXPECT_EQ(cancelled.model, before);
    EXPECT_FALSE(cancelled.windowShown);
    EXPECT_EQ(cancelled.answered, QStringList{c.window});
    // The modal showing ended at the first close, which the window took.
    EXPECT_TRUE(closeTaken);
    EXPECT_EQ(closed, cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SettingsWindowClose,
    ::testing::Values(CloseCase{"frmMIDIChannels", "CancelButton",
                                [] {
                                    g::currentDivision = 1;
                                    frmMIDIChannels::frmMIDIChannels_()->ShowModal();
                                }},
                      CloseCase{"frmPiston", "cmdCancel", [] { frmMain::frmMain_()->cmdPiston_MouseDown(29, 3, 4); }},
                      CloseCase{"frmMIDISetup", "CmdCancel", [] { frmMain::frmMain_()->midiSetup(); }, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.window); });

}  // namespace
