/*
 * Sets up the application object with its name and version, and builds the one menu bar on first
 * use through mnuMain_, held in a guarded pointer. The bar's constructor adds the File, Options
 * and Help menus in that order, and gives every item an object name. itemNamed later finds items
 * by that name, and the four File accessors at the end call it on every use. Opening any of the
 * three menus runs Event_EnableMenuItems first. Quit asks the main window, when it exists, before
 * it closes the windows and ends the event loop.
 */
#include "app/ZULConfig2x.h"

#include "ui/main_window/frmMain.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

ZULConfig2x::ZULConfig2x(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ZULConfig2x"));
    // With the header's constants this gives "3.4.6".
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion));
}

void ZULConfig2x::Event_EnableMenuItems()
{
    // mnuMain_ builds the bar if there is none, so this call may create it; the Load item is
    // enabled only when the lookup finds it.
    mnuMain::mnuMain_()->setEnabled(true);
    if (QAction* item = mnuLoadOrgan())
        item->setEnabled(true);
}

ZULConfig2x* App()
{
    // instance() is null before an application object exists, and qobject_cast then gives null
    // too.
    return qobject_cast<ZULConfig2x*>(QCoreApplication::instance());
}

namespace {
// A QPointer turns null when the bar is destroyed, so mnuMain_ then builds a new bar instead of
// handing out a dangling one.
QPointer<mnuMain> menuBarInstance;
}

mnuMain* mnuMain::mnuMain_()
{
    // Built without a parent; whoever adopts the bar owns it.
    if (!menuBarInstance)
        menuBarInstance = new mnuMain();
    return menuBarInstance;
}

mnuMain::mnuMain() : QMenuBar(nullptr)
{
    setObjectName(QStringLiteral("mnuMain"));
    // The order fixes the menus' order on the bar, and each step's addItem calls rely on the menu
    // just added being found by menuNamed.
    Untitled0();
    Untitled1();
    Untitled2();
}

// Only the bar's own menus are searched; with two menus of one name, the first on the bar wins.
QMenu* mnuMain::menuNamed(const QString& name) const
{
    for (QAction* a : actions())
        if (a->menu() && a->menu()->objectName() == name)
            return a->menu();
    return nullptr;
}

// Searches one level down, the items directly in each menu, in menu order; an item inside a
// submenu is not found.
QAction* mnuMain::itemNamed(const QString& name) const
{
    for (QAction* a : actions()) {
        if (!a->menu())
            continue;
        for (QAction* item : a->menu()->actions())
            if (item->objectName() == name)
                return item;
    }
    return nullptr;
}

void mnuMain::addItem(const QString& menuName, QAction* item, const QString& name,
                      const QString& caption, const QString& shortcut)
{
    // This is the name itemNamed and the File accessors look up.
    item->setObjectName(name);
    item->setEnabled(true);
    item->setText(caption);
    item->setVisible(true);
    // An empty shortcut text gives an empty key sequence, so the Options and Help items get no
    // shortcut.
    item->setShortcut(QKeySequence(shortcut));
    // menuName must name a menu already on the bar: menuNamed gives null for any other name.
    menuNamed(menuName)->addAction(item);
}

void mnuMain::Untitled0()
{
    QMenu* file = addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    connect(file, &QMenu::aboutToShow, [] { ZULConfig2x::Event_EnableMenuItems(); });
    // Must equal the object name set above, or addItem's lookup finds no menu.
    const QString menu = QStringLiteral("FileMenu");
    addItem(menu, new QAction(file), QStringLiteral("mnuLoadFile"), QStringLiteral("&Open Program Data File"),
            QStringLiteral("Ctrl+O"));
    addItem(menu, new QAction(file), QStringLiteral("mnuSave"), QStringLiteral("&Save Program Data File"),
            QStringLiteral("Ctrl+S"));
    addItem(menu, new QAction(file), QStringLiteral("mnuLoadOrgan"),
            QStringLiteral("&Load Program Data From ZUL"), QStringLiteral("Ctrl+L"));
    addItem(menu, new QAction(file), QStringLiteral("mnuWrite"), QStringLiteral("&Write Program Data to ZUL"),
            QStringLiteral("Ctrl+W"));
    auto* quit = new QAction(file);
    // With this role, Qt's macOS integration moves the item into the application menu.
    quit->setMenuRole(QAction::QuitRole);
    // Quitting closes the open windows first, so the main window's close
    // handling runs when it exists. A write under way is settled before any
    // window closes: keeping it must leave everything as it was.
    connect(quit, &QAction::triggered, [] {
        // Before the main window exists, as while the start-up choice window is up, quitting goes
        // ahead without asking.
        if (frmMain::isCreated() && !frmMain::frmMain_()->mayQuit())
            return;
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    addItem(menu, quit, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"));
}

void mnuMain::Untitled1()
{
    QMenu* options = addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    connect(options, &QMenu::aboutToShow, [] { ZULConfig2x::Event_EnableMenuItems(); });
    addItem(QStringLiteral("mnuOptions"), new QAction(options), QStringLiteral("mnuMidiSetup"),
            QStringLiteral("&MIDI I/O Setup"), QString());
}

void mnuMain::Untitled2()
{
    QMenu* help = addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    connect(help, &QMenu::aboutToShow, [] { ZULConfig2x::Event_EnableMenuItems(); });
    addItem(QStringLiteral("HelpMenu"), new QAction(help), QStringLiteral("mnuOnlineDocs"),
            QStringLiteral("&View Online Docs"), QString());
    addItem(QStringLiteral("HelpMenu"), new QAction(help), QStringLiteral("mnuHelpAbout"),
            QStringLiteral("&About Brambel ZULConfig"), QString());
}

// Each accessor gives null when no item of that name is on the bar.
QAction* mnuLoadFile() { return mnuMain::mnuMain_()->itemNamed(QStringLiteral("mnuLoadFile")); }
QAction* mnuSave() { return mnuMain::mnuMain_()->itemNamed(QStringLiteral("mnuSave")); }
QAction* mnuLoadOrgan() { return mnuMain::mnuMain_()->itemNamed(QStringLiteral("mnuLoadOrgan")); }
QAction* mnuWrite() { return mnuMain::mnuMain_()->itemNamed(QStringLiteral("mnuWrite")); }
