// The general pane: the keyboard-wide piston and key combinations, the
// archive crescendo, the use of analog input 3 and "Firmware Version".

#include "ui/keyboard_settings/design.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"

using keyboardSettings::arrayName;
using keyboardSettings::element;
using keyboardSettings::kGeneralShift;
using keyboardSettings::makeCheckBox;
using keyboardSettings::makeComboBox;
using keyboardSettings::makeGroupBox;
using keyboardSettings::makeLabel;

namespace {

// Holds the captions of the seven piston-and-key check boxes: caption i goes to
// chkKeyboardConfig_[i], and slot 0 is left empty and never read, because makeGeneralPane reads
// only 1 to 7 and check box 0 is made on the special pane.
const char* const kCombinationCaptions[8] = {
    nullptr,
    "Enable Set MIDI Channels via (P1+A#5+C#1)",
    "Enable Clear MIDI Channels via (P1+A#5+D#1)",
    "Enable Set Default Channel Velocity via (P1+A#5+F#1)",
    "Enable Velocity Sensing On via (P1+A#5+G#1), Off via (P1+A#5+A#1)",
    "Enable Volume Setup via (P1+A#5+C#2)",
    "Enable Expression Setup via (P1+A#5+D#2)",
    "Enable Transposition (Setting Middle C) via (P1+A#5+F#2+key)",
};

}  // namespace

void frmMIDIChannels::makeGeneralPane()
{
    RoundRectangle* pane = shaChannels(1);
    // Every control of this pane gets this same shift along with its rect.
    constexpr int dx = kGeneralShift;

    GroupBox1_ = makeGroupBox(pane, this, QStringLiteral("GroupBox1"), QRect(52, 104, 445, 193), dx);
    // The boxes are spaced 21 pixels apart: i = 1 gives y 128 and i = 7 gives y 254. Each box is
    // 23 tall, so neighbours overlap by 2 pixels, and the last one ends at 277, inside the group
    // box's bottom edge at 104 + 193 = 297.
    for (int i = 1; i <= 7; ++i)
        chkKeyboardConfig_[static_cast<std::size_t>(i)] =
            makeCheckBox(GroupBox1_, this, arrayName("chkKeyboardConfig", i), QRect(72, 128 + 21 * (i - 1), 419, 23),
                         dx, QLatin1String(kCombinationCaptions[i]));
    lblInstructions12_ = makeLabel(pane, this, QStringLiteral("lblInstructions12"), QRect(52, 82, 445, 18), dx,
                                   QStringLiteral("These settings apply to this entire keyboard..."), false, true);

    // Starts at y 297, exactly where GroupBox1 ends. GroupBox4 then starts at 390, one pixel
    // before this box ends at 297 + 94 = 391.
    GroupBox2_ = makeGroupBox(pane, this, QStringLiteral("GroupBox2"), QRect(52, 297, 445, 94), dx);
    // Of the five combo boxes, slots 0 and 1 sit here and slot 2 in GroupBox4; slots 3 and 4 are
    // made on the special pane.
    cboArchiveAnalogInput_[0] =
        makeComboBox(GroupBox2_, this, arrayName("cboArchiveAnalogInput", 0), QRect(297, 325, 170, 21), dx);
    StaticText2_ = makeLabel(GroupBox2_, this, QStringLiteral("StaticText2"), QRect(72, 327, 211, 18), dx,
                             QStringLiteral("Use with which Analog Input?"), false, false);
    StaticText1_ = makeLabel(GroupBox2_, this, QStringLiteral("StaticText1"), QRect(74, 353, 247, 18), dx,
                             QStringLiteral("On which MIDI channel?"), false, false);
    cboArchiveAnalogInput_[1] =
        makeComboBox(GroupBox2_, this, arrayName("cboArchiveAnalogInput", 1), QRect(297, 350, 170, 21), dx);
    // The heading lies across the top of GroupBox2 (y 297 to 391). Because it is made after the
    // group box as a child of the pane, it stacks above the box.
    lblInstructions1213_ = makeLabel(pane, this, QStringLiteral("lblInstructions1213"), QRect(70, 303, 445, 18), dx,
                                     QStringLiteral("Ahlborn Archive Crescendo"), true, true);

    GroupBox4_ = makeGroupBox(pane, this, QStringLiteral("GroupBox4"), QRect(52, 390, 445, 85), dx);
    cboArchiveAnalogInput_[2] =
        makeComboBox(GroupBox4_, this, arrayName("cboArchiveAnalogInput", 2), QRect(297, 431, 170, 21), dx);
    StaticText21_ = makeLabel(GroupBox4_, this, QStringLiteral("StaticText21"), QRect(72, 433, 211, 18), dx,
                              QStringLiteral("Analog Input 3 used as..."), false, false);
    // Like the crescendo heading, it is made after GroupBox4 so that it lies above that box's top
    // edge at y 390.
    lblInstructions12131_ = makeLabel(pane, this, QStringLiteral("lblInstructions12131"), QRect(70, 403, 445, 18), dx,
                                      QStringLiteral("Analog Input 3 Assignment"), true, true);

    // It is made directly rather than through a keyboardSettings helper, but it is still placed
    // with the same shift.
    btnVersion_ = new QPushButton(pane);
    btnVersion_->setObjectName(QStringLiteral("btnVersion"));
    keyboardSettings::place(btnVersion_, this, QRect(70, 487, 100, 22), dx);
    btnVersion_->setFont(controls::systemFont());
    btnVersion_->setText(QStringLiteral("Firmware Version"));
    btnVersion_->setVisible(false);
    // Return presses it, but only while it and its pane show.
    btnVersion_->setDefault(true);
    connect(btnVersion_, &QPushButton::clicked, this, [this] { btnVersion_Action(); });
}

// Made with the special pane, so it lies above every other control of the
// general pane.
void frmMIDIChannels::makeLblInstructions1212()
{
    lblInstructions1212_ = makeLabel(shaChannels(1), this, QStringLiteral("lblInstructions1212"),
                                     QRect(70, 110, 445, 18), kGeneralShift,
                                     QStringLiteral("Enable Piston+Key Combinations"), true, true);
}

// Slot 0 and slot 8 stay null until the special pane has been made.
QCheckBox* frmMIDIChannels::chkKeyboardConfig(std::int32_t index) const
{
    return element(chkKeyboardConfig_, index);
}

QComboBox* frmMIDIChannels::cboArchiveAnalogInput(std::int32_t index) const
{
    return element(cboArchiveAnalogInput_, index);
}
