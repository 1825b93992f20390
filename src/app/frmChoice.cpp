/*
 * The start-up choice window: a frameless modal splash that first shows credits and the version,
 * then, after a timer, two green rounded rectangles and an Exit button. frmChoice_ creates and
 * shows a window when none exists, and the constructor records itself in instance_ before building
 * anything, so the accessor returns the new window. Pressing a rectangle hides the window, sets
 * txtAction to "New" or "Load" and shows the main window. Exit ends the event loop at once.
 */
#include "app/frmChoice.h"

#include "app/Pictures.h"
#include "app/ZULConfig2x.h"
#include "ui/main_window/frmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

namespace {

// The fill colour of both choice rectangles.
const QColor kWizardGreen(0xCC, 0xFF, 0x99);

// left and top are in root's coordinates even when parent is a rectangle: lblWizard is placed at
// 154,79 over its rectangle at 138,68.
QLabel* makeLabel(QWidget* parent, QWidget* root, const QString& name, int left, int top, int width,
                  int height, Qt::Alignment align, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignTop);
    label->setWordWrap(true);
    // The labels take no text interaction; presses on the choice labels pass through to their
    // rectangles.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    controls::placeInContent(label, root, left, top, width, height);
    return label;
}

RoundRectangle* makeChoiceShape(QWidget* parent, const QString& name, int left, int top)
{
    auto* shape = new RoundRectangle(parent);
    shape->setObjectName(name);
    shape->setFillColor(kWizardGreen);
    shape->setBorder(1, Qt::black);
    shape->setOval(8, 8);
    // Every choice rectangle is 223 by 55, in window coordinates.
    shape->setGeometry(left, top, 223, 55);
    shape->setCursor(Qt::PointingHandCursor);
    return shape;
}

}  // namespace

frmChoice* frmChoice::frmChoice_()
{
    // Only the constructor sets instance_, so after new it refers to the window just built.
    if (!instance_) {
        auto* w = new frmChoice();
        w->show();
    }
    return instance_;
}

bool frmChoice::isCreated()
{
    return !instance_.isNull();
}

frmChoice::frmChoice() : QDialog(nullptr)
{
    // Set first so that frmChoice_ can return the window it has just built.
    instance_ = this;
    setObjectName(QStringLiteral("frmChoice"));
    Layout();
    CreateControls();
    // "&Quit" is the one command that works before the main window exists.
    if (QAction* quit = mnuMain::mnuMain_()->itemNamed(QStringLiteral("FileQuit")))
        addAction(quit);
    // Must come after CreateControls: it hides, moves and fills the controls built there.
    Event_Open();
}

void frmChoice::Layout()
{
    backdrop_ = newsplash();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(QString());
    controls::setBackground(this, Qt::white);
    // midiOut and midiOutQueue are placed at y 299, below this 264-pixel height, so they lie
    // outside the visible window.
    setFixedSize(499, 264);
}

void frmChoice::CreateControls()
{
    CreateControls0();
}

