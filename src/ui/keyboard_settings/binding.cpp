// Between the keyboard settings window's controls and the console model of
// keyboard currentDivision: the load and "Save".
//
// A stored value that no row of its popup shows (a key-offset byte above 127,
// as an erased unit reports) selects no row; "Save" then leaves that value as
// it was, unless the user has chosen a row since.

#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/design.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"

using keyboardSettings::selectRow;
namespace g = modMcuGlobals;

namespace {

bool editsAKeyboard()
{
    return g::currentDivision >= 0 && g::currentDivision <= 4;
}

keyboardInfo& editedKeyboard()
{
    return g::keyboardArray[static_cast<std::size_t>(g::currentDivision)];
}

std::size_t slotOf(int row)
{
    return static_cast<std::size_t>(g::channelSlot(g::currentDivision, row));
}

}  // namespace

void frmMIDIChannels::restoreKeyboardInfo()
{
    if (!editsAKeyboard())
        return;
    const keyboardInfo& k = editedKeyboard();
    for (int n = 0; n < kRows; ++n) {
        const shoeInfo& shoe = g::shoeArray[slotOf(n)];
        selectRow(cboMidiController(n), shoe.volumeControl() ? 0 : 1);
        selectRow(cboAnalogInput(n), shoe.expressionOn() ? shoe.channel() + 1 : 0);
    }
    int remaining = k.keyboardConfig();
    for (int i = 7; i >= 0; --i) {
        const bool on = remaining >= (1 << i);
        if (on)
            remaining -= 1 << i;
        chkKeyboardConfig(i)->setChecked(on);
    }
    const int e = k.ConfigEnable_NEW_EE;
    chkKeyboardConfig(8)->setChecked((e & 1) == 0);
    selectRow(cboArchiveAnalogInput(4), 3 - ((e >> 1) & 3));
    selectRow(cboArchiveAnalogInput(0), k.archiveInput() <= 2 ? k.archiveInput() + 1 : 0);
    selectRow(cboArchiveAnalogInput(1), k.archiveChannel());
    for (int n = 0; n < kRows; ++n)
        chkVelocityOff(n)->setChecked(((k.MidiChOffVel_EE >> n) & 1) != 0);
    const int sustain = k.ANALOG_SUSTAIN_EE;
    selectRow(cboArchiveAnalogInput(2), sustain == 127 || sustain > 131 ? 0 : (sustain & 3));
    selectRow(cboArchiveAnalogInput(3), k.RX_MIDI_CHANNEL_ID_EE & 15);
    btnVersion()->setVisible(k.ConfigId > 0);
}

void frmMIDIChannels::loadAllBoxes(std::int32_t row)
{
    if (!editsAKeyboard() || row < 0 || row >= kRows)
        return;
    const int t = g::transposeArray[slotOf(row)];
    const int v = g::velocityArray[slotOf(row)];
    // Byte 127 is the top row, +91; bytes above it have no row.
    selectRow(cboTransposeInput(row), 127 - t);
    if (v >= 128) {
        chkVelocity(row)->setChecked(true);
        selectRow(cboVelocity(row), 255 - v);
    } else {
        chkVelocity(row)->setChecked(false);
        selectRow(cboVelocity(row), 127 - v);
    }
}

void frmMIDIChannels::OKButton_Action()
{
    if (editsAKeyboard()) {
        std::uint32_t mask = 0;
        for (int n = 0; n < kRows; ++n) {
            // An unticked row keeps its bytes, whatever its popups show.
            if (!chkChannel(n)->isChecked())
                continue;
            mask += 1u << n;
            std::uint8_t& t = g::transposeArray[slotOf(n)];
            std::uint8_t& v = g::velocityArray[slotOf(n)];
            const bool sensing = chkVelocity(n)->isChecked();
            if (const int row = cboTransposeInput(n)->currentIndex(); row >= 0)
                t = static_cast<std::uint8_t>(127 - row);
            if (const int row = cboVelocity(n)->currentIndex(); row >= 0)
                v = static_cast<std::uint8_t>(sensing ? 255 - row : 127 - row);
            else
                v = static_cast<std::uint8_t>((v & 0x7F) | (sensing ? 0x80 : 0));
        }
        editedKeyboard().channels(mask);
        saveKeyboardInfo();
    }
    hide();
}

void frmMIDIChannels::saveKeyboardInfo()
{
    if (!editsAKeyboard())
        return;
    keyboardInfo& k = editedKeyboard();
    for (int n = 0; n < kRows; ++n) {
        shoeInfo& shoe = g::shoeArray[slotOf(n)];
        // Every row, ticked or not, enabled or not.
        const int input = cboAnalogInput(n)->currentIndex();
        if (input == 0) {
            shoe.expressionOn(0);   // the input is kept for a later "on"
        } else if (input > 0) {
            shoe.expressionOn(1);
            shoe.channel(input - 1);
        }
        if (const int type = cboMidiController(n)->currentIndex(); type >= 0)
            shoe.volumeControl(type == 0 ? 1 : 0);
    }

    int config = 0;
    for (int i = 0; i <= 7; ++i)
        if (chkKeyboardConfig(i)->isChecked())
            config += 1 << i;
    k.keyboardConfig(config);

    // Bits 3 to 7 are cleared: the block keeps them zero.
    const int sense = cboArchiveAnalogInput(4)->currentIndex();
    int e = ~((sense * 2) % 256) & 6;
    if (!chkKeyboardConfig(8)->isChecked())
        e += 1;
    k.ConfigEnable_NEW_EE = static_cast<std::uint8_t>(e);

    const int archiveInput = cboArchiveAnalogInput(0)->currentIndex();
    if (archiveInput >= 0)
        k.archiveInput(archiveInput == 0 ? 3 : archiveInput - 1);
    if (const int channel = cboArchiveAnalogInput(1)->currentIndex(); channel >= 0)
        k.archiveChannel(channel);

    int off = 0;
    for (int n = 0; n < kRows; ++n)
        if (chkVelocityOff(n)->isChecked())
            off += 1 << n;
    k.MidiChOffVel_EE = static_cast<std::uint16_t>(off);

    // "Analog Input" is stored as 127, the three pedals as 129 to 131.
    const int use = cboArchiveAnalogInput(2)->currentIndex();
    if (use >= 0)
        k.ANALOG_SUSTAIN_EE = static_cast<std::uint8_t>(use == 0 ? 127 : (use | 128));
    if (const int channel = cboArchiveAnalogInput(3)->currentIndex(); channel >= 0)
        k.RX_MIDI_CHANNEL_ID_EE = static_cast<std::uint8_t>(channel | 128);
}
