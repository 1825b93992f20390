// The main window's frame, fixed controls, menus and toolbar.

#include "app/Pictures.h"
#include "app/ZULConfig2x.h"
#include "ui/main_window/frmMain.h"
#include "support/modal_answer.h"
#include "support/url_catcher.h"
#include "app/window_test_helpers.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QWindow>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

// What a key press goes through before it reaches a widget: the shortcut map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

frmMain* mainWindow()
{
    return zultest::openMainWindow();
}

QWidget* control(const char* name)
{
    // Searches every descendant of the content widget by object name and returns nullptr if none
    // matches. The design-table test asserts against that null.
    return mainWindow()->content()->findChild<QWidget*>(QString::fromLatin1(name));
}

QRect placeOf(QWidget* w)
{
    // Combines the widget's content-area position with its own size, so whole rectangles compare
    // directly with the design tables.
    return QRect(controls::contentPos(w, mainWindow()->content()), w->size());
}

}  // namespace

TEST(MainWindowFrame, HasItsDesignSizeTitleAndFrame)
{
    frmMain* w = mainWindow();
    EXPECT_EQ(w->Width(), 855);
    EXPECT_EQ(w->Height(), 619);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZULConfig2x"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowType(), Qt::Window);
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Not resizable.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The white background is read from the content widget's palette, not the window's.
    EXPECT_EQ(w->content()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(w->menuBar(), mnuMain::mnuMain_());
}

TEST(MainWindowFrame, AccessorReturnsTheOneWindow)
{
    frmMain* w = mainWindow();
    EXPECT_EQ(frmMain::frmMain_(), w);
    EXPECT_TRUE(frmMain::isCreated());
}

TEST(MainWindowFrame, ContentAreaIsWhereTheControlsAre)
{
    frmMain* w = mainWindow();
    // The window is moved first so the check does not rely on its starting place.
    w->move(100, 50);
    const QPoint origin = w->content()->mapToGlobal(QPoint(0, 0));
    // Left and Top must equal the content widget's global origin. Its top can be no higher than
    // the window geometry's top.
    EXPECT_EQ(w->Left(), origin.x());
    EXPECT_EQ(w->Top(), origin.y());
    EXPECT_GE(w->Top(), w->geometry().top());
}

struct FixedControl {
    const char* name;
    QRect place;
    // These fields describe one entry of the design table: the control's object name, its
    // rectangle in content coordinates, the label text to check, and whether it is visible right
    // after opening.
    const char* text;   // nullptr: no text to check
    bool shown;         // when the window has opened
};

// The design table of the fixed controls.
const FixedControl kFixedControls[] = {
    {"shaInstructions", {202, 56, 536, 52}, nullptr, false},
    {"lblInstructions", {216, 66, 503, 32},
     "To start, choose File>Load to read the ZUL's configuration or choose File>Open to load a saved "
     "configuration file",
     true},
    {"lblLoadSource", {29, 587, 783, 20}, "Loaded from", false},
};

TEST(MainWindowFrame, FixedControlsFollowTheDesignTable)
{
    for (const FixedControl& c : kFixedControls) {
        SCOPED_TRACE(c.name);
        QWidget* w = control(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(placeOf(w), c.place);
        // Right after opening, lblInstructions is the only one of these shown. Its frame and the
        // load-source label start hidden.
        EXPECT_EQ(w->isVisible(), c.shown);
        if (c.text)
            EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), QString::fromLatin1(c.text));
    }
}

TEST(MainWindowFrame, InstructionTextIsBoldOnTheWhiteWindowWithoutItsFrame)
{
    frmMain* w = mainWindow();
    EXPECT_TRUE(w->lblInstructions()->font().bold());
    EXPECT_TRUE(w->lblInstructions()->wordWrap());
    EXPECT_FALSE(w->lblLoadSource()->font().bold());
    EXPECT_FALSE(w->lblLoadSource()->wordWrap());
    RoundRectangle* frame = w->shaInstructions();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->isEnabled());
    // The frame has 16x16 rounded corners, a 1-pixel black border and a white fill, and stays
    // hidden and disabled.
    EXPECT_EQ(frame->ovalWidth(), 16);
    EXPECT_EQ(frame->ovalHeight(), 16);
    EXPECT_EQ(frame->borderWidth(), 1);
    EXPECT_EQ(frame->borderColor(), QColor(Qt::black));
    EXPECT_EQ(frame->fillColor(), QColor(Qt::white));
    // The label shows although the frame behind it is hidden.
    EXPECT_NE(w->lblInstructions()->parentWidget(), frame);
}

