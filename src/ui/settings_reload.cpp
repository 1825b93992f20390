#include "ui/settings_reload.h"

#include "app/frmStatus.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/piston_settings/frmPiston.h"

#include <QMessageBox>

namespace {

// Says over `over` what a landing did to a settings window: the status
// window lies under that modal window. The box is only opened: the landing
// runs in a tick's receive poll, which must neither wait for it nor run again
// under it.
void tellOver(QWidget* over, const QString& text)
{
    auto* box = new QMessageBox(over);
    box->setObjectName(QStringLiteral("settingsReloadBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Information);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

// Tells what a settings window's reload came to, in the status window and
// over the window when it still shows, else over the main window.
template <class Window>
void tellReload(Reload outcome, Window* (*window)(), const QString& reloaded, const QString& closed)
{
    if (outcome == Reload::NotShown)
        return;
    const QString& line = outcome == Reload::Reloaded ? reloaded : closed;
    frmStatus::transferLine(line);
    tellOver(outcome == Reload::Reloaded ? static_cast<QWidget*>(window()) : frmMain::frmMain_(), line);
}

}  // namespace

// A window on a keyboard or piston the new console lacks has nothing left to
// edit: it is cancelled.
void settingsReload::readLanded()
{
    tellReload(frmMIDIChannels::reloadIfShown(), &frmMIDIChannels::frmMIDIChannels_,
               QStringLiteral("The keyboard settings window now shows the settings just read; "
                              "its unsaved changes were dropped."),
               QStringLiteral("The keyboard settings window was closed: the console just read has no such "
                              "keyboard. Its unsaved changes were dropped."));
    tellReload(frmPiston::reloadIfShown(), &frmPiston::frmPiston_,
               QStringLiteral("The piston settings window now shows the piston just read; "
                              "its unsaved changes were dropped."),
               QStringLiteral("The piston settings window was closed: the console just read has no such "
                              "piston. Its unsaved changes were dropped."));
}
