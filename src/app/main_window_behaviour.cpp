// What the main window does itself: its opening carries out the start-up
// choice, its closing (asking first when a write would be cut short) releases
// MIDI and keeps the device choice, Escape hides the small windows, and a
// read of the controller starts here.

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "model/prefHandler.h"
#include "protocol/modSysex.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "ui/piston_settings/frmPiston.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QtDebug>

namespace g = modMcuGlobals;

namespace {

// The quit box's result when the write ended under it; no button gives it.
constexpr int kWriteEnded = -2;

}  // namespace

void frmMain::Event_Open()
{
    g::initApp();
    g::resetGlobals();
    g::initMain();
    for (std::int32_t row = 0; row < kRows; ++row)
        g::createControls(row, false);

    if (!frmChoice::isCreated())
        return;
    frmChoice* choice = frmChoice::frmChoice_();
    if (choice->txtAction == QLatin1String("New")) {
        choice->txtAction.clear();
        loadOrgan();
    } else if (choice->txtAction == QLatin1String("Load")) {
        choice->txtAction.clear();
        loadFile();
    }
}

void frmMain::Event_Close()
{
    // Closing and quitting both reach here; the steps run once.
    if (closed_)
        return;
    closed_ = true;
    if (g::midiSetup && frmMIDISetup::isCreated())
        frmMIDISetup::frmMIDISetup_()->CloseDevices();
    if (g::MIDIinDevice != 0 && g::MIDIoutDevice != 0 &&
        !prefHandler::savePrefBin("ZULconfig", g::MIDIinDeviceName, g::MIDIoutDeviceName))
        qWarning("ZULConfig: the MIDI device choice could not be saved to the preference file");
    QCoreApplication::exit(0);
}

bool frmMain::mayQuit()
{
    if (!g::writeHasRowsToSend())
        return true;
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("quitDuringWriteBox"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString());
    box.setText(QStringLiteral("A write to the ZUL is still under way."));
    box.setInformativeText(QStringLiteral("If you quit now, the write stops and the ZUL is left half written: "
                                          "some manuals keep what they held."));
    QPushButton* keep = box.addButton(QStringLiteral("Keep Writing"), QMessageBox::RejectRole);
    QPushButton* stop = box.addButton(QStringLiteral("Stop and Quit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.setWindowModality(Qt::ApplicationModal);
    quitBox_ = &box;
    const int result = box.exec();
    quitBox_ = nullptr;
    if (result == kWriteEnded) {
        if (g::writeDeliveredInFull())
            return true;
        // Nothing written, a manual left short, or the write stopped: the
        // user must learn it before leaving, not take the quit for success.
        frmStatus::showStatus();
        return false;
    }
    if (box.clickedButton() != stop)
        return false;
    g::stopForQuit();
    return true;
}

void frmMain::endQuitBoxOnceWriteEnds()
{
    // The box would otherwise go on saying that the write is under way.
    if (quitBox_ && quitBox_->isVisible() && !g::writeHasRowsToSend())
        quitBox_->done(kWriteEnded);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Asked here, not on quitting: the program's quit cannot be refused.
    if (!closed_ && !mayQuit()) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

bool frmMain::Event_KeyDown(const QString& key)
{
    if (key == QString(QChar(27))) {
        // Only windows that exist: making one just to hide it would run its opening.
        if (frmPiston::isCreated())
            frmPiston::frmPiston_()->hide();
        if (frmMIDIChannels::isCreated())
            frmMIDIChannels::frmMIDIChannels_()->hide();
        if (frmMIDISetup::isCreated())
            frmMIDISetup::frmMIDISetup_()->hide();
    }
    return false;
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->key() == Qt::Key_Escape ? QString(QChar(27)) : event->text();
    if (!Event_KeyDown(key))
        QMainWindow::keyPressEvent(event);
}

void frmMain::loadOrgan()
{
    g::MidiSetupCancelled = false;
    if (!g::validMidiSetup())
        frmMIDISetup::frmMIDISetup_()->ShowModal();
    // Cancel has hidden the status window, unless it ended a transfer and says so.
    if (g::MidiSetupCancelled)
        return;
    g::takeOverTransfer(g::LoadFromDevice);
    // Taken before the first row is queued, so the rows belong to this read.
    g::beginOperation(g::LoadFromDevice);
    frmMIDISetup::rearmLossReport();
    frmStatus::beginTransfer(frmStatus::Title::LoadingFromZul, QStringLiteral("Requesting ZUL Configuration.."));
    lblInstructions()->setVisible(false);
    shaInstructions()->setVisible(false);
    modSysex::sendMcuReboot(127);
    modSysex::sendStartTagging(false);
}

void frmMain::midiSetup()
{
    g::midiSetupParent = "frmMain";
    frmMIDISetup::frmMIDISetup_()->ShowModal();
}