TEST(MainWindowFrame, Timer1RepeatsEvery100ms)
{
    // The Running option is asked for so that the timer's active state can be checked here.
    QTimer* t = zultest::openMainWindow(zultest::Ticks::Running)->Timer1();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->objectName(), QStringLiteral("Timer1"));
    EXPECT_EQ(t->interval(), 100);
    EXPECT_FALSE(t->isSingleShot());
    EXPECT_TRUE(t->isActive());
}

TEST(MainWindowFrame, MakesEveryControlOnce)
{
    QWidget* content = mainWindow()->content();
    auto count = [&](const QString& prefix) {
        int n = 0;
        for (QWidget* w : content->findChildren<QWidget*>())
            if (w->objectName().startsWith(prefix + QLatin1Char('_')))
                ++n;
        return n;
    };
    EXPECT_EQ(count(QStringLiteral("recPistons")), 5);
    // There are 5 rows of 24 buttons, giving 120, and 5 rows of 20, giving 100.
    EXPECT_EQ(count(QStringLiteral("cmdPiston")), 120);
    EXPECT_EQ(count(QStringLiteral("recPistons20")), 5);
    EXPECT_EQ(count(QStringLiteral("cmdPiston20")), 100);
    EXPECT_EQ(count(QStringLiteral("picKeyboard")), 5);
    EXPECT_EQ(count(QStringLiteral("lblKeyboards")), 5);
}

struct MenuItem {
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut;
};

