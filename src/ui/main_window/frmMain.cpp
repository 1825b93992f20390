/*
 * Builds the main window and its toolbar. The toolbar's seven items, two of them separators, hide
 * their tooltips through an event filter. frmMain is a single window created on first access: its
 * constructor registers it, lays out a fixed 855 by 619 white content area and a menu bar, and
 * then makes the keyboards, pistons, labels, toolbar and a 100 ms timer in one fixed order. After
 * that it connects the menu items, shows itself and runs its Open step. The menu accessors look up
 * menus and items in the menu bar by object name on every call.
 */
#include "ui/main_window/frmMain.h"

#include "app/Pictures.h"
#include "app/ZULConfig2x.h"
#include "app/frmStatus.h"
#include "app/frmVersion.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "ui/main_window/keyboard_rows.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMenu>

tbrMain::tbrMain(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbrMain1"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrLoadFIle = addItem(QStringLiteral("tbrLoadFIle"), false, QStringLiteral("Open File"), documentopen());
    tbrSaveFile = addItem(QStringLiteral("tbrSaveFile"), false, QStringLiteral("Save File"), mediafloppy());
    ToolItem1 = addItem(QStringLiteral("ToolItem1"), true, QStringLiteral("Untitled"), QPixmap());
    tbrLoadOrgan = addItem(QStringLiteral("tbrLoadOrgan"), false, QStringLiteral("Load from ZUL"), systemsearch());
    tbrWriteOrgan = addItem(QStringLiteral("tbrWriteOrgan"), false, QStringLiteral("Write to ZUL"), viewrefresh());
    ToolItem2 = addItem(QStringLiteral("ToolItem2"), true, QStringLiteral("Untitled"), QPixmap());
    tbrMidiSetup =
        addItem(QStringLiteral("tbrMidiSetup"), false, QStringLiteral("MIDI Setup"), preferencessystem());
    // Only widgets that exist at this point get the filter, so an item added later would still
    // show its tooltip.
    for (QAction* item : actions())
        if (QWidget* button = widgetForAction(item))
            button->installEventFilter(this);
}

// Drops every tooltip event from the watched buttons, so none of them shows a tooltip; all other
// events go on to QToolBar.
bool tbrMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

// Separators never get an icon, and an empty pixmap leaves an item without one. The new action is
// returned so that the caller can keep it and compare it in the trigger handler.
QAction* tbrMain::addItem(const QString& name, bool separator, const QString& caption, const QPixmap& icon)
{
    auto* item = new QAction(this);
    item->setObjectName(name);
    item->setSeparator(separator);
    item->setEnabled(true);
    item->setText(caption);
    if (!separator && !icon.isNull())
        item->setIcon(QIcon(icon));
    addAction(item);
    return item;
}

frmMain* frmMain::frmMain_()
{
    // The constructor already shows the window and runs Event_Open, so this block only adds the
    // re-show and the followMainWindow calls. Since instance_ is a QPointer, it becomes null once
    // the window is destroyed, and the next call then creates a fresh window.
    if (!instance_) {
        auto* w = new frmMain();
        w->show();
        // Status and version windows made before the main window stay above it too.
        if (frmStatus::isCreated())
            frmStatus::frmStatus_()->followMainWindow();
        if (frmVersion::isCreated())
            frmVersion::frmVersion_()->followMainWindow();
    }
    return instance_;
}

// False before first access and after the window is destroyed; never creates it.
bool frmMain::isCreated()
{
    return !instance_.isNull();
}

frmMain::frmMain() : QMainWindow(nullptr)
{
    // Reached through the accessor already while its controls are made and
    // while it opens.
    instance_ = this;
    setObjectName(QStringLiteral("frmMain"));
    // Layout must come first: it makes content_, which the controls are parented to, and it sets
    // the menu bar that AddMenuHandlers looks items up in.
    Layout();
    CreateControls();
    AddMenuHandlers();
    // Quitting by any path closes the main window's business first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmMain::Event_Close);
    // Shown before the chosen operation starts, so that a window it opens
    // (the MIDI set-up, a file dialog) has the main window to stand over.
    show();
    Event_Open();
}

// These are the content area's position and size on screen, so they exclude the frame and the menu
// bar. The size is always 855 by 619.
std::int32_t frmMain::Left() const { return content_->mapToGlobal(QPoint(0, 0)).x(); }
std::int32_t frmMain::Top() const { return content_->mapToGlobal(QPoint(0, 0)).y(); }
std::int32_t frmMain::Width() const { return content_->width(); }
std::int32_t frmMain::Height() const { return content_->height(); }

