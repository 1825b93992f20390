/*
 * Checks the global console model in modMcuGlobals: the values it holds at program load, the sizes
 * of its record arrays, what initApp sets on its first call and leaves alone on later ones, how
 * record setters cut down what they store, the numbers behind the transfer state names, and the
 * piston buttons the main window makes. Every test reads and writes the same globals directly.
 * Tests that depend on start-up either call initApp or open the main window. The ConsoleModel
 * fixture gives each test an empty temporary configuration folder, so a preference file exists
 * only when a test writes one with writePrefFile.
 */
#include "model/modMcuGlobals.h"
#include "model/prefHandler.h"
#include "model_test_util.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"

#include <gtest/gtest.h>

using namespace modMcuGlobals;
using zultest::hexBytes;

namespace {

// True when every field of the keyboard record is zero except MCU_EE_IDENT, which must equal
// ident; start-up is expected to give 20 to keyboards 0 to 4 and leave 0 on keyboard 5.
bool isNewKeyboard(const keyboardInfo& k, std::uint8_t ident)
{
    return k.intChannels == 0 && k.byteArchiveInput == 0 && k.byteArchiveChannel == 0
        && k.byteKeyboardConfig == 0 && k.MidiChOffVel_EE == 0 && k.ANALOG_SUSTAIN_EE == 0
        && k.ConfigEnable_NEW_EE == 0 && k.RX_MIDI_CHANNEL_ID_EE == 0 && k.MCU_EE_IDENT == ident
        && k.ConfigId == 0 && k.ProgramNumHi == 0 && k.ProgramNumLo == 0 && k.Year == 0
        && k.Month == 0 && k.Day == 0;
}

// A piston counts as new only when all four numeric properties, both bank select bytes and all
// three flags are cleared.
bool isNewPiston(const pistonInfo& p)
{
    return p.functionGroup() == 0 && p.functionType() == 0 && p.midiChannel() == 0
        && p.programNumber() == 0 && p.bankSelMSB == 0 && p.bankSelLSB == 0
        && !p.bankSelLSBFlag && !p.bankSelMSBFlag && !p.bankSelProgramFlag;
}

bool isNewShoe(const shoeInfo& s)
{
    return s.channel() == 0 && !s.volumeControl() && !s.expressionOn();
}

// Every record touched, as a transfer or an edit would leave it.
void scribbleOverModel()
{
    // Each value differs from what initApp sets: ident 19 is not 20 and transpose 99 is not 36. A
    // field that start-up skipped therefore still holds it and fails the checks.
    for (auto& k : keyboardArray) {
        k.channels(0xffff);
        k.MCU_EE_IDENT = 19;
        k.ConfigId = 3;
    }
    for (auto& row : pistonArray2)
        for (auto& p : row) {
            p.functionGroup(7);
            p.bankSelMSBFlag = true;
        }
    for (auto& s : shoeArray)
        s.expressionOn(true);
    transposeArray.fill(99);
    velocityArray.fill(200);
}

class ConsoleModel : public zultest::prefHome {};

} // namespace

TEST_F(ConsoleModel, ProgramLoadValues)
{
    // Before any start-up memoryValue is still 0 while currentKeyboard is already 1; StartUpValues
    // shows initApp moving memoryValue to 1.
    EXPECT_EQ(currentKeyboard, 1);
    EXPECT_EQ(state, Idle);
    EXPECT_EQ(memoryValue, 0);
    EXPECT_EQ(organOperation, 0);
    EXPECT_EQ(numKeyboards, 0);
    EXPECT_EQ(currentDivision, 0);
    EXPECT_FALSE(midiSetup);
    EXPECT_EQ(MIDIinDevice, 0);
    EXPECT_EQ(MIDIoutDevice, 0);
    EXPECT_TRUE(MIDIinDeviceName.empty());
    EXPECT_TRUE(MIDIoutDeviceName.empty());
    EXPECT_FALSE(MidiSetupCancelled);
    EXPECT_TRUE(midiSetupParent.empty());
    EXPECT_EQ(ExpectedMessageSize, 0.0);
    EXPECT_EQ(ProgramMessageSize, 0.0);
    EXPECT_TRUE(partialProgramMessage.empty());
    EXPECT_FALSE(readyFlag);
    EXPECT_FALSE(loopbackFlag);
    EXPECT_FALSE(externalLoopbackFlag);
    EXPECT_FALSE(debugTxFlag);
    EXPECT_EQ(DisplayBufferString.size(), 301u);
    for (const QString& text : DisplayBufferString)
        EXPECT_TRUE(text.isEmpty());
}

