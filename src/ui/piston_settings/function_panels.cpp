// The sixteen function panels with the controls on them. A panel is made
// away from the window's visible area; the function panel rule moves the
// chosen one to panel 0's place. Positions inside a panel are relative to it.

#include "midi/midi_controls.h"
#include "ui/piston_settings/frmPiston.h"

namespace {

const QColor kPanelColour(0xCC, 0xFF, 0x99);
constexpr int kPanelWidth = 461;
constexpr int kPanelHeight = 73;

QString nameOf(const char* array, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

QLabel* makeLabel(QWidget* panel, const QString& name, const QString& text, QRect at)
{
    QLabel* l = midiControls::makeLabel(panel, qPrintable(name), text, at);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Black text while enabled; a disabled popup keeps the style's grey, which
// is all that tells the user a bank row or the channel is not in use.
void blackWhileEnabled(QWidget* w)
{
    QPalette p = w->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::ButtonText, Qt::black);
        p.setColor(group, QPalette::Text, Qt::black);
    }
    w->setPalette(p);
}

QComboBox* makePopup(QWidget* panel, const QString& name, QRect at)
{
    auto* c = new QComboBox(panel);
    c->setObjectName(name);
    c->setGeometry(at);
    c->setFont(controls::systemFont());
    blackWhileEnabled(c);
    return c;
}

// A box without a caption of its own: the label beside it carries the text.
QCheckBox* makeCheckBox(QWidget* panel, const QString& name, QRect at, bool checked)
{
    auto* c = new QCheckBox(panel);
    c->setObjectName(name);
    c->setGeometry(at);
    c->setFont(controls::systemFont());
    c->setChecked(checked);
    return c;
}

}  // namespace

RoundRectangle* frmPiston::makePanel(int g, int left, int top, int height)
{
    auto* panel = new RoundRectangle(this);
    panel->setObjectName(nameOf("shaInstructions", g));
    panel->setGeometry(left, top, kPanelWidth, height);
    panel->setFillColor(kPanelColour);
    panel->setBorder(1, Qt::black);
    panel->setOval(8, 8);
    panel->setVisible(false);
    shaInstructions_[static_cast<std::size_t>(slotOf(g))] = panel;
    return panel;
}

QLabel* frmPiston::makeTypeLabel(int g, const QString& text, QRect at)
{
    QLabel* l = makeLabel(shaInstructions(g), nameOf("lblType", g), text, at);
    lblType_[static_cast<std::size_t>(slotOf(g))] = l;
    return l;
}

QLabel* frmPiston::makeChannelLabel(int g, QRect at, const QString& text)
{
    QLabel* l = makeLabel(shaInstructions(g), nameOf("lblMidiChannel", g), text, at);
    lblMidiChannel_[static_cast<std::size_t>(slotOf(g))] = l;
    return l;
}

QComboBox* frmPiston::makeTypePopup(int g, QRect at)
{
    QComboBox* c = makePopup(shaInstructions(g), nameOf("cboType", g), at);
    cboType_[static_cast<std::size_t>(slotOf(g))] = c;
    connect(c, &QComboBox::currentIndexChanged, this, [this, g] { cboType_Change(g); });
    return c;
}

QComboBox* frmPiston::makeChannelPopup(int g, QRect at)
{
    QComboBox* c = makePopup(shaInstructions(g), nameOf("cboMidiChannel", g), at);
    cboMidiChannel_[static_cast<std::size_t>(slotOf(g))] = c;
    connect(c, &QComboBox::currentIndexChanged, this, [this, g] { cboMidiChannel_Change(g); });
    return c;
}

// A question with a type popup, then the channel row.
void frmPiston::makeArrangementA(int g, int left, int top, const QString& question, int questionWidth)
{
    makePanel(g, left, top, kPanelHeight);
    const QString channel = QStringLiteral("On which MIDI Channel?");
    QLabel* type = makeTypeLabel(g, question, QRect(18, g == 6 ? 16 : 15, questionWidth, 18));
    if (g == 0 || g == 6)
        type->setWordWrap(true);
    if (g == 6)
        type->setTextInteractionFlags(Qt::TextSelectableByMouse);
    makeTypePopup(g, QRect(272, 14, 161, 21));
    QLabel* channelLabel = makeChannelLabel(g, QRect(18, 40, 247, 18), channel);
    if (g == 0)
        channelLabel->setWordWrap(true);
    QComboBox* channelPopup = makeChannelPopup(g, QRect(272, g == 11 ? 40 : 39, 161, 21));
    if (g == 11) {
        // TQ-480 Cancel is a statement only; its channel stays as stored.
        cboType(11)->setVisible(false);
        channelLabel->setVisible(false);
        channelPopup->setVisible(false);
    }
}

