// The keyboard settings window's frame, its life (open, activation, hiding)
// and the switching of its panes.

#include "ui/keyboard_settings/frmMIDIChannels.h"

#include "app/frmVersion.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/design.h"
#include "ui/main_window/frmMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

using keyboardSettings::arrayName;

frmMIDIChannels* frmMIDIChannels::frmMIDIChannels_()
{
    if (!instance_) {
        // Made hidden: its first load waits for its first showing, when the
        // keyboard to edit has been chosen.
        auto* w = new frmMIDIChannels();
        w->Event_Open();
    }
    return instance_;
}

bool frmMIDIChannels::isCreated()
{
    return !instance_.isNull();
}

Reload frmMIDIChannels::reloadIfShown()
{
    if (!instance_ || !instance_->isVisible())
        return Reload::NotShown;
    const std::int32_t k = modMcuGlobals::currentDivision;
    if (k < 0 || k >= modMcuGlobals::heldKeyboards) {
        instance_->CancelButton_Action();
        return Reload::Closed;
    }
    instance_->loadPending_ = false;
    instance_->loadFromModel();
    return Reload::Reloaded;
}

bool frmMIDIChannels::holdsUnsavedChanges()
{
    return instance_ && instance_->isVisible() && settingsReload::editableValues(instance_) != instance_->loaded_;
}

frmMIDIChannels::frmMIDIChannels() : QDialog(nullptr)
{
    instance_ = this;
    Layout();
    CreateControls();
}

void frmMIDIChannels::Layout()
{
    setObjectName(QStringLiteral("frmMIDIChannels"));
    setWindowTitle(QString());
    // A floating window without close, minimise, maximise or full-screen button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kWidth, kHeight);
    controls::setBackground(this, QColor(0x85, 0xBF, 0xFF));
    setModal(false);
}

void frmMIDIChannels::CreateControls()
{
    CreateControls0();
    CreateControls1();
    CreateControls2();
    CreateControls3();
    CreateControls4();
    CreateControls5();
}

// The controls are made in one fixed order: it is their stacking order and
// their keyboard focus order.
void frmMIDIChannels::CreateControls0()
{
    makeLblMIDIChannels();
    makeOKButton();
    makeCancelButton();
    makeShaChannels(1);
    makeGeneralPane();
    makeShaChannels(0);
    makeCboTransposeInput(0);
    makeCboTransposeInput(1);
    makeLblInstructions11();
    makeChkVelocity(0);
}

void frmMIDIChannels::CreateControls1()
{
    makeChkVelocity(1);
    makeCboVelocity(0);
    makeCboVelocity(1);
    makeCboAnalogInput(0);
    makeCboMidiController(0);
    makeCboMidiController(1);
    makeCboAnalogInput(1);
    for (int row = 2; row <= 5; ++row)
        makeRowColumns(row, "MAVOT");
    makeRowColumns(6, "MAV");
}

void frmMIDIChannels::CreateControls2()
{
    makeRowColumns(6, "OT");
    for (int row = 7; row <= 10; ++row)
        makeRowColumns(row, "MAVOT");
    makeRowColumns(11, "OAVMT");
    makeRowColumns(12, "OAV");
}

void frmMIDIChannels::CreateControls3()
{
    makeRowColumns(12, "MT");
    for (int row = 13; row <= 15; ++row)
        makeRowColumns(row, "OAVMT");
    makeLblInstructions1();
    for (int row = 0; row <= 11; ++row)
        makeChkChannel(row);
}

void frmMIDIChannels::CreateControls4()
{
    for (int row = 12; row < kRows; ++row)
        makeChkChannel(row);
    for (int row = 0; row < kRows; ++row)
        makeChkVelocityOff(row);
    makeTabMidiChannels(0);
    makeTabMidiChannels(1);
    makeShaChannels(2);
    makeSpecialPaneUpToGroupBox5();
}

void frmMIDIChannels::CreateControls5()
{
    makeSpecialPaneRest();
    makeTabMidiChannels(2);
}

void frmMIDIChannels::makeLblMIDIChannels()
{
    lblMIDIChannels_ = keyboardSettings::makeLabel(this, this, QStringLiteral("lblMIDIChannels"), QRect(36, 7, 206, 16),
                                                   0, QStringLiteral("Manual #?"), true, true);
    // The only text in the window that is not in the system font.
    QFont font = controls::verdanaFont(13, true);
    font.setUnderline(true);
    lblMIDIChannels_->setFont(font);
}

namespace {

// A momentary bevel button that never takes the focus, so it can never
// become the window's default button.
BevelButton* makeBevelButton(QWidget* window, const QString& name, const QRect& at, const QString& caption,
                             bool bold)
{
    auto* b = new BevelButton(window);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setFont(controls::systemFont(bold));
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    b->setPalette(pal);
    return b;
}

}  // namespace

void frmMIDIChannels::makeOKButton()
{
    OKButton_ = makeBevelButton(this, QStringLiteral("OKButton"), QRect(217, 543, 76, 26), QStringLiteral("Save"),
                                false);
    connect(OKButton_, &QPushButton::clicked, this, [this] { OKButton_Action(); });
}