TEST_F(ConsoleModel, BoundsOfTheArrays)
{
    EXPECT_EQ(keyboardArray.size(), 6u);
    EXPECT_EQ(pistonArray2.size(), 6u);
    EXPECT_EQ(pistonArray2[0].size(), 25u);
    EXPECT_EQ(shoeArray.size(), 81u);
    EXPECT_EQ(transposeArray.size(), 81u);
    EXPECT_EQ(velocityArray.size(), 81u);
    // The three cases fit 16 slots per first argument: 2 * 16 + 3 = 35 and 4 * 16 + 15 = 79. So
    // first arguments 0 to 4 fill slots 0 to 79, and the 81-entry arrays keep slot 80 spare.
    EXPECT_EQ(channelSlot(0, 0), 0);
    EXPECT_EQ(channelSlot(4, 15), 79);
    EXPECT_EQ(channelSlot(2, 3), 35);
}

TEST_F(ConsoleModel, StartUpValues)
{
    // State and set-up flag are moved off their start-up values first, so the checks below prove
    // that initApp resets them to Idle and false.
    state = TagSent;
    midiSetup = true;
    scribbleOverModel();
    initApp();

    for (std::size_t k = 0; k <= 4; ++k)
        EXPECT_TRUE(isNewKeyboard(keyboardArray[k], 20)) << k;
    for (std::size_t r = 0; r < 6; ++r)
        for (std::size_t p = 0; p < 25; ++p)
            EXPECT_TRUE(isNewPiston(pistonArray2[r][p])) << r << "," << p;
    // Only slots 0 to 79 get the start-up transpose of 36; slot 80 is expected back at 0 rather
    // than the 99 that scribbleOverModel wrote.
    for (std::size_t s = 0; s < 80; ++s) {
        EXPECT_TRUE(isNewShoe(shoeArray[s])) << s;
        EXPECT_EQ(transposeArray[s], 36) << s;
    }
    EXPECT_EQ(transposeArray[80], 0);
    for (std::uint8_t v : velocityArray)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(memoryValue, 1);
    EXPECT_EQ(currentKeyboard, 1);
    EXPECT_EQ(state, Idle);
    EXPECT_FALSE(midiSetup);
}

TEST_F(ConsoleModel, UnusedEntriesGetNoStartUpValues)
{
    initApp();
    EXPECT_TRUE(isNewKeyboard(keyboardArray[5], 0));
    EXPECT_TRUE(isNewShoe(shoeArray[80]));
}

TEST_F(ConsoleModel, RecordsAreSharedNotCopied)
{
    initApp();
    // k is a reference into keyboardArray, so a setter called through it must show when the array
    // is read again; the nested piston array is checked the same way.
    keyboardInfo& k = keyboardArray[2];
    k.channels(5);
    EXPECT_EQ(keyboardArray[2].channels(), 5);
    pistonArray2[1][23].functionGroup(99);
    EXPECT_EQ(pistonArray2[1][23].functionGroup(), 99);
}

TEST_F(ConsoleModel, StartUpBuildsTheMessageCatalogue)
{
    initApp();
    // initApp also fills the message constants in modSysex; CHR_QZ is built with an explicit
    // length of 4 because one of its bytes is zero.
    EXPECT_EQ(modSysex::CHR_QZ, std::string("\xF0\x00\x20\x1C", 4));
}

