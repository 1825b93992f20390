// The keyboard settings window's binding to the model: what each control
// shows for a stored value, what "Save" writes for it, with and without an
// edit, and the program block that the saved model gives.

#include "keyboard_settings_test_util.h"
#include "protocol/modSysex.h"

#include <string>

using namespace kbtest;

namespace {

constexpr int kDivision = 1;   // the keyboard these tests edit, unless said otherwise
constexpr int kRow = 4;        // the channel row they edit

// Keyboard kDivision's slot for channel row kRow in the per-channel arrays.
std::size_t editedSlot()
{
    return slot(kDivision, kRow);
}

frmMIDIChannels* show()
{
    return showFor(kDivision);
}

void save(frmMIDIChannels* w)
{
    w->OKButton()->click();
    // OK must also hide the window; each test relies on this before it reads the model.
    EXPECT_FALSE(w->isVisible());
}

// The block writer's bytes for keyboard row `division`, into a buffer of FF.
std::string composedBlock(int division)
{
    std::string block(256, '\xFF');
    // The writer picks its keyboard from currentKeyboard, which counts from 1, hence division + 1.
    // The 0xFF fill marks the positions it leaves alone.
    g::currentKeyboard = division + 1;
    modSysex::composeZulConfig(block);
    return block;
}

// Every model value but the edited keyboard's record and channel slots.
std::vector<int> valuesOutside(int division)
{
    std::vector<int> v;
    for (int k = 0; k < 5; ++k) {
        if (k == division)
            continue;
        const keyboardInfo& kb = keyboard(k);
        for (int x : {int(kb.intChannels), int(kb.byteArchiveInput), int(kb.byteArchiveChannel),
                      int(kb.byteKeyboardConfig), int(kb.MidiChOffVel_EE), int(kb.ANALOG_SUSTAIN_EE),
                      int(kb.ConfigEnable_NEW_EE), int(kb.RX_MIDI_CHANNEL_ID_EE), int(kb.MCU_EE_IDENT),
                      int(kb.ConfigId)})
            v.push_back(x);
    }
    // Slot s belongs to keyboard s / 16, so the edited keyboard's 16 slots are skipped. Slot 80
    // gives 5 and so is in every list.
    for (int s = 0; s < 81; ++s) {
        if (s / 16 == division)
            continue;
        const shoeInfo& shoe = g::shoeArray[static_cast<std::size_t>(s)];
        for (int x : {int(shoe.byteChannel), int(shoe.boolExpressionOn), int(shoe.boolVolumeControl),
                      int(g::transposeArray[static_cast<std::size_t>(s)]),
                      int(g::velocityArray[static_cast<std::size_t>(s)])})
            v.push_back(x);
    }
    for (const auto& row : g::pistonArray2)
        for (const pistonInfo& p : row)
            v.push_back(p.functionGroup());
    return v;
}

int byteAt(const std::string& block, int position)
{
    // Positions count from 1, as in the block layout; at() throws on a position outside the block.
    return static_cast<unsigned char>(block.at(static_cast<std::size_t>(position - 1)));
}

}  // namespace

// ---- Key offset -------------------------------------------------------------

struct TransposeCase {
    int stored;
    int row;              // -1: no row
    // The text shown in the key offset popup.
    const char* text;
};

void PrintTo(const TransposeCase& c, std::ostream* os)
{
    *os << "byte " << c.stored;
}

class KeyOffset : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(KeyOffset, LoadsItsRowAndSavesUnchangedWithoutAnEdit)
{
    const TransposeCase& c = GetParam();
    settings();
    keyboard(kDivision).channels(1 << kRow);
    g::transposeArray[editedSlot()] = static_cast<std::uint8_t>(c.stored);
    frmMIDIChannels* w = show();
    EXPECT_EQ(w->cboTransposeInput(kRow)->currentIndex(), c.row);
    EXPECT_EQ(shown(w->cboTransposeInput(kRow)), QLatin1String(c.text));
    save(w);
    EXPECT_EQ(g::transposeArray[editedSlot()], c.stored);
}

// The saved byte is 127 - row: rows 0, 91 and 127 give 127, 36 and 0. The w->show() reloads the
// window for the next row.
TEST_P(KeyOffset, SavesTheRowTheUserChose)
{
    const TransposeCase& c = GetParam();
    settings();
    keyboard(kDivision).channels(1 << kRow);
    g::transposeArray[editedSlot()] = static_cast<std::uint8_t>(c.stored);
    frmMIDIChannels* w = show();
    for (int row : {0, 91, 127}) {
        w->cboTransposeInput(kRow)->setCurrentIndex(row);
        save(w);
        EXPECT_EQ(g::transposeArray[editedSlot()], 127 - row) << row;
        w->show();
    }
}

