// The channel pane: 16 channel rows of seven controls each, their header and
// the rules that enable and disable the controls of a row.

#include "ui/keyboard_settings/design.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"

using keyboardSettings::arrayName;
using keyboardSettings::element;
using keyboardSettings::makeCheckBox;
using keyboardSettings::makeComboBox;
using keyboardSettings::makeLabel;

namespace {

// Rows are 24 pixels apart, except rows 0 and 1, which are 25 apart.
int rowTop(int row)
{
    // Row 0 stands at 133 and row n from 1 at 134 + 24n, so row 1 is at 158, row 2 at 182 and row
    // 15 at 494, which ends at 515 inside the 472-pixel pane that starts at 59.
    return row == 0 ? 133 : 134 + 24 * row;
}

// Leaves 3 pixels between rows that are 24 apart, and 4 between rows 0 and 1.
constexpr int kRowHeight = 21;

// The handlers go through accessors that give null outside 0 to kRows - 1, so each handler tests
// the row first instead of dereferencing null.
bool isRow(std::int32_t row)
{
    return row >= 0 && row < frmMIDIChannels::kRows;
}

}  // namespace

void frmMIDIChannels::makeLblInstructions1()
{
    // Shift 0 because the channel pane is designed in place. The text wraps within its 526 pixels
    // and is not bold.
    lblInstructions1_ = makeLabel(shaChannels(0), this, QStringLiteral("lblInstructions1"), QRect(52, 82, 526, 18), 0,
                                  QStringLiteral("You can choose the key offset, velocity, and analog input for each "
                                                 "channel"),
                                  false, true);
}

void frmMIDIChannels::makeLblInstructions11()
{
    // The runs of blanks set the words above their columns.
    const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    // The header ends in a carriage-return character. It is bold, and multiline so that it wraps.
    const QString header = QStringLiteral("#") + blanks(6) + QStringLiteral("Key Offset") + blanks(12) +
                           QStringLiteral("On") + blanks(3) + QStringLiteral("Velocity") + blanks(7) +
                           QStringLiteral("Off") + blanks(12) + QStringLiteral("Analog Input") + blanks(5) +
                           QStringLiteral("+") + blanks(6) + QStringLiteral("Controller Type") + QChar(0x0D);
    lblInstructions11_ = makeLabel(shaChannels(0), this, QStringLiteral("lblInstructions11"), QRect(70, 112, 485, 18),
                                   0, header, true, true);
}

void frmMIDIChannels::makeCboTransposeInput(int row)
{
    // The row indexes the array without a check, so callers pass only 0 to kRows - 1.
    cboTransposeInput_[static_cast<std::size_t>(row)] = makeComboBox(
        shaChannels(0), this, arrayName("cboTransposeInput", row), QRect(94, rowTop(row), 80, kRowHeight), 0);
}

void frmMIDIChannels::makeChkVelocity(int row)
{
    QCheckBox* box = makeCheckBox(shaChannels(0), this, arrayName("chkVelocity", row),
                                  QRect(191, rowTop(row), 18, kRowHeight), 0, QString());
    // toggled also fires when code calls setChecked and the state changes. A load that ticks this
    // box therefore disables the fixed-velocity popup at once.
    connect(box, &QCheckBox::toggled, this, [this, row] { chkVelocity_Action(row); });
    chkVelocity_[static_cast<std::size_t>(row)] = box;
}

void frmMIDIChannels::makeCboVelocity(int row)
{
    cboVelocity_[static_cast<std::size_t>(row)] = makeComboBox(
        shaChannels(0), this, arrayName("cboVelocity", row), QRect(211, rowTop(row), 62, kRowHeight), 0);
}

void frmMIDIChannels::makeCboAnalogInput(int row)
{
    QComboBox* menu = makeComboBox(shaChannels(0), this, arrayName("cboAnalogInput", row),
                                   QRect(332, rowTop(row), 95, kRowHeight), 0);
    // Also when the window's own code changes the selection: the controller
    // popup must follow what the load selects.
    connect(menu, &QComboBox::currentIndexChanged, this, [this, row] { cboAnalogInput_Change(row); });
    // The slot is filled after the connection is made. This does not matter, because the signal
    // can only fire once the window exists and a selection changes.
    cboAnalogInput_[static_cast<std::size_t>(row)] = menu;
}