void frmMIDIChannels::makeCancelButton()
{
    CancelButton_ = makeBevelButton(this, QStringLiteral("CancelButton"), QRect(305, 543, 76, 26),
                                    QStringLiteral("Cancel"), false);
    connect(CancelButton_, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
}

void frmMIDIChannels::makeShaChannels(int index)
{
    // Designed side by side; the window's Open step stacks them.
    static constexpr int kLeft[3] = {36, 590, 1144};
    auto* pane = new RoundRectangle(this);
    pane->setObjectName(arrayName("shaChannels", index));
    pane->setGeometry(kLeft[index], 59, 542, 472);
    pane->setOval(0, 0);
    pane->setBorder(1, Qt::black);
    pane->setFillColor(QColor(0xCC, 0xFF, 0x99));
    shaChannels_[static_cast<std::size_t>(index)] = pane;
}

void frmMIDIChannels::makeTabMidiChannels(int index)
{
    static const char* const kCaptions[3] = {"MIDI Channel Settings", "General Settings", "Special Settings"};
    static constexpr int kLeft[3] = {36, 217, 399};
    BevelButton* tab = makeBevelButton(this, arrayName("tabMidiChannels", index), QRect(kLeft[index], 41, 179, 19),
                                       QLatin1String(kCaptions[index]), true);
    // Checkable only so that it can show pressed; which one is pressed is
    // decided by the window alone.
    tab->setCheckable(true);
    tab->setChecked(index == 0);
    connect(tab, &QPushButton::clicked, this, [this, index] { tabMidiChannels_Action(index); });
    tabMidiChannels_[static_cast<std::size_t>(index)] = tab;
}

RoundRectangle* frmMIDIChannels::shaChannels(std::int32_t index) const
{
    return keyboardSettings::element(shaChannels_, index);
}

BevelButton* frmMIDIChannels::tabMidiChannels(std::int32_t index) const
{
    return keyboardSettings::element(tabMidiChannels_, index);
}

void frmMIDIChannels::ShowModal()
{
    // A window already shown without modality must be shown anew to become modal.
    if (isVisible())
        hide();
    exec();
}

void frmMIDIChannels::Event_Open()
{
    using namespace modMcuGlobals;
    for (int n = 0; n < kRows; ++n) {
        InitFromRange(cboTransposeInput(n), -36, 91, true);
        InitFromRange(cboVelocity(n), 1, 127, false);
        InitFromArray(cboAnalogInput(n), analogInputs);
        InitFromArray(cboMidiController(n), shoeFunctions);
    }
    const int left = shaChannels(0)->x();
    shaChannels(1)->move(left, shaChannels(1)->y());
    shaChannels(2)->move(left, shaChannels(2)->y());
    shaChannels(1)->hide();
    shaChannels(2)->hide();
    tabMidiChannels(0)->setChecked(true);
    tabMidiChannels(1)->setChecked(false);
    tabMidiChannels(2)->setChecked(false);
    InitFromArray(cboArchiveAnalogInput(0), analogInputs);
    InitFromRangeUp(cboArchiveAnalogInput(1), 1, 16, false);
    InitFromArray(cboArchiveAnalogInput(2), analogInput3);
    InitFromRangeUp(cboArchiveAnalogInput(3), 1, 16, false);
    InitFromArray(cboArchiveAnalogInput(4), keySense);
}

void frmMIDIChannels::Event_Activate()
{
    placeOverMainWindow();
    if (!loadPending_)
        return;
    loadPending_ = false;
    loadFromModel();
}

void frmMIDIChannels::placeOverMainWindow()
{
    // Only over a main window that exists: making one here would start the
    // whole program.
    if (!frmMain::isCreated())
        return;
    frmMain* main = frmMain::frmMain_();
    const int left = main->Left() + (main->Width() - width()) / 2;
    setGeometry(left, geometry().top(), width(), height());
}

void frmMIDIChannels::loadFromModel()
{
    using namespace modMcuGlobals;
    // Keyboards count down from the top, as the main window's row labels do.
    lblMIDIChannels()->setText(QStringLiteral("Manual #") + QString::number(heldKeyboards - currentDivision));
    // Only keyboards with a record have settings to show.
    if (currentDivision >= 0 && currentDivision <= 4) {
        restoreKeyboardInfo();
        const std::uint16_t mask = keyboardArray[static_cast<std::size_t>(currentDivision)].channels();
        for (int n = kRows - 1; n >= 0; --n) {
            chkChannel(n)->setChecked(((mask >> n) & 1) != 0);
            loadAllBoxes(n);
            showAllBoxes(n, chkChannel(n)->isChecked());
        }
    }
    loaded_ = settingsReload::editableValues(this);
}

void frmMIDIChannels::tabMidiChannels_Action(std::int32_t index)
{
    const int shown = index == 0 ? 0 : index == 1 ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        tabMidiChannels(i)->setChecked(i == shown);
    for (int i = 0; i < 3; ++i)
        shaChannels(i)->setVisible(i == shown);
}

void frmMIDIChannels::CancelButton_Action()
{
    cancelEvent();
}

void frmMIDIChannels::cancelEvent()
{
    frmMIDIChannels_()->hide();
}

void frmMIDIChannels::btnVersion_Action()
{
    frmVersion::frmVersion_()->ShowModal();
}

bool frmMIDIChannels::Event_KeyDown(const QString& key)
{
    if (key == QString(QChar(27)))
        cancelEvent();
    return false;
}

bool frmMIDIChannels::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(e);
}

void frmMIDIChannels::showEvent(QShowEvent* e)
{
    // The platform's default placement first; then the left edge.
    QDialog::showEvent(e);
    // A window system showing it again (after a minimise) is no new showing.
    if (!e->spontaneous())
        loadPending_ = true;
    // Not every window system activates a tool window when it shows.
    Event_Activate();
}

void frmMIDIChannels::closeEvent(QCloseEvent* e)
{
    if (isVisible())
        cancelEvent();
    e->accept();
}

void frmMIDIChannels::keyPressEvent(QKeyEvent* e)
{
    QString key = e->text();
    if (e->key() == Qt::Key_Escape)
        key = QString(QChar(27));
    Event_KeyDown(key);
    // Not handled: Return still reaches the default button, while it shows.
    QDialog::keyPressEvent(e);
}
