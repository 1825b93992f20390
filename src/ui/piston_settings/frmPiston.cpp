#include "ui/piston_settings/frmPiston.h"

#include "midi/midi_controls.h"
#include "model/modMcuGlobals.h"
#include "ui/main_window/frmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QShowEvent>

using midiControls::blackText;

namespace {

const QColor kWindowColour(0x85, 0xBF, 0xFF);
const QColor kNoteColour(0x2A, 0x53, 0xA3);

}  // namespace

frmPiston* frmPiston::frmPiston_()
{
    if (!instance_) {
        // Made hidden: what it shows is loaded when the main window shows it,
        // after naming the piston.
        auto* w = new frmPiston();
        w->Event_Open();
    }
    return instance_;
}

bool frmPiston::isCreated()
{
    return !instance_.isNull();
}

Reload frmPiston::reloadIfShown()
{
    if (!instance_ || !instance_->isVisible())
        return Reload::NotShown;
    if (!instance_->pistonHeld()) {
        instance_->cmdCancel_Action();
        return Reload::Closed;
    }
    instance_->loadedThisShowing_ = true;
    instance_->Form_Activate_event();
    return Reload::Reloaded;
}

bool frmPiston::holdsUnsavedChanges()
{
    return instance_ && instance_->isVisible() && settingsReload::editableValues(instance_) != instance_->loaded_;
}

bool frmPiston::pistonHeld() const
{
    using namespace modMcuGlobals;
    return piston_manual >= 0 && piston_manual < heldKeyboards && piston_index >= 0 &&
           piston_index < keyboardArray[static_cast<std::size_t>(piston_manual)].pistonCount();
}

frmPiston::frmPiston() : QDialog(nullptr)
{
    instance_ = this;
    Layout();
    CreateControls();
}

void frmPiston::Layout()
{
    setObjectName(QStringLiteral("frmPiston"));
    setWindowTitle(QString());
    // A floating window without close, minimise or maximise buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kWidth, kHeight);
    controls::setBackground(this, kWindowColour);
    setModal(false);
}

void frmPiston::CreateControls()
{
    CreateControls0();
    CreateControls1();
    CreateControls2();
    CreateControls3();
}

// The controls are made in one fixed order, which is also their stacking order.
void frmPiston::CreateControls0()
{
    makeArrangementA(1, 0, 209, QStringLiteral("What type of Ahlborn Coupler?"), 238);
    makeFunctionControls();
    makeArrangementA(2, 0, 285, QStringLiteral("What type of Ahlborn Tremulant?"), 238);
    makeArrangementA(3, 0, 361, QStringLiteral("What type of Ahlborn Cancel?"), 238);
    makeArrangementA(4, 0, 437, QStringLiteral("Which Ahlborn General?"), 173);
    makeArrangementA(5, 0, 513, QStringLiteral("You have chosen an Ahlborn SET function..."), 411);
}

void frmPiston::CreateControls1()
{
    makeArrangementA(6, 519, 209, QStringLiteral("You have chosen an Ahlborn SFZ function..."), 411);
    makeArrangementB(7, 519, 285, QStringLiteral("Which Program Change number?"), 242, QRect(437, 37, 24, 21));
    makeArrangementA(8, 519, 361, QStringLiteral("What type of SCPOP function?"), 238);
    makePanel9();
}

void frmPiston::CreateControls2()
{
    makePanel99();
    makeArrangementB(10, 0, 676, QStringLiteral("TQ-480 Tremulant value?"), 415, QRect(439, 37, 22, 21));
    makeArrangementA(11, 0, 755, QStringLiteral("You have chosen a TQ-480 Cancel function..."), 415);
    makeArrangementB(12, 0, 833, QStringLiteral("Which Note number?"), 220, QRect(441, 37, 20, 21));
    makePanel14();

    lblFunction_ = new QLabel(QStringLiteral("What do you want this piston to do?"), this);
    lblFunction_->setObjectName(QStringLiteral("lblFunction"));
    lblFunction_->setGeometry(20, 28, 278, 18);
    lblFunction_->setFont(controls::systemFont());
    lblFunction_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFunction_->setWordWrap(true);
    blackText(lblFunction_);

    lblPiston_ = new QLabel(QStringLiteral("Thumb piston location:"), this);
    lblPiston_->setObjectName(QStringLiteral("lblPiston"));
    lblPiston_->setGeometry(20, 8, 260, 16);
    // Design sizes are pixel sizes, as everywhere in the editor.
    QFont heading = controls::verdanaFont(13, true);
    heading.setUnderline(true);
    lblPiston_->setFont(heading);
    lblPiston_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblPiston_->setWordWrap(true);
    blackText(lblPiston_);
}