// The row is 127 - byte, and the text is byte - 36 with a sign: 0 gives -36, 127 gives +91 and 35
// gives -1. Bytes of 128 and above would make a negative row, so no row is shown and the byte is
// saved unchanged.
INSTANTIATE_TEST_SUITE_P(Bytes, KeyOffset,
                         ::testing::Values(TransposeCase{36, 91, "0"}, TransposeCase{0, 127, "-36"},
                                           TransposeCase{127, 0, "+91"}, TransposeCase{100, 27, "+64"},
                                           TransposeCase{35, 92, "-1"},
                                           // An erased unit's bytes: no row, and kept.
                                           TransposeCase{128, -1, ""}, TransposeCase{255, -1, ""},
                                           TransposeCase{200, -1, ""}));

// ---- Velocity -------------------------------------------------------------------

struct VelocityCase {
    int stored;
    bool sensing;
    int row;              // -1: no row
    const char* text;
};

void PrintTo(const VelocityCase& c, std::ostream* os)
{
    *os << "byte " << c.stored;
}

class Velocity : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(Velocity, LoadsSensingAndRowAndSavesUnchangedWithoutAnEdit)
{
    const VelocityCase& c = GetParam();
    settings();
    keyboard(kDivision).channels(1 << kRow);
    g::velocityArray[editedSlot()] = static_cast<std::uint8_t>(c.stored);
    frmMIDIChannels* w = show();
    EXPECT_EQ(w->chkVelocity(kRow)->isChecked(), c.sensing);
    EXPECT_EQ(w->cboVelocity(kRow)->currentIndex(), c.row);
    EXPECT_EQ(shown(w->cboVelocity(kRow)), QLatin1String(c.text));
    save(w);
    EXPECT_EQ(g::velocityArray[editedSlot()], c.stored);
}

// For sensing bytes the row is 255 - byte and the text is byte - 128, so 200 gives row 55 and
// "72". Otherwise the row is 127 - byte and the text is the byte, so 64 gives row 63. Bytes 0 and
// 128 both mean velocity 0, which has no row.
INSTANTIATE_TEST_SUITE_P(Bytes, Velocity,
                         ::testing::Values(VelocityCase{200, true, 55, "72"}, VelocityCase{127, false, 0, "127"},
                                           VelocityCase{1, false, 126, "1"}, VelocityCase{255, true, 0, "127"},
                                           VelocityCase{129, true, 126, "1"}, VelocityCase{64, false, 63, "64"},
                                           // Fixed velocity 0 has no row.
                                           VelocityCase{0, false, -1, ""}, VelocityCase{128, true, -1, ""}));

struct VelocityEditCase {
    const char* what;
    int stored;
    int sensingClicks;    // clicks on the "On" box
    int row;              // chosen row, or -1 for none
    int saved;
};

void PrintTo(const VelocityEditCase& c, std::ostream* os)
{
    *os << c.what;
}

class VelocityEdit : public ::testing::TestWithParam<VelocityEditCase> {};

TEST_P(VelocityEdit, SavesSensingWithTheFixedVelocity)
{
    const VelocityEditCase& c = GetParam();
    settings();
    keyboard(kDivision).channels(1 << kRow);
    g::velocityArray[editedSlot()] = static_cast<std::uint8_t>(c.stored);
    frmMIDIChannels* w = show();
    for (int i = 0; i < c.sensingClicks; ++i)
        w->chkVelocity(kRow)->click();
    if (c.row >= 0)
        w->cboVelocity(kRow)->setCurrentIndex(c.row);
    save(w);
    EXPECT_EQ(g::velocityArray[editedSlot()], c.saved) << c.what;
}

// Saved as 128 when sensing is on, plus the velocity 127 - row. For example, row 27 with sensing
// kept on gives 128 + 100 = 228. With no row chosen, the stored fixed velocity stays: 0 with
// sensing turned on gives 128.
INSTANTIATE_TEST_SUITE_P(
    Edits, VelocityEdit,
    ::testing::Values(VelocityEditCase{"sensing on, row 1", 100, 1, 126, 129},
                      VelocityEditCase{"sensing off, row 127", 200, 1, 0, 127},
                      VelocityEditCase{"sensing on, row 127", 5, 1, 0, 255},
                      VelocityEditCase{"sensing on kept, row 100", 255, 0, 27, 228},
                      VelocityEditCase{"sensing on, no row: the fixed velocity stays", 0, 1, -1, 128},
                      VelocityEditCase{"sensing off, no row", 128, 1, -1, 0},
                      VelocityEditCase{"no row, then a row chosen", 0, 0, 26, 101}));

