// The pane of indicator lights, lighted pistons and key sensing ("Special Settings").

#include "ui/keyboard_settings/design.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"

using keyboardSettings::arrayName;
using keyboardSettings::kSpecialShift;
using keyboardSettings::makeCheckBox;
using keyboardSettings::makeComboBox;
using keyboardSettings::makeGroupBox;
using keyboardSettings::makeLabel;

// Stops at GroupBox5: makeSpecialPaneRest parents its controls to GroupBox5_, so it has to run
// after this method.
void frmMIDIChannels::makeSpecialPaneUpToGroupBox5()
{
    RoundRectangle* pane = shaChannels(2);
    constexpr int dx = kSpecialShift;

    GroupBox3_ = makeGroupBox(pane, this, QStringLiteral("GroupBox3"), QRect(52, 102, 445, 105), dx);
    // The last of the nine check-box slots. It lies inside GroupBox3, below check box 0, which
    // ends at 132 + 23 = 155.
    chkKeyboardConfig_[8] =
        makeCheckBox(GroupBox3_, this, arrayName("chkKeyboardConfig", 8), QRect(66, 159, 419, 23), dx,
                     QStringLiteral("Enable Lighted Pistons (On: P1+A#5+F#3, Off: P1+A#5+G#3)"));
    lblInstructions121_ = makeLabel(pane, this, QStringLiteral("lblInstructions121"), QRect(52, 82, 445, 18), dx,
                                    QStringLiteral("These settings apply to this entire keyboard..."), false, true);
    // This puts a control on the general pane (shaChannels(1), with kGeneralShift), even though
    // the rest of this method builds the special pane.
    makeLblInstructions1212();
    // Its top at y 110 lies inside GroupBox3, which starts at 102. Being made after the group box,
    // it stacks above it.
    lblInstructions1211_ = makeLabel(pane, this, QStringLiteral("lblInstructions1211"), QRect(69, 110, 445, 18), dx,
                                     QStringLiteral("Enable Lights"), true, true);
    // On the pane, over the group box.
    chkKeyboardConfig_[0] =
        makeCheckBox(pane, this, arrayName("chkKeyboardConfig", 0), QRect(66, 132, 419, 23), dx,
                     QStringLiteral("Enable/Disable Indicator Lights (On: P1+A#5+F#5, Off: P1+A#5+G#5)"));
    // Starts at y 216, nine pixels below GroupBox3's bottom edge at 102 + 105 = 207.
    GroupBox5_ = makeGroupBox(pane, this, QStringLiteral("GroupBox5"), QRect(52, 216, 445, 91), dx);
}

void frmMIDIChannels::makeSpecialPaneRest()
{
    // Relies on GroupBox5_ having been set already; until then it is null.
    RoundRectangle* pane = shaChannels(2);
    constexpr int dx = kSpecialShift;

    lblIntructions121311_ = makeLabel(GroupBox5_, this, QStringLiteral("lblIntructions121311"),
                                      QRect(70, 233, 445, 18), dx, QStringLiteral("Lighted Pistons Configuration"),
                                      true, false);
    StaticText2111_ = makeLabel(GroupBox5_, this, QStringLiteral("StaticText2111"), QRect(72, 261, 211, 18), dx,
                                QStringLiteral("Incoming MIDI Channel"), false, false);
    cboArchiveAnalogInput_[3] =
        makeComboBox(GroupBox5_, this, arrayName("cboArchiveAnalogInput", 3), QRect(297, 259, 170, 21), dx);

    // Spans y 320 to 470. It holds the key-sensing selector and the four lines that explain it.
    GroupBox6_ = makeGroupBox(pane, this, QStringLiteral("GroupBox6"), QRect(52, 320, 445, 150), dx);
    StaticText21111_ = makeLabel(GroupBox6_, this, QStringLiteral("StaticText21111"), QRect(72, 365, 211, 18), dx,
                                 QStringLiteral("KeySense On-Off"), false, false);
    cboArchiveAnalogInput_[4] =
        makeComboBox(GroupBox6_, this, arrayName("cboArchiveAnalogInput", 4), QRect(297, 363, 170, 21), dx);
    // Each explanation line overlaps the next by 3 pixels.
    StaticText2111111_ = makeLabel(GroupBox6_, this, QStringLiteral("StaticText2111111"), QRect(72, 395, 220, 18), dx,
                                   QStringLiteral("Lower (P1+A#5+F#4)"), false, false);
    StaticText21111111_ = makeLabel(GroupBox6_, this, QStringLiteral("StaticText21111111"), QRect(72, 410, 220, 18),
                                    dx, QStringLiteral("Upper-Lower (P1+A#5+G#4)"), false, false);
    StaticText211111111_ = makeLabel(GroupBox6_, this, QStringLiteral("StaticText211111111"),
                                     QRect(72, 425, 220, 18), dx, QStringLiteral("Upper (P1+A#5+A#4)"), false, false);
    StaticText211111_ = makeLabel(GroupBox6_, this, QStringLiteral("StaticText211111"), QRect(72, 440, 270, 18), dx,
                                  QStringLiteral("Normal (Lower-Upper or Velocity) (P1+A#5+C#5)"), false, false);
    // Made last, on the pane, so this heading at y 338 stacks above GroupBox6, which starts at
    // 320.
    lblIntructions1213111_ = makeLabel(pane, this, QStringLiteral("lblIntructions1213111"), QRect(70, 338, 445, 18),
                                       dx, QStringLiteral("KeySensing Configuration"), true, false);
}
