#include "ui/settings_reload.h"

#include "app/frmStatus.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/piston_settings/frmPiston.h"

#include <QCheckBox>
#include <QComboBox>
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
// over the window when it still shows, else over the main window. Dropped
// changes are told only when it held some: it may only have been opened.
template <class Window>
void tellReload(Reload outcome, bool changed, Window* (*window)(), const QString& reloaded, const QString& closed)
{
    if (outcome == Reload::NotShown)
        return;
    const bool kept = outcome == Reload::Reloaded;
    QString line = kept ? reloaded : closed;
    if (!changed)
        line += u'.';
    else if (kept)
        line += QStringLiteral("; its unsaved changes were dropped.");
    else
        line += QStringLiteral(". Its unsaved changes were dropped.");
    frmStatus::transferLine(line);
    tellOver(kept ? static_cast<QWidget*>(window()) : frmMain::frmMain_(), line);
}

}  // namespace

// A window on a keyboard or piston the new console lacks has nothing left to
// edit: it is cancelled.
void settingsReload::readLanded()
{
    // Asked before the reload, which drops them.
    const bool keyboardChanged = frmMIDIChannels::holdsUnsavedChanges();
    tellReload(frmMIDIChannels::reloadIfShown(), keyboardChanged, &frmMIDIChannels::frmMIDIChannels_,
               QStringLiteral("The keyboard settings window now shows the settings just read"),
               QStringLiteral("The keyboard settings window was closed: the console just read has no such "
                              "keyboard"));
    const bool pistonChanged = frmPiston::holdsUnsavedChanges();
    tellReload(frmPiston::reloadIfShown(), pistonChanged, &frmPiston::frmPiston_,
               QStringLiteral("The piston settings window now shows the piston just read"),
               QStringLiteral("The piston settings window was closed: the console just read has no such "
                              "piston"));
}

std::vector<int> settingsReload::editableValues(const QWidget* window)
{
    std::vector<int> values;
    for (const QCheckBox* box : window->findChildren<QCheckBox*>())
        values.push_back(box->isChecked());
    for (const QComboBox* popup : window->findChildren<QComboBox*>())
        values.push_back(popup->currentIndex());
    return values;
}