// ---- Channel boxes ------------------------------------------------------------

TEST(ChannelBoxes, LoadFromTheMaskAndSaveIt)
{
    settings();
    const int masks[] = {0, 0xFFFF, 0x8001, 0x1234, 0x0100};
    for (int mask : masks) {
        SCOPED_TRACE(mask);
        keyboard(kDivision).channels(mask);
        frmMIDIChannels* w = show();
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(w->chkChannel(n)->isChecked(), ((mask >> n) & 1) != 0) << n;
        w->chkChannel(2)->click();
        save(w);
        // Clicking box 2 flips bit 2 of the mask, so 0x8001 is saved as 0x8005.
        EXPECT_EQ(keyboard(kDivision).channels(), mask ^ 0x0004);
    }
}

TEST(ChannelBoxes, AnUntickedRowKeepsItsBytesWhateverItsPopupsShow)
{
    settings();
    keyboard(kDivision).channels(1 << kRow);
    g::transposeArray[editedSlot()] = 40;
    g::velocityArray[editedSlot()] = 90;
    frmMIDIChannels* w = show();
    w->cboTransposeInput(kRow)->setCurrentIndex(0);
    w->cboVelocity(kRow)->setCurrentIndex(0);
    // The channel is turned off last, so the popups' new rows are never saved and the old bytes 40
    // and 90 remain.
    w->chkChannel(kRow)->click();
    save(w);
    EXPECT_EQ(keyboard(kDivision).channels(), 0);
    EXPECT_EQ(g::transposeArray[editedSlot()], 40);
    EXPECT_EQ(g::velocityArray[editedSlot()], 90);
}

TEST(ChannelBoxes, NoChannelOnStillSavesTheAnalogInputsOffBoxesAndKeyboardWideValues)
{
    settings();
    fillModel();
    keyboard(kDivision).channels(0);
    frmMIDIChannels* w = show();
    // With no channel on, the key offset edit on row 0 must leave the whole transposition and
    // velocity arrays as they were.
    const std::vector<int> transposition(g::transposeArray.begin(), g::transposeArray.end());
    const std::vector<int> velocity(g::velocityArray.begin(), g::velocityArray.end());
    w->cboTransposeInput(0)->setCurrentIndex(3);
    // Input row 3 is saved as expression on with channel 3 - 1 = 2; controller row 1 is saved as
    // volumeControl false.
    w->cboAnalogInput(kRow)->setCurrentIndex(3);
    w->cboMidiController(kRow)->setCurrentIndex(1);
    w->chkVelocityOff(kRow)->setChecked(!w->chkVelocityOff(kRow)->isChecked());
    w->cboArchiveAnalogInput(1)->setCurrentIndex(13);
    const int off = keyboard(kDivision).MidiChOffVel_EE;
    save(w);
    EXPECT_EQ(keyboard(kDivision).channels(), 0);
    EXPECT_EQ(std::vector<int>(g::transposeArray.begin(), g::transposeArray.end()), transposition);
    EXPECT_EQ(std::vector<int>(g::velocityArray.begin(), g::velocityArray.end()), velocity);
    EXPECT_TRUE(g::shoeArray[editedSlot()].expressionOn());
    EXPECT_EQ(g::shoeArray[editedSlot()].channel(), 2);
    EXPECT_FALSE(g::shoeArray[editedSlot()].volumeControl());
    EXPECT_EQ(keyboard(kDivision).MidiChOffVel_EE, off ^ (1 << kRow));
    EXPECT_EQ(keyboard(kDivision).archiveChannel(), 13);
}

TEST(OffBoxes, LoadFromTheirBitsAndSaveEveryRow)
{
    settings();
    // Only rows 0 to 7 are on, yet the off-velocity bits of all 16 rows are loaded and saved.
    keyboard(kDivision).channels(0x00FF);   // the rows' own switches do not matter
    const int fields[] = {0, 0xFFFF, 258, 0x8000, 0x5A5A};
    for (int field : fields) {
        SCOPED_TRACE(field);
        keyboard(kDivision).MidiChOffVel_EE = static_cast<std::uint16_t>(field);
        frmMIDIChannels* w = show();
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(w->chkVelocityOff(n)->isChecked(), ((field >> n) & 1) != 0) << n;
        save(w);
        EXPECT_EQ(keyboard(kDivision).MidiChOffVel_EE, field);
        // The same window comes back; after clicking box 15, the save flips bit 15, so field is
        // saved as field ^ 0x8000.
        show();
        w->chkVelocityOff(15)->click();
        save(w);
        EXPECT_EQ(keyboard(kDivision).MidiChOffVel_EE, field ^ 0x8000);
    }
}