void frmMIDIChannels::makeCboMidiController(int row)
{
    cboMidiController_[static_cast<std::size_t>(row)] = makeComboBox(
        shaChannels(0), this, arrayName("cboMidiController", row), QRect(446, rowTop(row), 110, kRowHeight), 0);
}

void frmMIDIChannels::makeChkChannel(int row)
{
    // One pixel above the rest of its row.
    QCheckBox* box = makeCheckBox(shaChannels(0), this, arrayName("chkChannel", row),
                                  QRect(48, rowTop(row) - 1, 42, kRowHeight), 0, QString::number(row + 1), true);
    // Made bold and captioned with the channel number counted from 1, so row 0 shows "1".
    connect(box, &QCheckBox::toggled, this, [this, row] { chkChannel_Action(row); });
    chkChannel_[static_cast<std::size_t>(row)] = box;
}

void frmMIDIChannels::makeChkVelocityOff(int row)
{
    chkVelocityOff_[static_cast<std::size_t>(row)] = makeCheckBox(
        shaChannels(0), this, arrayName("chkVelocityOff", row), QRect(285, rowTop(row), 18, kRowHeight), 0, QString());
}

void frmMIDIChannels::makeRowColumns(int row, const char* columns)
{
    // Each letter makes one control of the row, in the order given, so "MAVOT" makes controller,
    // analog input, velocity, velocity-sensing box and key offset. That order is the creation
    // order the window relies on. Any other character is skipped. The channel box and the
    // velocity-off box are made elsewhere.
    for (const char* c = columns; *c; ++c) {
        switch (*c) {
        case 'T': makeCboTransposeInput(row); break;
        case 'O': makeChkVelocity(row); break;
        case 'V': makeCboVelocity(row); break;
        case 'A': makeCboAnalogInput(row); break;
        case 'M': makeCboMidiController(row); break;
        default: break;
        }
    }
}

// Each accessor gives null for a row outside the array, through element.
QComboBox* frmMIDIChannels::cboTransposeInput(std::int32_t row) const { return element(cboTransposeInput_, row); }
QCheckBox* frmMIDIChannels::chkVelocity(std::int32_t row) const { return element(chkVelocity_, row); }
QComboBox* frmMIDIChannels::cboVelocity(std::int32_t row) const { return element(cboVelocity_, row); }
QComboBox* frmMIDIChannels::cboAnalogInput(std::int32_t row) const { return element(cboAnalogInput_, row); }
QComboBox* frmMIDIChannels::cboMidiController(std::int32_t row) const { return element(cboMidiController_, row); }
QCheckBox* frmMIDIChannels::chkChannel(std::int32_t row) const { return element(chkChannel_, row); }
QCheckBox* frmMIDIChannels::chkVelocityOff(std::int32_t row) const { return element(chkVelocityOff_, row); }

// Only the key offset, the sensing box and the velocity popup follow the channel tick. Analog
// input, controller type and velocity-off stay as they are, which matches a save that writes every
// row's shoe settings.
void frmMIDIChannels::showAllBoxes(std::int32_t row, bool on)
{
    if (!isRow(row))
        return;
    cboTransposeInput(row)->setEnabled(on);
    chkVelocity(row)->setEnabled(on);
    // A fixed velocity means something only while velocity sensing is off.
    cboVelocity(row)->setEnabled(on && !chkVelocity(row)->isChecked());
}

// loadFromModel calls showAllBoxes itself, because this runs only when the tick actually changes.
void frmMIDIChannels::chkChannel_Action(std::int32_t row)
{
    if (isRow(row))
        showAllBoxes(row, chkChannel(row)->isChecked());
}

// The channel tick is not consulted here. During a load, showAllBoxes runs after loadAllBoxes, so
// a row that is off still ends with its velocity popup disabled.
void frmMIDIChannels::chkVelocity_Action(std::int32_t row)
{
    if (isRow(row))
        cboVelocity(row)->setEnabled(!chkVelocity(row)->isChecked());
}

// Only row 0 of the analog popup disables the controller popup. No selection (-1, as selectRow
// leaves for an unknown value) enables it.
void frmMIDIChannels::cboAnalogInput_Change(std::int32_t row)
{
    // Whether or not the channel is on; a disabled popup keeps its row.
    if (isRow(row))
        cboMidiController(row)->setEnabled(cboAnalogInput(row)->currentIndex() != 0);
}