void frmPiston::CreateControls3()
{
    makeArrangementA(0, 20, 69, QStringLiteral("This one isn't being used -- for unassigned"), 247);
    makePanel13();
}

// The function popup, the note and the two buttons, made between panels 1 and 2.
void frmPiston::makeFunctionControls()
{
    cboFunction_ = new QComboBox(this);
    cboFunction_->setObjectName(QStringLiteral("cboFunction"));
    cboFunction_->setGeometry(292, 26, 161, 21);
    cboFunction_->setFont(controls::systemFont());
    blackText(cboFunction_);
    connect(cboFunction_, &QComboBox::currentIndexChanged, this, [this] { cboFunction_Change(); });

    txtNote_ = new QLabel(this);
    txtNote_->setObjectName(QStringLiteral("txtNote"));
    txtNote_->setGeometry(296, 49, 181, 18);
    QFont italic = controls::systemFont();
    italic.setItalic(true);
    txtNote_->setFont(italic);
    txtNote_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtNote_->setWordWrap(true);
    QPalette pal = txtNote_->palette();
    pal.setColor(QPalette::WindowText, kNoteColour);
    txtNote_->setPalette(pal);
    txtNote_->setVisible(false);

    auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* b = new BevelButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setFont(controls::systemFont());
        b->setGeometry(left, kButtonTop, 76, 26);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setCheckable(false);
        blackText(b);
        return b;
    };
    cmdCancel_ = makeButton("cmdCancel", QStringLiteral("Cancel"), 256);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Action(); });
    cmdOK_ = makeButton("cmdOK", QStringLiteral("Save"), 168);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Action(); });
}

int frmPiston::slotOf(std::int32_t g)
{
    if (g >= 0 && g <= 14)
        return g;
    return g == kStopControl ? 15 : -1;
}

namespace {

template <typename T, std::size_t N>
T* memberOf(const std::array<T*, N>& members, int slot)
{
    return slot >= 0 && static_cast<std::size_t>(slot) < N ? members[static_cast<std::size_t>(slot)] : nullptr;
}

// Slot of the number popups of groups 7, 10 and 12.
int programSlot(std::int32_t g)
{
    switch (g) {
    case 7: return 0;
    case 10: return 1;
    case 12: return 2;
    default: return -1;
    }
}

}  // namespace

RoundRectangle* frmPiston::shaInstructions(std::int32_t g) const { return memberOf(shaInstructions_, slotOf(g)); }
QLabel* frmPiston::lblType(std::int32_t g) const { return memberOf(lblType_, slotOf(g)); }
QLabel* frmPiston::lblMidiChannel(std::int32_t g) const { return memberOf(lblMidiChannel_, slotOf(g)); }
QComboBox* frmPiston::cboMidiChannel(std::int32_t g) const { return memberOf(cboMidiChannel_, slotOf(g)); }
QComboBox* frmPiston::cboType(std::int32_t g) const { return memberOf(cboType_, slotOf(g)); }
QComboBox* frmPiston::cboProgramChange(std::int32_t g) const { return memberOf(cboProgramChange_, programSlot(g)); }
QComboBox* frmPiston::cboBankSel(std::int32_t row) const { return memberOf(cboBankSel_, row); }
QLabel* frmPiston::lblBankSel(std::int32_t row) const { return memberOf(lblBankSel_, row); }
QCheckBox* frmPiston::chkBankSel(std::int32_t row) const { return memberOf(chkBankSel_, row); }
QComboBox* frmPiston::cboType2(std::int32_t g) const { return g == kStopControl ? cboType2_ : nullptr; }
QCheckBox* frmPiston::chkMidiChannel(std::int32_t g) const { return g == 13 ? chkMidiChannel_ : nullptr; }
QLabel* frmPiston::lblMidiChannel2(std::int32_t g) const { return g == 13 ? lblMidiChannel2_ : nullptr; }

void frmPiston::ShowModal()
{
    // A window already shown without modality must be shown anew to become modal.
    if (isVisible())
        hide();
    exec();
}

void frmPiston::Event_Open()
{
    Form_Load_event();
}

