// The commands of the menu bar and the toolbar, the about box and the
// documentation page.

#include "app/Pictures.h"
#include "app/ZULConfig2x.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "ui/main_window/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

// Each menu handler runs the same command as the matching toolbar item and returns true whatever
// the command's outcome.
bool frmMain::_mnuLoadOrgan_Action()
{
    loadOrgan();
    return true;
}

bool frmMain::_mnuLoadFile_Action()
{
    loadFile();
    return true;
}

bool frmMain::_mnuSave_Action()
{
    saveFile();
    return true;
}

bool frmMain::_mnuWrite_Action()
{
    modMcuGlobals::writeChanges();
    return true;
}

bool frmMain::_mnuMidiSetup_Action()
{
    midiSetup();
    return true;
}

// The item's object name picks the command, and it must match a toolbar item's name exactly as
// spelled; a null item or an unknown name does nothing.
void frmMain::tbrMain1_Action(tbrMain*, QAction* item)
{
    if (!item)
        return;
    const QString name = item->objectName();
    if (name == QLatin1String("tbrLoadFIle"))
        loadFile();
    else if (name == QLatin1String("tbrLoadOrgan"))
        loadOrgan();
    else if (name == QLatin1String("tbrSaveFile"))
        saveFile();
    else if (name == QLatin1String("tbrWriteOrgan"))
        modMcuGlobals::writeChanges();
    else if (name == QLatin1String("tbrMidiSetup"))
        midiSetup();
}

// The box has no parent and is application modal; the caller owns it and must delete it.
QMessageBox* frmMain::makeAboutBox()
{
    auto* box = new QMessageBox(nullptr);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(QString());
    box->setText(QStringLiteral("ZULConfig2x by Brambel"));
    // The version ends in a CR, giving for example "Version 3.4.6\r" followed at once by the
    // description.
    box->setInformativeText(QStringLiteral("Version %1.%2.%3\r")
                                .arg(ZULConfig2x::MajorVersion)
                                .arg(ZULConfig2x::MinorVersion)
                                .arg(ZULConfig2x::BugVersion) +
                            QStringLiteral("Configuration editor for the ZUL organ MIDI controller."));
    // The one OK button is both the default and the Escape button, so Enter and Escape both close
    // the box.
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

bool frmMain::_mnuHelpAbout_Action()
{
    QMessageBox* box = makeAboutBox();
    // exec blocks until the box is dismissed; the box is deleted right after, so every call builds
    // a new one.
    box->exec();
    delete box;
    return true;
}

// Empty when there is no resource folder or the page is not a regular file; callers take empty to
// mean there is nothing to open.
QString frmMain::documentationPage()
{
    const QString folder = Pictures::resourceFolder();
    if (folder.isEmpty())
        return QString();
    const QString page = folder + QStringLiteral("/help/index.html");
    return QFileInfo(page).isFile() ? page : QString();
}

bool frmMain::_mnuOnlineDocs_Action()
{
    const QString page = documentationPage();
    // A missing page returns quietly with no message; only a browser that fails to open an
    // existing page is reported.
    if (page.isEmpty() || openInBrowser(QUrl::fromLocalFile(page)))
        return true;
    // The desktop tells only its error output; with the page's place the
    // user can still open it by hand.
    frmStatus::newCommand();
    frmStatus::commandFailure(frmStatus::Title::Documentation,
                           QStringLiteral("No browser could open the documentation. Its page is %1")
                               .arg(QDir::toNativeSeparators(QFileInfo(page).absoluteFilePath())),
                           modMcuGlobals::transferRunning());
    return true;
}