// Entries are listed in each menu's order. An item's expected index is the number of earlier
// entries for the same menu. An empty shortcut means the item has none.
const MenuItem kMenuItems[] = {
    {"FileMenu", "mnuLoadFile", "&Open Program Data File", "Ctrl+O"},
    {"FileMenu", "mnuSave", "&Save Program Data File", "Ctrl+S"},
    {"FileMenu", "mnuLoadOrgan", "&Load Program Data From ZUL", "Ctrl+L"},
    {"FileMenu", "mnuWrite", "&Write Program Data to ZUL", "Ctrl+W"},
    {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q"},
    {"mnuOptions", "mnuMidiSetup", "&MIDI I/O Setup", ""},
    {"HelpMenu", "mnuOnlineDocs", "&View Online Docs", ""},
    {"HelpMenu", "mnuHelpAbout", "&About Brambel ZULConfig", ""},
};

TEST(MainWindowMenus, MenusComeInOrderWithTheirCaptions)
{
    QMenuBar* bar = mainWindow()->menuBar();
    const QList<QAction*> top = bar->actions();
    // Exactly three top-level menus are expected, with File first.
    ASSERT_EQ(top.size(), 3);
    const char* names[] = {"FileMenu", "mnuOptions", "HelpMenu"};
    const char* captions[] = {"&File", "&Options", "&Help"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(top[i]->menu(), nullptr);
        EXPECT_EQ(top[i]->menu()->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(top[i]->text(), QString::fromLatin1(captions[i]));
    }
}

TEST(MainWindowMenus, ItemsHaveTheirCaptionsShortcutsAndOrder)
{
    mnuMain* bar = mnuMain::mnuMain_();
    QMap<QString, int> position;
    for (const MenuItem& m : kMenuItems) {
        SCOPED_TRACE(m.name);
        QMenu* menu = bar->menuNamed(QString::fromLatin1(m.menu));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        // position counts entries seen so far per menu. That gives this item's expected index and,
        // after the loop, the expected size of each menu.
        const int at = position[QString::fromLatin1(m.menu)]++;
        ASSERT_LT(at, items.size());
        QAction* item = items[at];
        EXPECT_EQ(item->objectName(), QString::fromLatin1(m.name));
        EXPECT_EQ(item->text(), QString::fromLatin1(m.caption));
        // An empty string gives an empty QKeySequence, so items listed without a shortcut must
        // have none.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(m.shortcut)));
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
        EXPECT_FALSE(item->isSeparator());
        EXPECT_EQ(bar->itemNamed(QString::fromLatin1(m.name)), item);
    }
    // No menu may hold more actions than are listed, so an extra item or separator fails here.
    for (auto it = position.begin(); it != position.end(); ++it)
        EXPECT_EQ(bar->menuNamed(it.key())->actions().size(), it.value()) << qPrintable(it.key());
}

TEST(MainWindowMenus, ShortcutsRunTheirItemsAndKeepTheWindowOpen)
{
    frmMain* w = mainWindow();
    // Window shortcuts only fire for the active window, so it is activated and the test stops if
    // it is not.
    QApplication::setActiveWindow(w);
    ASSERT_EQ(QApplication::activeWindow(), w);
    mnuMain* bar = mnuMain::mnuMain_();
    zultest::ModalAnswerer answerer;
    for (const MenuItem& m : kMenuItems) {
        // Quitting is the platform's own and ends the run.
        if (!*m.shortcut || QLatin1String(m.name) == QLatin1String("FileQuit"))
            continue;
        SCOPED_TRACE(m.name);
        // A window that an earlier command opened and closed took the focus away.
        w->activateWindow();
        // Waits up to 2000 ms for the window to hold the focus again before sending the next key.
        testhelp::waitUntil([w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000);
        int ran = 0;
        QAction* item = bar->itemNamed(QString::fromLatin1(m.name));
        // The counter sees only this item's triggers. The connection is removed right after the
        // key, so later items do not touch it.
        const auto connection = QObject::connect(item, &QAction::triggered, [&] { ++ran; });
        const QKeyCombination key = QKeySequence(QString::fromLatin1(m.shortcut))[0];
        // Only the first key combination of the shortcut is sent. The call must report the key as
        // taken, and the item must run exactly once.
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(w, 0, key.key(), key.keyboardModifiers(), QString(), false, 1));
        QObject::disconnect(connection);
        EXPECT_EQ(ran, 1);
        // "Ctrl+W" writes to the controller; it does not close the window.
        EXPECT_TRUE(w->isVisible());
    }
}

TEST(MainWindowMenus, AccessorsFindTheirItems)
{
    frmMain* w = mainWindow();
    mnuMain* bar = mnuMain::mnuMain_();
    EXPECT_EQ(w->mnuLoadFile(), bar->itemNamed(QStringLiteral("mnuLoadFile")));
    EXPECT_EQ(w->mnuSave(), bar->itemNamed(QStringLiteral("mnuSave")));
    EXPECT_EQ(w->mnuLoadOrgan(), bar->itemNamed(QStringLiteral("mnuLoadOrgan")));
    EXPECT_EQ(w->mnuWrite(), bar->itemNamed(QStringLiteral("mnuWrite")));
    EXPECT_EQ(w->mnuMidiSetup(), bar->itemNamed(QStringLiteral("mnuMidiSetup")));
    EXPECT_EQ(w->mnuHelpAbout(), bar->itemNamed(QStringLiteral("mnuHelpAbout")));
    EXPECT_EQ(w->mnuOnlineDocs(), bar->itemNamed(QStringLiteral("mnuOnlineDocs")));
    // FileQuit is checked by its QuitRole rather than by name lookup through the menu bar.
    EXPECT_EQ(w->FileQuit()->menuRole(), QAction::QuitRole);
    EXPECT_EQ(w->FileMenu()->objectName(), QStringLiteral("FileMenu"));
    EXPECT_EQ(w->mnuOptions()->objectName(), QStringLiteral("mnuOptions"));
    EXPECT_EQ(w->HelpMenu()->objectName(), QStringLiteral("HelpMenu"));
    // The application-level accessors reach the same items.
    EXPECT_EQ(mnuLoadFile(), w->mnuLoadFile());
    EXPECT_EQ(mnuSave(), w->mnuSave());
    EXPECT_EQ(mnuLoadOrgan(), w->mnuLoadOrgan());
    EXPECT_EQ(mnuWrite(), w->mnuWrite());
}

TEST(MainWindowMenus, MenuUpdateKeepsItemsEnabled)
{
    mainWindow();
    // The item is disabled first, so the test shows the update turns it back on rather than merely
    // leaving it alone.
    mnuLoadOrgan()->setEnabled(false);
    ZULConfig2x::Event_EnableMenuItems();
    EXPECT_TRUE(mnuLoadOrgan()->isEnabled());
    EXPECT_TRUE(mnuMain::mnuMain_()->isEnabled());
}

TEST(MainWindowMenus, EveryMenuHandlerAnswersHandled)
{
    frmMain* w = mainWindow();
    zultest::ModalAnswerer answerer;
    // The documentation page is answered here rather than by a browser.
    zultest::UrlCatcher catcher;
    // Each handler is called directly, not through its action, and must report the event as
    // handled.
    EXPECT_TRUE(w->_mnuLoadOrgan_Action());
    EXPECT_TRUE(w->_mnuLoadFile_Action());
    EXPECT_TRUE(w->_mnuSave_Action());
    EXPECT_TRUE(w->_mnuWrite_Action());
    EXPECT_TRUE(w->_mnuMidiSetup_Action());
    EXPECT_TRUE(w->_mnuHelpAbout_Action());
    EXPECT_TRUE(w->_mnuOnlineDocs_Action());
}

struct ToolItem {
    const char* name;
    bool separator;
    const char* caption;
    QPixmap (*icon)();   // nullptr: none
};

// Separators carry the caption Untitled and no icon. The icon entries are the picture functions,
// called later to get the expected pixmap.
const ToolItem kToolItems[] = {
    {"tbrLoadFIle", false, "Open File", documentopen},
    {"tbrSaveFile", false, "Save File", mediafloppy},
    {"ToolItem1", true, "Untitled", nullptr},
    {"tbrLoadOrgan", false, "Load from ZUL", systemsearch},
    {"tbrWriteOrgan", false, "Write to ZUL", viewrefresh},
    {"ToolItem2", true, "Untitled", nullptr},
    {"tbrMidiSetup", false, "MIDI Setup", preferencessystem},
};

TEST(MainWindowToolbar, SevenItemsInOrderWithCaptionsAndIcons)
{
    tbrMain* bar = mainWindow()->tbrMain1();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> items = bar->actions();
    ASSERT_EQ(items.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const ToolItem& t = kToolItems[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(t.name));
        EXPECT_EQ(items[i]->isSeparator(), t.separator);
        EXPECT_EQ(items[i]->text(), QString::fromLatin1(t.caption));
        EXPECT_TRUE(items[i]->isEnabled());
        // The pictures lie beside the test program, as beside the editor.
        if (!t.icon) {
            EXPECT_TRUE(items[i]->icon().isNull());
            continue;
        }
        const QPixmap picture = t.icon();
        ASSERT_FALSE(picture.isNull());
        // The icon is compared pixel by pixel at the picture's own size. Both sides are converted
        // to ARGB32 first, so only the pixels count and not the stored format.
        EXPECT_EQ(items[i]->icon().pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture.toImage().convertToFormat(QImage::Format_ARGB32));
    }
    // The toolbar's named members must be the same actions, in the same order, as its action list.
    EXPECT_EQ(bar->tbrLoadFIle, items[0]);
    EXPECT_EQ(bar->tbrSaveFile, items[1]);
    EXPECT_EQ(bar->ToolItem1, items[2]);
    EXPECT_EQ(bar->tbrLoadOrgan, items[3]);
    EXPECT_EQ(bar->tbrWriteOrgan, items[4]);
    EXPECT_EQ(bar->ToolItem2, items[5]);
    EXPECT_EQ(bar->tbrMidiSetup, items[6]);
}

TEST(MainWindowToolbar, StandsAtTheTopOfTheContent)
{
    tbrMain* bar = mainWindow()->tbrMain1();
    EXPECT_EQ(bar->objectName(), QStringLiteral("tbrMain1"));
    const QRect r = placeOf(bar);
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_EQ(r.height(), 44);
    // Wide enough for its items; the first control below it starts at top 56.
    EXPECT_GE(r.width(), 84);
    EXPECT_TRUE(bar->isVisible());
}

TEST(MainWindowToolbar, IconsAreMaskedToTheirShape)
{
    // The icon is rendered at 24x24 and checked for an alpha channel before any pixel is read.
    const QImage icon = mainWindow()->tbrMain1()->tbrMidiSetup->icon().pixmap(24, 24).toImage();
    ASSERT_FALSE(icon.isNull());
    ASSERT_TRUE(icon.hasAlphaChannel());
    // The corner pixel must be fully transparent and a pixel just left of the centre fully opaque,
    // so the icon is cut to its shape rather than drawn on a filled square.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2 - 4, icon.height() / 2)), 255);
}