void frmMain::Layout()
{
    setMenuBar(mnuMain::mnuMain_());
    menuBar()->setVisible(true);
    // Only the minimize and close buttons are requested; there is no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ZULConfig2x"));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("frmMainContent"));
    controls::setBackground(content_, Qt::white);
    content_->setFixedSize(855, 619);
    setCentralWidget(content_);
    // Not resizable: the window keeps the size of its menu bar and content.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::CreateControls()
{
    CreateControls0();
    CreateControls1();
    CreateControls2();
    CreateControls3();
    CreateControls4();
    CreateControls5();
    CreateControls6();
    CreateControls7();
    CreateControls8();
}

// The controls are made in one fixed order, which is also their stacking order.
void frmMain::CreateControls0()
{
    // The first piston call receives 4; the second receives a range of indices.
    makeRecPistons(4);
    makeCmdPistons(96, 119);
    makeTimer1();
    makeLblKeyboards(4);
    makePicKeyboard(4);
    // Made just before the instruction label, so the label, which is a sibling, stacks above this
    // frame.
    makeShaInstructions();
    makeLblInstructions();
}

void frmMain::CreateControls1()
{
    makeLblKeyboards(2);
    makePicKeyboard(2);
    makeRecPistons(2);
    makeCmdPistons(48, 71);
    makeLblKeyboards(1);
    makePicKeyboard(1);
    makeCmdPiston20(1);
}

void frmMain::CreateControls2()
{
    makeCmdPistons20(2, 19);
    makeRecPistons(1);
    makeCmdPistons(25, 35);
}

void frmMain::CreateControls3()
{
    makeCmdPiston(24);
    makeCmdPistons(36, 47);
    makeLblKeyboards(0);
    makePicKeyboard(0);
    makeRecPistons(0);
    makeCmdPistons(1, 11);
    makeCmdPiston(13);
    makeCmdPiston(14);
    makeCmdPiston(18);
}

void frmMain::CreateControls4()
{
    makeCmdPiston(0);
    makeCmdPiston(12);
    makeCmdPistons(15, 17);
    makeCmdPistons(19, 23);
    makeLblKeyboards(3);
    makePicKeyboard(3);
    makeRecPistons(3);
    makeCmdPistons(73, 83);
    makeCmdPistons(85, 90);
}

void frmMain::CreateControls5()
{
    makeCmdPiston(72);
    makeCmdPiston(84);
    makeCmdPistons(91, 95);
    makeTbrMain1();
    makeLblLoadSource();
    makeRecPistons20(0);
    makeCmdPiston20(0);
    makeRecPistons20(1);
    makeCmdPistons20(20, 37);
}

void frmMain::CreateControls6()
{
    makeCmdPistons20(38, 39);
    makeRecPistons20(2);
    makeCmdPistons20(40, 59);
    makeRecPistons20(3);
    makeCmdPistons20(80, 85);
}

void frmMain::CreateControls7()
{
    makeCmdPistons20(86, 99);
    makeCmdPistons20(79, 64);
}

void frmMain::CreateControls8()
{
    makeCmdPistons20(63, 60);
    makeRecPistons20(4);
}

void frmMain::makeTimer1()
{
    // Started as soon as it is made, so its ticks begin during construction, before Event_Open
    // runs.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(false);
    timer1_->setInterval(100);
    // Every pause and pace of a transfer is counted in its ticks; a coarse
    // timer may stretch each of them by a twentieth.
    timer1_->setTimerType(Qt::PreciseTimer);
    connect(timer1_, &QTimer::timeout, this, &frmMain::Timer1_Action);
    timer1_->start();
}

void frmMain::makeShaInstructions()
{
    shaInstructions_ = new RoundRectangle(content_);
    shaInstructions_->setObjectName(QStringLiteral("shaInstructions"));
    shaInstructions_->setGeometry(202, 56, 536, 52);
    shaInstructions_->setOval(16, 16);
    shaInstructions_->setBorder(1, Qt::black);
    shaInstructions_->setFillColor(Qt::white);
    // Starts hidden and disabled; its label is shown on its own.
    shaInstructions_->setVisible(false);
    shaInstructions_->setEnabled(false);
}

void frmMain::makeLblInstructions()
{
    // Lies within the frame but stays shown while the frame is hidden, so it
    // is the frame's sibling here rather than its child.
    lblInstructions_ = new QLabel(content_);
    lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions_->setFont(controls::systemFont(true));
    lblInstructions_->setText(QStringLiteral("To start, choose File>Load to read the ZUL's configuration or choose "
                                             "File>Open to load a saved configuration file"));
    lblInstructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstructions_->setWordWrap(true);
    lblInstructions_->setTextInteractionFlags(Qt::NoTextInteraction);
    controls::setBackground(lblInstructions_, Qt::white);
    QPalette pal = lblInstructions_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    lblInstructions_->setPalette(pal);
    // Sits inside the frame (x 202 to 738, y 56 to 108), inset by 14 pixels on the left and 10 on
    // top, and spans x 216 to 719 and y 66 to 98.
    lblInstructions_->setGeometry(216, 66, 503, 32);
    lblInstructions_->setVisible(true);
}

void frmMain::makeTbrMain1()
{
    tbrMain1_ = new tbrMain(content_);
    // Spans the window's width so that all seven items with their captions
    // fit; its place and height are those of the design.
    tbrMain1_->setGeometry(0, 0, qMax(84, content_->width()), 44);
    tbrMain1_->setVisible(true);
    tbrMain1_->setEnabled(true);
    // Each triggered item is passed on together with its toolbar, so a single handler can tell the
    // items apart.
    connect(tbrMain1_, &QToolBar::actionTriggered, this, [this](QAction* item) { tbrMain1_Action(tbrMain1_, item); });
}

void frmMain::makeLblLoadSource()
{
    lblLoadSource_ = new QLabel(content_);
    lblLoadSource_->setObjectName(QStringLiteral("lblLoadSource"));
    lblLoadSource_->setFont(controls::systemFont());
    lblLoadSource_->setText(QStringLiteral("Loaded from"));
    lblLoadSource_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLoadSource_->setWordWrap(false);
    lblLoadSource_->setTextInteractionFlags(Qt::NoTextInteraction);
    controls::setBackground(lblLoadSource_, Qt::white);
    QPalette pal = lblLoadSource_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    lblLoadSource_->setPalette(pal);
    lblLoadSource_->setGeometry(29, 587, 783, 20);
    // Starts hidden, along the bottom of the content area (y 587 to 607 of 619).
    lblLoadSource_->setVisible(false);
}

namespace {
// The menu bar here is the one Layout installed. The cast fails, giving null, for any other type
// of bar.
mnuMain* barOf(const frmMain* w)
{
    return qobject_cast<mnuMain*>(w->menuBar());
}
}  // namespace

QMenu* frmMain::HelpMenu() const { return barOf(this)->menuNamed(QStringLiteral("HelpMenu")); }
QAction* frmMain::mnuHelpAbout() const { return barOf(this)->itemNamed(QStringLiteral("mnuHelpAbout")); }
QAction* frmMain::mnuOnlineDocs() const { return barOf(this)->itemNamed(QStringLiteral("mnuOnlineDocs")); }
QMenu* frmMain::mnuOptions() const { return barOf(this)->menuNamed(QStringLiteral("mnuOptions")); }
QAction* frmMain::mnuMidiSetup() const { return barOf(this)->itemNamed(QStringLiteral("mnuMidiSetup")); }
QMenu* frmMain::FileMenu() const { return barOf(this)->menuNamed(QStringLiteral("FileMenu")); }
QAction* frmMain::FileQuit() const { return barOf(this)->itemNamed(QStringLiteral("FileQuit")); }
QAction* frmMain::mnuWrite() const { return barOf(this)->itemNamed(QStringLiteral("mnuWrite")); }
QAction* frmMain::mnuLoadOrgan() const { return barOf(this)->itemNamed(QStringLiteral("mnuLoadOrgan")); }
QAction* frmMain::mnuSave() const { return barOf(this)->itemNamed(QStringLiteral("mnuSave")); }
QAction* frmMain::mnuLoadFile() const { return barOf(this)->itemNamed(QStringLiteral("mnuLoadFile")); }

void frmMain::AddMenuHandlers()
{
    // Each item is found by object name at connect time; an item added to the bar later gets no
    // handler from here.
    connect(mnuLoadOrgan(), &QAction::triggered, this, &frmMain::_mnuLoadOrgan_Action);
    connect(mnuLoadFile(), &QAction::triggered, this, &frmMain::_mnuLoadFile_Action);
    connect(mnuSave(), &QAction::triggered, this, &frmMain::_mnuSave_Action);
    connect(mnuWrite(), &QAction::triggered, this, &frmMain::_mnuWrite_Action);
    connect(mnuMidiSetup(), &QAction::triggered, this, &frmMain::_mnuMidiSetup_Action);
    connect(mnuHelpAbout(), &QAction::triggered, this, &frmMain::_mnuHelpAbout_Action);
    connect(mnuOnlineDocs(), &QAction::triggered, this, &frmMain::_mnuOnlineDocs_Action);
}