void frmPiston::Form_Load_event()
{
    using namespace modMcuGlobals;
    InitFromArray(cboFunction_, pistonFunctions);
    cboFunction_->setCurrentIndex(cboFunction_->count() - 1);

    for (std::int32_t g = 0; g <= 14; ++g) {
        if (g != 0) {
            QComboBox* type = cboType(g);
            InitFromArray(type, functionTypes[static_cast<std::size_t>(g)]);
            // A list of one row offers no choice; nothing shows it again.
            if (type->count() == 1)
                type->setVisible(false);
        }
        if (g == 14)
            InitFromArray(cboMidiChannel(14), subMenuChoices[5]);
        else
            InitFromRange(cboMidiChannel(g), 1, 16, false);
    }

    InitFromRange(cboProgramChange(7), 1, 128, false);
    InitNoteRange(cboProgramChange(12), 0, 127, false);
    InitFromRange(cboProgramChange(10), 1, 127, false);
    InitFromRange(cboBankSel(0), 0, 127, false);
    InitFromRange(cboBankSel(1), 0, 127, false);
    InitFromRange(cboBankSel(2), 1, 128, false);

    // What the window first shows on each panel. Popups are kept in the
    // order they were made, so panel 14's CASE row, whose change loads the
    // NUM list, is set before the NUM row.
    for (std::int32_t g = 1; g <= 14; ++g) {
        PanelStart& start = panelStarts_[static_cast<std::size_t>(slotOf(g))];
        for (QComboBox* c : shaInstructions(g)->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
            start.popups.push_back({c, c->currentIndex(), c->isEnabled()});
        for (QCheckBox* c : shaInstructions(g)->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
            start.boxes.emplace_back(c, c->isChecked());
    }
}

bool frmPiston::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(e);
}

void frmPiston::showEvent(QShowEvent* e)
{
    // Not every window system activates a tool window when it shows, and the
    // place must be set before the window appears.
    Event_Activate();
    QDialog::showEvent(e);
}

void frmPiston::hideEvent(QHideEvent* e)
{
    loadedThisShowing_ = false;
    QDialog::hideEvent(e);
}

void frmPiston::Event_Activate()
{
    // Coming back to the front (say after another program's window) keeps
    // the edits not yet saved; only a new showing reloads the record.
    if (loadedThisShowing_ || !isVisible())
        return;
    loadedThisShowing_ = true;
    Form_Activate_event();
}

void frmPiston::Form_Activate_event()
{
    if (frmMain::isCreated()) {
        frmMain* main = frmMain::frmMain_();
        int left = main->Left() + (main->Width() - width()) / 2;
        int top = y();
        // The 20-button strip of a row lies where its 24-button strip does.
        if (const Canvas* strip = main->recPistons(piston_manual))
            top = main->Top() + strip->y() + (strip->height() - height()) / 2;
        setGeometry(left, top, width(), height());
    }

    lblPiston_->setText(QStringLiteral("Piston #") + QString::number(std::int64_t{piston_index} + 1) +
                        QStringLiteral(" on Manual #") +
                        QString::number(std::int64_t{modMcuGlobals::heldKeyboards} - piston_manual));

    if (piston_index == 0) {
        txtNote_->setText(QStringLiteral("Usually the SET piston"));
        txtNote_->setVisible(true);
    } else if (piston_index == 19) {
        txtNote_->setText(QStringLiteral("Usually the General Cancel"));
        txtNote_->setVisible(true);
    } else {
        txtNote_->setVisible(false);
    }

    restorePistonInfo();
    loaded_ = settingsReload::editableValues(this);
}

bool frmPiston::Event_KeyDown(const QString& key)
{
    if (key == QString(QChar(27)))
        cancelEvent();
    return false;
}

void frmPiston::keyPressEvent(QKeyEvent* e)
{
    // Escape's text is not the same on every platform; its key code is.
    const QString key = e->key() == Qt::Key_Escape ? QString(QChar(27)) : e->text();
    Event_KeyDown(key);
    e->ignore();
}

void frmPiston::closeEvent(QCloseEvent* e)
{
    // It has no close box, but a window manager may give it one all the
    // same, or close it otherwise: that is Cancel.
    if (isVisible())
        cancelEvent();
    e->accept();
}

void frmPiston::cmdCancel_Action()
{
    cancelEvent();
}

void frmPiston::cmdOK_Action()
{
    savePistonInfo();
}

void frmPiston::cancelEvent()
{
    hide();
}