// ---- Analog input and controller type ------------------------------------------

struct ShoeCase {
    bool expressionOn;
    int channel;
    bool volumeControl;
    int inputRow;         // -1: no row
    int typeRow;
    bool typeEnabled;
};

void PrintTo(const ShoeCase& c, std::ostream* os)
{
    *os << (c.expressionOn ? "on" : "off") << ", input " << c.channel << (c.volumeControl ? ", volume" : ", expression");
}

class AnalogInput : public ::testing::TestWithParam<ShoeCase> {};

TEST_P(AnalogInput, LoadsItsRowsAndSavesUnchangedWithoutAnEdit)
{
    const ShoeCase& c = GetParam();
    settings();
    keyboard(kDivision).channels(0);   // the channel's own switch does not matter
    shoeInfo& shoe = g::shoeArray[editedSlot()];
    shoe.expressionOn(c.expressionOn);
    shoe.channel(c.channel);
    shoe.volumeControl(c.volumeControl);
    frmMIDIChannels* w = show();
    EXPECT_EQ(w->cboAnalogInput(kRow)->currentIndex(), c.inputRow);
    EXPECT_EQ(w->cboMidiController(kRow)->currentIndex(), c.typeRow);
    EXPECT_EQ(w->cboMidiController(kRow)->isEnabled(), c.typeEnabled);
    save(w);
    EXPECT_EQ(shoe.expressionOn(), c.expressionOn);
    EXPECT_EQ(shoe.channel(), c.channel);
    EXPECT_EQ(shoe.volumeControl(), c.volumeControl);
}

// An input that is off shows row 0 and disables the controller popup whatever its channel.
// Channels 3 and 200 have no row, show -1, and are kept.
INSTANTIATE_TEST_SUITE_P(Shoes, AnalogInput,
                         ::testing::Values(ShoeCase{false, 0, true, 0, 0, false}, ShoeCase{false, 2, false, 0, 1, false},
                                           ShoeCase{true, 0, false, 1, 1, true}, ShoeCase{true, 1, true, 2, 0, true},
                                           ShoeCase{true, 2, true, 3, 0, true},
                                           // An input no row shows: kept as it was.
                                           ShoeCase{true, 3, false, -1, 1, true},
                                           ShoeCase{true, 200, true, -1, 0, true}));

TEST(AnalogInputEdit, DisabledKeepsTheInputForALaterChoice)
{
    settings();
    shoeInfo& shoe = g::shoeArray[editedSlot()];
    shoe.expressionOn(1);
    shoe.channel(2);
    frmMIDIChannels* w = show();
    // Row 0 clears only expressionOn, keeping channel 2; a later choice of row 2 saves channel 1.
    w->cboAnalogInput(kRow)->setCurrentIndex(0);
    save(w);
    EXPECT_FALSE(shoe.expressionOn());
    EXPECT_EQ(shoe.channel(), 2);
    w = show();
    EXPECT_EQ(w->cboAnalogInput(kRow)->currentIndex(), 0);
    w->cboAnalogInput(kRow)->setCurrentIndex(2);
    save(w);
    EXPECT_TRUE(shoe.expressionOn());
    EXPECT_EQ(shoe.channel(), 1);
}

TEST(AnalogInputEdit, ANewRowReplacesAnInputNoRowShowed)
{
    settings();
    shoeInfo& shoe = g::shoeArray[editedSlot()];
    shoe.expressionOn(1);
    shoe.channel(7);
    frmMIDIChannels* w = show();
    // The unshown channel 7 is replaced by row 1 - 1 = 0.
    w->cboAnalogInput(kRow)->setCurrentIndex(1);
    save(w);
    EXPECT_TRUE(shoe.expressionOn());
    EXPECT_EQ(shoe.channel(), 0);
}