// A question with a number popup, the channel row, and a type popup kept hidden.
void frmPiston::makeArrangementB(int g, int left, int top, const QString& question, int questionWidth,
                                 QRect hiddenType)
{
    makePanel(g, left, top, kPanelHeight);
    makeTypeLabel(g, question, QRect(18, 15, questionWidth, 18));
    QComboBox* number = makePopup(shaInstructions(g), nameOf("cboProgramChange", g), QRect(272, 14, 161, 21));
    cboProgramChange_[g == 7 ? 0 : g == 10 ? 1 : 2] = number;
    makeChannelLabel(g, QRect(18, 40, 247, 18), QStringLiteral("On which MIDI Channel?"));
    makeChannelPopup(g, QRect(272, 39, 161, 21));
    makeTypePopup(g, hiddenType)->setVisible(false);
}

// Bank select: three rows of label, box and value, then the channel row.
void frmPiston::makePanel9()
{
    RoundRectangle* panel = makePanel(9, 519, 437, 148);
    makeTypeLabel(9, QStringLiteral("You have chosen to send a Bank Select message..."), QRect(18, 15, 433, 18))
        ->setWordWrap(true);
    struct BankRow {
        const char* caption;
        int top;
        int labelWidth;
        int boxWidth;
        bool checked;
    };
    const BankRow rows[3] = {
        {"Send Bank Select MSB (0-127)?", 40, 247, 20, true},
        {"Send Bank Select LSB (0-127)?", 65, 219, 18, true},
        {"Include a Program Change message?", 90, 242, 18, false},
    };
    for (int r = 0; r < 3; ++r) {
        const BankRow& row = rows[r];
        lblBankSel_[static_cast<std::size_t>(r)] =
            makeLabel(panel, nameOf("lblBankSel", r), QLatin1String(row.caption), QRect(18, row.top, row.labelWidth, 21));
        QCheckBox* box = makeCheckBox(panel, nameOf("chkBankSel", r), QRect(272, row.top - 1, row.boxWidth, 21),
                                      row.checked);
        chkBankSel_[static_cast<std::size_t>(r)] = box;
        connect(box, &QCheckBox::clicked, this, [this, r] { chkBankSel_Action(r); });
        QComboBox* value = makePopup(panel, nameOf("cboBankSel", r), QRect(293, row.top - 1, 140, 21));
        value->setEnabled(row.checked);
        cboBankSel_[static_cast<std::size_t>(r)] = value;
    }
    makeChannelLabel(9, QRect(18, 115, 168, 18), QStringLiteral("On which MIDI Channel?"));
    makeChannelPopup(9, QRect(293, 114, 140, 21));
    makeTypePopup(9, QRect(437, 112, 22, 21))->setVisible(false);
}

// All Notes Off: an "All" box before the channel popup.
void frmPiston::makePanel13()
{
    RoundRectangle* panel = makePanel(13, 0, 919, kPanelHeight);
    makeTypeLabel(13, QStringLiteral("You have chosen to send a MIDI All Notes Off message..."),
                  QRect(18, 15, 411, 18))
        ->setWordWrap(true);
    makeChannelLabel(13, QRect(18, 40, 247, 18), QStringLiteral("On which MIDI Channel?"));
    chkMidiChannel_ = makeCheckBox(panel, nameOf("chkMidiChannel", 13), QRect(272, 39, 20, 21), false);
    connect(chkMidiChannel_, &QCheckBox::clicked, this, [this] { chkMidiChannel_Action(13); });
    lblMidiChannel2_ = makeLabel(panel, nameOf("lblMidiChannel2", 13), QStringLiteral("All"), QRect(293, 40, 52, 18));
    makeChannelPopup(13, QRect(327, 39, 106, 21));
    QComboBox* type = makeTypePopup(13, QRect(410, 13, 23, 21));
    type->setVisible(false);
    type->setEnabled(false);
}

// BRAMBEL Piston: the CASE popup over the end of its question, and the NUM popup.
void frmPiston::makePanel14()
{
    makePanel(14, 519, 909, kPanelHeight);
    makeTypeLabel(14, QStringLiteral("BRAMBEL function?  CASE ="), QRect(18, 15, 415, 18));
    makeTypePopup(14, QRect(188, 14, 245, 21));
    makeChannelLabel(14, QRect(142, 40, 48, 18), QStringLiteral("NUM ="));
    makeChannelPopup(14, QRect(188, 39, 245, 21));
}

// TQ-480 stop control: never shown, its popups never filled.
void frmPiston::makePanel99()
{
    RoundRectangle* panel = makePanel(kStopControl, 0, 597, kPanelHeight);
    makeTypeLabel(kStopControl, QStringLiteral("TQ-480 Stop Control:"), QRect(18, 15, 238, 18));
    makeTypePopup(kStopControl, QRect(232, 15, 100, 21));
    cboType2_ = makePopup(panel, nameOf("cboType2", kStopControl), QRect(333, 15, 100, 21));
    makeChannelLabel(kStopControl, QRect(18, 40, 167, 18), QStringLiteral("On which MIDI Channel?"));
    makeChannelPopup(kStopControl, QRect(232, 39, 201, 21));
}