TEST_F(ConsoleModel, StartUpReadsThePreferenceFile)
{
    // Preference layout: a four-byte leading value, then a length byte and that many text bytes
    // for the input name, then the same for the output name; here 01 32 gives "2" and 01 31 gives
    // "1".
    writePrefFile(hexBytes("00 00 00 01 01 32 01 31"));
    initApp();
    EXPECT_EQ(MIDIinDeviceName, "2");
    EXPECT_EQ(MIDIoutDeviceName, "1");
}

TEST_F(ConsoleModel, StartUpWithoutPreferenceFileKeepsNamesEmpty)
{
    initApp();
    EXPECT_TRUE(MIDIinDeviceName.empty());
    EXPECT_TRUE(MIDIoutDeviceName.empty());
}

TEST_F(ConsoleModel, StartUpWithShortPreferenceFileStartsNormally)
{
    // The file stops right after the leading value, so reading it fails; start-up still sets
    // memoryValue and the keyboard idents, and leaves the names empty.
    writePrefFile(hexBytes("00 00 00 01"));
    initApp();
    EXPECT_TRUE(MIDIinDeviceName.empty());
    EXPECT_EQ(memoryValue, 1);
    EXPECT_EQ(keyboardArray[4].MCU_EE_IDENT, 20);
}

TEST_F(ConsoleModel, SecondStartUpChangesNothing)
{
    // The second initApp must not read the file again. It now holds 5 and 6, yet the names stay
    // "2" and "1", and every value changed between the two calls survives.
    writePrefFile(hexBytes("00 00 00 01 01 32 01 31"));
    initApp();
    scribbleOverModel();
    state = TagSent;
    midiSetup = true;
    memoryValue = 3;
    writePrefFile(hexBytes("00 00 00 01 01 35 01 36"));

    initApp();
    EXPECT_EQ(keyboardArray[0].channels(), 0xffff);
    EXPECT_EQ(keyboardArray[0].MCU_EE_IDENT, 19);
    EXPECT_EQ(pistonArray2[0][0].functionGroup(), 7);
    EXPECT_TRUE(shoeArray[0].expressionOn());
    EXPECT_EQ(transposeArray[0], 99);
    EXPECT_EQ(state, TagSent);
    EXPECT_TRUE(midiSetup);
    EXPECT_EQ(memoryValue, 3);
    EXPECT_EQ(MIDIinDeviceName, "2");
    EXPECT_EQ(MIDIoutDeviceName, "1");
}

TEST_F(ConsoleModel, InitMainClearsOnlyTheSetUpFlag)
{
    initApp();
    midiSetup = true;
    state = TagSent;
    MIDIinDevice = 2;
    // initMain resets midiSetup only; the transfer state and the chosen input device keep the
    // values set just before.
    initMain();
    EXPECT_FALSE(midiSetup);
    EXPECT_EQ(state, TagSent);
    EXPECT_EQ(MIDIinDevice, 2);
}

TEST(Records, NewRecordsAreZero)
{
    EXPECT_TRUE(isNewKeyboard(keyboardInfo{}, 0));
    EXPECT_TRUE(isNewPiston(pistonInfo{}));
    EXPECT_TRUE(isNewShoe(shoeInfo{}));
}