TEST(AnalogInputEdit, ADisabledControllerPopupIsStillSaved)
{
    settings();
    shoeInfo& shoe = g::shoeArray[editedSlot()];
    shoe.expressionOn(0);
    shoe.volumeControl(0);
    frmMIDIChannels* w = show();
    ASSERT_FALSE(w->cboMidiController(kRow)->isEnabled());
    // A disabled controller popup is still saved: row 0 sets volumeControl.
    w->cboMidiController(kRow)->setCurrentIndex(0);
    save(w);
    EXPECT_TRUE(shoe.volumeControl());
    EXPECT_FALSE(shoe.expressionOn());
}

// ---- Keyboard-wide values ----------------------------------------------------

struct WideCase {
    const char* what;
    // stored
    int keyboardConfig, enable, archiveInput, archiveChannel, sustain, rx;
    // shown
    int ticked;           // bit i: chkKeyboardConfig(i) ticked, i = 0 to 8
    // The rows of the five general popups, in the order of indices 4, 0, 1, 2 and 3.
    int senseRow, inputRow, channelRow, sustainRow, rxRow;
    // saved without an edit
    int savedEnable, savedArchiveInput, savedArchiveChannel, savedSustain, savedRx;
};

void PrintTo(const WideCase& c, std::ostream* os)
{
    *os << c.what;
}

class KeyboardWide : public ::testing::TestWithParam<WideCase> {};

TEST_P(KeyboardWide, LoadsEveryControlAndSavesWithOnlyTheBlocksNormalisations)
{
    const WideCase& c = GetParam();
    settings();
    keyboardInfo& k = keyboard(kDivision);
    k.keyboardConfig(c.keyboardConfig);
    k.ConfigEnable_NEW_EE = static_cast<std::uint8_t>(c.enable);
    k.archiveInput(c.archiveInput);
    k.archiveChannel(c.archiveChannel);
    k.ANALOG_SUSTAIN_EE = static_cast<std::uint8_t>(c.sustain);
    k.RX_MIDI_CHANNEL_ID_EE = static_cast<std::uint8_t>(c.rx);
    frmMIDIChannels* w = show();
    int ticked = 0;
    for (int i = 0; i <= 8; ++i)
        ticked |= (w->chkKeyboardConfig(i)->isChecked() ? 1 : 0) << i;
    EXPECT_EQ(ticked, c.ticked);
    EXPECT_EQ(w->cboArchiveAnalogInput(4)->currentIndex(), c.senseRow);
    EXPECT_EQ(w->cboArchiveAnalogInput(0)->currentIndex(), c.inputRow);
    EXPECT_EQ(w->cboArchiveAnalogInput(1)->currentIndex(), c.channelRow);
    EXPECT_EQ(w->cboArchiveAnalogInput(2)->currentIndex(), c.sustainRow);
    EXPECT_EQ(w->cboArchiveAnalogInput(3)->currentIndex(), c.rxRow);
    save(w);
    EXPECT_EQ(k.keyboardConfig(), c.keyboardConfig);
    EXPECT_EQ(k.ConfigEnable_NEW_EE, c.savedEnable);
    EXPECT_EQ(k.archiveInput(), c.savedArchiveInput);
    EXPECT_EQ(k.archiveChannel(), c.savedArchiveChannel);
    EXPECT_EQ(k.ANALOG_SUSTAIN_EE, c.savedSustain);
    EXPECT_EQ(k.RX_MIDI_CHANNEL_ID_EE, c.savedRx);
}

// Traced examples: enable 6 ticks box 8 and shows row 0; enable 249 is saved as 1, keeping only
// bits 0 to 2. RX 0x75 shows row 5 and is saved as 0x85, with bit 7 set and bits 4 to 6 cleared.
// Sustain 128, 132 and 255 show row 0 and are saved as 127, while sustain 5 shows row 1 and is
// saved as 129.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyboardWide,
    ::testing::Values(
        WideCase{"indicator lights and transposition", 129, 6, 0, 0, 127, 5, 0x181, 0, 1, 0, 0, 5, 6, 0, 0, 127, 133},
        WideCase{"Upper-Lower, lighted pistons off, stray bits", 0, 249, 1, 15, 129, 133, 0x000, 3, 2, 15, 1, 5, 1, 1,
                 15, 129, 133},
        WideCase{"every combination", 255, 4, 2, 9, 130, 0x8F, 0x1FF, 1, 3, 9, 2, 15, 4, 2, 9, 130, 0x8F},
        WideCase{"Lower-Lower", 0x5A, 3, 3, 1, 131, 0x75, 0x05A, 2, 0, 1, 3, 5, 3, 3, 1, 131, 0x85},
        WideCase{"an erased unit", 255, 255, 3, 15, 255, 255, 0x0FF, 0, 0, 15, 0, 15, 7, 3, 15, 127, 0x8F},
        WideCase{"plain analog input 128", 0, 0, 7, 0, 128, 0, 0x100, 3, 0, 0, 0, 0, 0, 3, 0, 127, 128},
        WideCase{"a small sustain value", 0, 1, 0, 0, 5, 0, 0x000, 3, 1, 0, 1, 0, 1, 0, 0, 129, 128},
        WideCase{"sustain above the pedals", 0, 1, 0, 0, 132, 0, 0x000, 3, 1, 0, 0, 0, 1, 0, 0, 127, 128},
        // Archive channels no row shows stay as they were.
        WideCase{"archive channel 16", 0, 1, 0, 16, 127, 0, 0x000, 3, 1, -1, 0, 0, 1, 0, 16, 127, 128},
        WideCase{"archive channel 255", 0, 1, 0, 255, 127, 0, 0x000, 3, 1, -1, 0, 0, 1, 0, 255, 127, 128}));

