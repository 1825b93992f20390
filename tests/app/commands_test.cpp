// The toolbar and menu commands, the about box and the documentation page.

#include "app/ZULConfig2x.h"
#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "ui/main_window/frmMain.h"
#include "support/modal_answer.h"
#include "support/url_catcher.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace g = modMcuGlobals;

namespace {

frmMain* openMain()
{
    return zultest::openMainWindow();
}

struct ToolCase {
    const char* item;
    const char* menuItem;   // the menu item with the same effect
};

class ToolbarItem : public ::testing::TestWithParam<ToolCase> {};

// What a command left behind, to compare a toolbar click with its menu item.
QString effectOf(const std::function<void()>& command)
{
    // Each run starts from the same globals, an empty status text and an empty MIDI out queue, so
    // the returned line differs between runs only by what the command itself changed.
    g::MIDIinDevice = g::MIDIoutDevice = 1;
    g::midiSetup = true;
    g::heldKeyboards = 0;
    g::organOperation = 0;
    g::state = g::Idle;
    frmStatus::transferText(QString());
    // Rows are taken oldest first until none remain, so rows left by an earlier command cannot
    // carry over into the next comparison.
    while (frmChoice::frmChoice_()->midiOutQueue()->rowCount() > 0)
        frmChoice::frmChoice_()->midiOutQueue()->takeOldestRow();
    // Each command starts from the main window: a window shown again is
    // activated, as it is on a desktop, even where it was the last active one.
    frmMain::frmMain_()->activateWindow();
    QCoreApplication::processEvents();
    // Made before the command runs, so any modal window the command opens is answered, and its
    // name ends up in the modal= field.
    zultest::ModalAnswerer answerer;
    command();
    // An empty command gives the baseline line, with whatever the reset left in each field and
    // nothing in modal= or text=.
    return QStringLiteral("op=%1 state=%2 rows=%3 modal=%4 text=%5")
        .arg(g::organOperation)
        .arg(g::state)
        .arg(g::queryTransmitQueue())
        .arg(answerer.answered().join(','))
        .arg(frmStatus::statusText());
}

}  // namespace

// Both paths go through effectOf, so each starts from the same reset state and the two lines can
// be compared whole.
TEST_P(ToolbarItem, DoesWhatItsMenuItemDoes)
{
    const ToolCase& c = GetParam();
    frmMain* w = openMain();
    QAction* tool = w->tbrMain1()->findChild<QAction*>(QString::fromLatin1(c.item));
    ASSERT_NE(tool, nullptr);
    const QString byTool = effectOf([&] { tool->trigger(); });
    const QString byMenu = effectOf([&] { mnuMain::mnuMain_()->itemNamed(QString::fromLatin1(c.menuItem))->trigger(); });
    EXPECT_EQ(byTool.toStdString(), byMenu.toStdString());
    // Without this check, a toolbar item and a menu item that both did nothing would still pass as
    // equal.
    EXPECT_NE(byTool, effectOf([] {})) << "the command did nothing: " << byTool.toStdString();
}

// The test name comes from the toolbar item's name, for example
// Items/ToolbarItem.DoesWhatItsMenuItemDoes/tbrLoadOrgan.
INSTANTIATE_TEST_SUITE_P(Items, ToolbarItem,
                         ::testing::Values(ToolCase{"tbrLoadOrgan", "mnuLoadOrgan"},
                                           ToolCase{"tbrWriteOrgan", "mnuWrite"},
                                           ToolCase{"tbrMidiSetup", "mnuMidiSetup"}),
                         [](const auto& info) { return std::string(info.param.item); });

TEST(Toolbar, SeparatorsDoNothing)
{
    frmMain* w = openMain();
    const QString before = effectOf([] {});
    for (const char* name : {"ToolItem1", "ToolItem2"}) {
        QAction* separator = w->tbrMain1()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(separator, nullptr);
        // The separator goes straight to the toolbar's handler, as a click would, and must leave
        // the same line as an empty command.
        EXPECT_EQ(effectOf([&] { w->tbrMain1_Action(w->tbrMain1(), separator); }), before) << name;
    }
}

TEST(Commands, MidiSetUpShowsTheWindowForTheMainWindow)
{
    frmMain* w = openMain();
    // Cleared first, so the check below shows that this command set the parent to "frmMain".
    g::midiSetupParent.clear();
    zultest::ModalAnswerer answerer;
    EXPECT_TRUE(w->_mnuMidiSetup_Action());
    EXPECT_EQ(answerer.answered(), QStringList{"frmMIDISetup"});
    EXPECT_EQ(g::midiSetupParent, "frmMain");
}

TEST(AboutBox, NamesTheProgramItsMakerAndVersion)
{
    openMain();
    QString text, informative, title;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool defaultOk = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    // The callback records the box's properties, then clicks its default button so the modal call
    // can return. An ASSERT inside it leaves only the callback.
    zultest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        informative = box->informativeText();
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        defaultOk = box->defaultButton() && box->defaultButton()->text() == "OK";
        modality = box->windowModality();
        parent = box->parentWidget();
        box->defaultButton()->click();
    });
    const int before = g::state;
    EXPECT_TRUE(frmMain::frmMain_()->_mnuHelpAbout_Action());
    EXPECT_EQ(text, "ZULConfig2x by Brambel");
    // "Version 3.4.6\r" is 14 characters long, so mid(14) below is everything after the carriage
    // return, which must be present and on one line.
    EXPECT_TRUE(informative.startsWith(QStringLiteral("Version 3.4.6\r"))) << informative.toStdString();
    EXPECT_FALSE(informative.mid(14).isEmpty());
    EXPECT_FALSE(informative.mid(14).contains('\n'));
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, QStringList{"OK"});
    EXPECT_TRUE(defaultOk);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(g::state, before);
}

TEST(Documentation, OpensTheLocalPageInTheDesktopsBrowser)
{
    frmMain* w = openMain();
    // It records each URL the command asks to open. On success exactly one is recorded, and no
    // status window is created.
    zultest::UrlCatcher browser;
    const int state = g::state;
    EXPECT_TRUE(w->_mnuOnlineDocs_Action());
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl page = browser.opened.front();
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_TRUE(page.toLocalFile().endsWith("/help/index.html"));
    QFile file(page.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<title>ZULConfig: how to use the editor</title>"));
    EXPECT_EQ(g::state, state);
    EXPECT_FALSE(frmStatus::isCreated());
}

TEST(Documentation, WithoutABrowserTheStatusWindowNamesThePage)
{
    frmMain* w = openMain();
    QList<QUrl> asked;
    frmMain::openInBrowser = [&asked](const QUrl& url) {
        asked.append(url);
        return false;
    };
    const int state = g::state;
    EXPECT_TRUE(w->_mnuOnlineDocs_Action());
    frmMain::openInBrowser = QDesktopServices::openUrl;
    ASSERT_EQ(asked.size(), 1);
    // Absolute and in native separators, the form in which the status line names the page.
    const QString page = QDir::toNativeSeparators(QFileInfo(asked.front().toLocalFile()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_EQ(frmStatus::statusText(), "No browser could open the documentation. Its page is " + page);
    EXPECT_EQ(g::state, state);
}