TEST(Records, PropertiesKeepTheBitsTheirFieldHolds)
{
    keyboardInfo k;
    const std::vector<std::pair<std::int64_t, std::uint16_t>> channelCases = {
        {0, 0}, {0x8001, 0x8001}, {0xffff, 0xffff}, {0x12345, 0x2345}, {-1, 0xffff}};
    for (const auto& [value, stored] : channelCases) {
        k.channels(value);
        EXPECT_EQ(k.channels(), stored) << value;
        EXPECT_EQ(k.intChannels, stored);
    }
    const std::vector<std::pair<std::int64_t, std::uint8_t>> byteCases = {
        {0, 0}, {3, 3}, {255, 255}, {256, 0}, {300, 44}, {-1, 255}};
    for (const auto& [value, stored] : byteCases) {
        k.archiveInput(value);
        k.archiveChannel(value);
        k.keyboardConfig(value);
        EXPECT_EQ(k.byteArchiveInput, stored) << value;
        EXPECT_EQ(k.archiveChannel(), stored) << value;
        EXPECT_EQ(k.keyboardConfig(), stored) << value;
    }

    shoeInfo s;
    s.channel(200);  // beyond what a program block holds; kept as is
    EXPECT_EQ(s.channel(), 200);
    const std::vector<std::pair<std::int64_t, bool>> boolCases = {
        {0, false}, {1, true}, {2, false}, {3, true}, {-1, true}};
    for (const auto& [value, stored] : boolCases) {
        s.volumeControl(value);
        s.expressionOn(value);
        EXPECT_EQ(s.boolVolumeControl, stored) << value;
        EXPECT_EQ(s.expressionOn(), stored) << value;
    }

    pistonInfo p;
    // Piston properties store any 32-bit value unchanged, negative numbers and INT32_MAX included.
    for (std::int32_t value : {0, 99, -5, INT32_MAX}) {
        p.functionGroup(value);
        p.functionType(value);
        p.midiChannel(value);
        p.programNumber(value);
        EXPECT_EQ(p.mvarfunctionGroup, value);
        EXPECT_EQ(p.functionType(), value);
        EXPECT_EQ(p.midiChannel(), value);
        EXPECT_EQ(p.programNumber(), value);
    }
}

TEST(TransferStateNames, HaveTheirValues)
{
    // The four operation names from LoadFromDevice to SaveToFile are numbered 1 to 4 apart from
    // the transfer states, so LoadFromDevice shares the value 1 with IdentifyKeyboard.
    const std::vector<std::pair<std::int32_t, std::int32_t>> values = {
        {Idle, 0}, {IdentifyKeyboard, 1}, {Finished, 11}, {SuccessShown, 27},
        {WriteIdentified, 28}, {IdentityRequested, 40}, {ProgramRequested, 42},
        {ProgramPartial, 43}, {ReadIdentified, 44}, {ProgramRequestDelay, 45},
        {WriteNextKeyboard, 61}, {TagSent, 62}, {LoadFromDevice, 1}, {WriteToDevice, 2},
        {LoadFromFile, 3}, {SaveToFile, 4}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(name, value);
}

TEST_F(ConsoleModel, PistonButtonsGetTheHighlightColourSwitchedOff)
{
    initApp();
    frmMain* window = frmMain::frmMain_();
    // Each button holds this highlight colour but has it switched off: backColor still returns it
    // while hasBackColor is false.
    const QColor highlight(0xFF, 0x80, 0x80);
    // cmdPiston covers 120 buttons named cmdPiston_0 to cmdPiston_119, and cmdPiston20 covers
    // another 100.
    for (std::int32_t i = 0; i <= 119; ++i) {
        BevelButton* button = window->cmdPiston(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->objectName(), QString("cmdPiston_%1").arg(i));
        EXPECT_EQ(button->backColor(), highlight) << i;
        EXPECT_FALSE(button->hasBackColor()) << i;
    }
    for (std::int32_t i = 0; i <= 99; ++i) {
        BevelButton* button = window->cmdPiston20(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->backColor(), highlight) << i;
        EXPECT_FALSE(button->hasBackColor()) << i;
    }
}

TEST_F(ConsoleModel, OpeningTheMainWindowStartsTheModel)
{
    // The real order: the window opens first and starts the model from its
    // open handler, while the start-up reaches the window being made.
    frmMain* window = frmMain::frmMain_();
    // There is no initApp call here. Creating the window through frmMain_ is expected to run
    // start-up, so memoryValue, the keyboard idents, the 15 function groups and the button colours
    // are already in place.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(memoryValue, 1);
    EXPECT_EQ(keyboardArray[4].MCU_EE_IDENT, 20);
    EXPECT_EQ(pistonFunctions.count, 15);
    EXPECT_EQ(window->cmdPiston(119)->backColor(), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(window->cmdPiston20(99)->backColor(), QColor(0xFF, 0x80, 0x80));
    EXPECT_FALSE(midiSetup);
}