struct WideEditCase {
    const char* what;
    int control;          // cboArchiveAnalogInput index
    int row;
    int savedEnable, savedArchiveInput, savedArchiveChannel, savedSustain, savedRx;
};

void PrintTo(const WideEditCase& c, std::ostream* os)
{
    *os << c.what;
}

class KeyboardWideEdit : public ::testing::TestWithParam<WideEditCase> {};

TEST_P(KeyboardWideEdit, SavesTheRowTheUserChose)
{
    const WideEditCase& c = GetParam();
    settings();
    keyboardInfo& k = keyboard(kDivision);
    k.ConfigEnable_NEW_EE = 6;   // Normal, lighted pistons on
    k.archiveInput(3);
    k.archiveChannel(0);
    k.ANALOG_SUSTAIN_EE = 127;
    k.RX_MIDI_CHANNEL_ID_EE = 128;
    frmMIDIChannels* w = show();
    w->cboArchiveAnalogInput(c.control)->setCurrentIndex(c.row);
    save(w);
    EXPECT_EQ(k.ConfigEnable_NEW_EE, c.savedEnable);
    EXPECT_EQ(k.archiveInput(), c.savedArchiveInput);
    EXPECT_EQ(k.archiveChannel(), c.savedArchiveChannel);
    EXPECT_EQ(k.ANALOG_SUSTAIN_EE, c.savedSustain);
    EXPECT_EQ(k.RX_MIDI_CHANNEL_ID_EE, c.savedRx);
}

// Sustain rows are saved as 128 + row, so Soft Pedal is 131. RX rows are also saved as 128 + row,
// so 5 is 133. Upper-Upper, Lower-Lower and Upper-Lower put 3 - row into bits 1 and 2, giving 4, 2
// and 0, while bit 0 stays clear from the 6 set above.
INSTANTIATE_TEST_SUITE_P(Rows, KeyboardWideEdit,
                         ::testing::Values(WideEditCase{"Input 1", 0, 1, 6, 0, 0, 127, 128},
                                           WideEditCase{"Input 3", 0, 3, 6, 2, 0, 127, 128},
                                           WideEditCase{"channel 16", 1, 15, 6, 3, 15, 127, 128},
                                           WideEditCase{"Damper Pedal", 2, 1, 6, 3, 0, 129, 128},
                                           WideEditCase{"Soft Pedal", 2, 3, 6, 3, 0, 131, 128},
                                           WideEditCase{"incoming channel 6", 3, 5, 6, 3, 0, 127, 133},
                                           WideEditCase{"Upper-Upper", 4, 1, 4, 3, 0, 127, 128},
                                           WideEditCase{"Lower-Lower", 4, 2, 2, 3, 0, 127, 128},
                                           WideEditCase{"Upper-Lower", 4, 3, 0, 3, 0, 127, 128}));

TEST(KeyboardWideEdit, CombinationBoxesMakeTheWholeByteAndLightedPistonsBitZeroInverted)
{
    settings();
    keyboard(kDivision).keyboardConfig(0);
    keyboard(kDivision).ConfigEnable_NEW_EE = 6;
    frmMIDIChannels* w = show();
    for (int i : {0, 3, 7})
        w->chkKeyboardConfig(i)->click();
    w->chkKeyboardConfig(8)->click();   // lighted pistons off
    save(w);
    // Boxes 0, 3 and 7 give 1 + 8 + 128 = 0x89. Unticking box 8 sets bit 0, so 6 becomes 7.
    EXPECT_EQ(keyboard(kDivision).keyboardConfig(), 0x89);
    EXPECT_EQ(keyboard(kDivision).ConfigEnable_NEW_EE, 7);
}