void frmChoice::CreateControls0()
{
    midiOut_ = new Canvas(this);
    midiOut_->setObjectName(QStringLiteral("midiOut"));
    midiOut_->setGeometry(246, 299, 100, 24);
    midiOut_->setFocusPolicy(Qt::NoFocus);

    cmdExit_ = new BevelButton(this);
    cmdExit_->setObjectName(QStringLiteral("cmdExit"));
    cmdExit_->setFont(controls::systemFont());
    cmdExit_->setText(QStringLiteral("E&xit"));
    cmdExit_->setGeometry(211, 204, 76, 26);
    cmdExit_->setFocusPolicy(Qt::NoFocus);
    connect(cmdExit_, &QPushButton::clicked, this, &frmChoice::cmdExit_Action);

    midiOutQueue_ = new ListBox(this);
    midiOutQueue_->setObjectName(QStringLiteral("midiOutQueue"));
    midiOutQueue_->setFont(controls::systemFont());
    midiOutQueue_->setGeometry(34, 299, 108, 31);
    midiOutQueue_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    midiOutQueue_->setSelectionMode(QAbstractItemView::SingleSelection);

    shpWizard_ = makeChoiceShape(this, QStringLiteral("shpWizard"), 138, 68);
    connect(shpWizard_, &RoundRectangle::MouseDown, this, &frmChoice::shpWizard_MouseDown);
    // The label lies on its rectangle, so a press on the text reaches the rectangle.
    lblWizard_ = makeLabel(shpWizard_, this, QStringLiteral("lblWizard"), 154, 79, 192, 37, Qt::AlignHCenter,
                           controls::systemFont());
    lblWizard_->setText(QStringLiteral("Load Current Settings from the ZUL"));
    lblWizard_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Placed at x 532, beyond the 499-pixel width; Form_Load_event moves it to lblLoad's left
    // before showing it.
    lblCredits_ = makeLabel(this, this, QStringLiteral("lblCredits"), 532, 68, 326, 114, Qt::AlignLeft,
                            controls::verdanaFont(24, true));
    controls::setBackground(lblCredits_, Qt::white);

    lblCopyright_ = makeLabel(this, this, QStringLiteral("lblCopyright"), 538, 201, 326, 27, Qt::AlignLeft,
                              controls::verdanaFont(12, true));
    controls::setBackground(lblCopyright_, Qt::white);

    splashTimer_ = new QTimer(this);
    splashTimer_->setObjectName(QStringLiteral("splashTimer"));
    // The timer repeats; its interval of 1000 is replaced by 3000 in Form_Load_event before it
    // first starts.
    splashTimer_->setSingleShot(false);
    splashTimer_->setInterval(1000);
    connect(splashTimer_, &QTimer::timeout, this, &frmChoice::splashTimer_Action);

    shpLoad_ = makeChoiceShape(this, QStringLiteral("shpLoad"), 138, 135);
    connect(shpLoad_, &RoundRectangle::MouseDown, this, &frmChoice::shpLoad_MouseDown);
    lblLoad_ = makeLabel(shpLoad_, this, QStringLiteral("lblLoad"), 144, 145, 217, 34, Qt::AlignHCenter,
                         controls::systemFont());
    lblLoad_->setText(QStringLiteral("Open Previously Saved ZUL Configuration"));
    lblLoad_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmChoice::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The backdrop is drawn after the base painting, so it covers the white background; a null
    // pixmap leaves the plain white.
    if (!backdrop_.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, backdrop_);
    }
}

void frmChoice::closeEvent(QCloseEvent* event)
{
    // Every close request is accepted, with no check.
    event->accept();
}

void frmChoice::Event_Open()
{
    Form_Load_event();
}

void frmChoice::Form_Load_event()
{
    splashTimer_->stop();
    lblLoad_->hide();
    lblWizard_->hide();
    shpLoad_->hide();
    shpWizard_->hide();
    cmdExit_->hide();
    // lblLoad sits inside shpLoad, so its window position comes from contentPos: for example 144,
    // the left it was given at creation.
    const int left = controls::contentPos(lblLoad_, this).x();
    lblCredits_->move(left, lblCredits_->y());
    lblCopyright_->move(left, lblCopyright_->y());
    lblCredits_->setText(QStringLiteral("ZULConfig2x\nby Brambel\nVersion %1.%2.%3")
                             .arg(ZULConfig2x::MajorVersion)
                             .arg(ZULConfig2x::MinorVersion)
                             .arg(ZULConfig2x::BugVersion));
    lblCopyright_->setText(QStringLiteral("Configuration editor for the ZUL MIDI controller"));
    lblCredits_->show();
    lblCopyright_->show();
    // The first timeout, three seconds after opening, swaps the credits for the choices.
    splashTimer_->setInterval(3000);
    splashTimer_->start();
}

void frmChoice::splashTimer_Action()
{
    // The timer keeps running; later runs repeat these settings and change nothing.
    lblCredits_->hide();
    // The credits and the choices share one area, so the credits must go before the choices
    // appear.
    lblCopyright_->hide();
    lblLoad_->show();
    lblWizard_->show();
    shpLoad_->show();
    shpWizard_->show();
    cmdExit_->show();
}

void frmChoice::cmdExit_Action()
{
    cmdExit_Click_event();
}

void frmChoice::cmdExit_Click_event()
{
    // Before any choice, so the main window and its close handling never ran.
    QCoreApplication::exit(0);
}

bool frmChoice::shpWizard_MouseDown(std::int32_t, std::int32_t)
{
    lblWizard_Click_event();
    return false;
}

bool frmChoice::shpLoad_MouseDown(std::int32_t, std::int32_t)
{
    lblLoad_Click_event();
    return false;
}

void frmChoice::lblWizard_Click_event()
{
    // The window is hidden, not closed, so instance_ still refers to it.
    hide();
    // Set before the main window exists: its open handler reads it.
    txtAction = QStringLiteral("New");
    frmMain::frmMain_()->show();
}

void frmChoice::lblLoad_Click_event()
{
    hide();
    // The same steps as the other choice, with "Load" as the action.
    txtAction = QStringLiteral("Load");
    frmMain::frmMain_()->show();
}