// ---- Whole keyboards ------------------------------------------------------------

class WholeKeyboard : public ::testing::TestWithParam<int> {};

TEST_P(WholeKeyboard, SaveWithoutAnEditChangesNoValueTheControlsCanShow)
{
    settings();
    fillModel();
    const std::vector<int> model = modelValues();
    save(showFor(GetParam()));
    EXPECT_EQ(modelValues(), model);
}

TEST_P(WholeKeyboard, SaveTouchesOnlyTheKeyboardBeingEdited)
{
    const int division = GetParam();
    settings();
    fillModel();
    for (int k = 0; k < 5; ++k) {
        // These fields are set apart from fillModel's values, so the checks below can tell that
        // the save left them alone.
        keyboard(k).MCU_EE_IDENT = static_cast<std::uint8_t>(19 + k);
        keyboard(k).ProgramNumHi = static_cast<std::uint8_t>(k + 1);
        keyboard(k).Year = static_cast<std::uint8_t>(20 + k);
        g::pistonArray2[static_cast<std::size_t>(k)][3].functionGroup(k + 2);
    }
    const std::vector<int> before = valuesOutside(division);
    frmMIDIChannels* w = showFor(division);
    // Every channel row on, every box and popup changed.
    for (int n = 0; n < 16; ++n) {
        w->chkChannel(n)->setChecked(true);
        w->cboTransposeInput(n)->setCurrentIndex(n);
        w->chkVelocity(n)->setChecked(!w->chkVelocity(n)->isChecked());
        w->cboVelocity(n)->setCurrentIndex(10 + n);
        w->chkVelocityOff(n)->click();
        w->cboAnalogInput(n)->setCurrentIndex((n + 1) % 4);
        w->cboMidiController(n)->setCurrentIndex(n % 2);
    }
    for (int i = 0; i < 9; ++i)
        w->chkKeyboardConfig(i)->click();
    for (int i = 0; i < 5; ++i)
        w->cboArchiveAnalogInput(i)->setCurrentIndex(2);
    save(w);

    EXPECT_EQ(valuesOutside(division), before);
    // And the edited keyboard's fields that the window never writes.
    const keyboardInfo& k = keyboard(division);
    EXPECT_EQ(k.MCU_EE_IDENT, 19 + division);
    EXPECT_EQ(k.ProgramNumHi, division + 1);
    EXPECT_EQ(k.Year, 20 + division);
    // fillModel gives each keyboard its own division as ConfigId, which the save must not touch.
    EXPECT_EQ(k.ConfigId, division);
    EXPECT_EQ(g::pistonArray2[static_cast<std::size_t>(division)][3].functionGroup(), division + 2);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, WholeKeyboard, ::testing::Range(0, 5));

// ---- The program block of a saved keyboard --------------------------------------

TEST(SavedBlock, EditsGiveTheBytesOfTheBlockLayout)
{
    settings();   // start-up model: key offsets 36, velocities 0, every input off
    const int division = 2;
    frmMIDIChannels* w = showFor(division);

    w->chkChannel(0)->setChecked(true);
    w->cboTransposeInput(0)->setCurrentIndex(79);   // +12
    w->chkVelocity(0)->setChecked(true);
    w->cboVelocity(0)->setCurrentIndex(27);         // 100
    w->chkChannel(15)->setChecked(true);
    w->cboTransposeInput(15)->setCurrentIndex(127); // -36
    w->cboVelocity(15)->setCurrentIndex(126);       // 1
    w->cboMidiController(1)->setCurrentIndex(0);    // Volume (7)
    w->cboAnalogInput(2)->setCurrentIndex(3);       // Input 3
    w->cboMidiController(2)->setCurrentIndex(1);    // Expression (11)
    w->chkVelocityOff(1)->setChecked(true);
    w->chkVelocityOff(8)->setChecked(true);
    w->chkKeyboardConfig(1)->setChecked(true);
    w->chkKeyboardConfig(7)->setChecked(true);
    w->cboArchiveAnalogInput(4)->setCurrentIndex(1); // Upper-Upper
    w->chkKeyboardConfig(8)->setChecked(false);      // lighted pistons off
    w->cboArchiveAnalogInput(0)->setCurrentIndex(2); // Input 2
    w->cboArchiveAnalogInput(1)->setCurrentIndex(9); // channel 10
    w->cboArchiveAnalogInput(2)->setCurrentIndex(2); // Sostenuto
    w->cboArchiveAnalogInput(3)->setCurrentIndex(15); // channel 16
    save(w);

    const std::string block = composedBlock(division);
    // The analog-input nibbles below run channel by channel. Channel 1's low nibble is 8,
    // expression with the input off; channel 2 is 0 for volume. Channel 3's 0xE has input 3 - 1 =
    // 2 in bits 0 and 1, bit 2 set for on, and bit 3 set for expression.
    EXPECT_EQ(byteAt(block, 1), 20);
    // Analog-input nibbles: bits 0-1 input - 1, bit 2 on, bit 3 expression.
    EXPECT_EQ(byteAt(block, 3), 0x08);   // channel 2 volume, channel 1 expression
    EXPECT_EQ(byteAt(block, 4), 0x8E);   // channel 4 expression, channel 3 input 3 on, expression
    for (int pos = 5; pos <= 10; ++pos)
        EXPECT_EQ(byteAt(block, pos), 0x88) << pos;
    // Channel 1's key offset row 79 gives 127 - 79 = 48, and channel 16's row 127 gives 0. The
    // channels in between keep 36.
    EXPECT_EQ(byteAt(block, 11), 48);
    for (int pos = 12; pos <= 25; ++pos)
        EXPECT_EQ(byteAt(block, pos), 36) << pos;
    EXPECT_EQ(byteAt(block, 26), 0);
    EXPECT_EQ(byteAt(block, 27), 0x94);  // channel 10, input 2
    // The channel mask 0x8001 is stored low byte first, 0x01 then 0x80, and the off mask 0x0102
    // follows as 0x02 then 0x01.
    EXPECT_EQ(byteAt(block, 28), 0x01);
    EXPECT_EQ(byteAt(block, 29), 0x80);
    EXPECT_EQ(byteAt(block, 30), 0x02);
    EXPECT_EQ(byteAt(block, 31), 0x01);
    // Sostenuto row 2 gives 130, channel 16 gives 128 + 15 = 0x8F, and boxes 1 and 7 give 0x82.
    // Upper-Upper with lighted pistons off gives 4 | 1 = 5.
    EXPECT_EQ(byteAt(block, 32), 130);
    EXPECT_EQ(byteAt(block, 33), 0x8F);
    EXPECT_EQ(byteAt(block, 37), 0x82);
    EXPECT_EQ(byteAt(block, 38), 0x05);
    // Channel 1 has sensing on at velocity 100, so 128 + 100 = 228; channel 16 has sensing off at
    // row 126, so 1.
    EXPECT_EQ(byteAt(block, 193), 228);
    for (int pos = 194; pos <= 207; ++pos)
        EXPECT_EQ(byteAt(block, pos), 0) << pos;   // never given a velocity: kept
    EXPECT_EQ(byteAt(block, 208), 1);
    for (int pos : {2, 34, 35, 36, 39, 50, 147, 192})
        EXPECT_EQ(byteAt(block, pos), 0xFF) << pos;
}

TEST(SavedBlock, AnErasedUnitsBlockComesBackWithOnlyTheWindowsNormalisations)
{
    settings();
    const int division = 3;
    g::currentKeyboard = division + 1;
    // Loading a block of 0xFF bytes puts an erased unit's values into keyboard 3 before the
    // unedited save.
    modSysex::handleMcuProgram(std::string(256, '\xFF'), 0);
    const std::string read = composedBlock(division);

    save(showFor(division));
    const std::string saved = composedBlock(division);
    for (int pos = 1; pos <= 256; ++pos) {
        SCOPED_TRACE(pos);
        switch (pos) {
        case 32: EXPECT_EQ(byteAt(saved, pos), 127); break;   // plain analog input
        case 33: EXPECT_EQ(byteAt(saved, pos), 0x8F); break;  // bits 4 to 6 cleared
        case 38: EXPECT_EQ(byteAt(saved, pos), 0x07); break;  // bits 3 to 7 cleared
        // Key offsets 0xFF no row shows, and everything else, as read.
        default: EXPECT_EQ(byteAt(saved, pos), byteAt(read, pos)); break;
        }
    }
    // Key offset bytes 0xFF show no row and are saved unchanged.
    for (int pos = 11; pos <= 26; ++pos)
        EXPECT_EQ(byteAt(saved, pos), 0xFF) << pos;
}
