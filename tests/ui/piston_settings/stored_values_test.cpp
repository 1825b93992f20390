// Records the window cannot show as they are: CASE codes without a row, the
// TQ-480 stop control and other groups without a row, values no popup row
// can show, and the places "Save" must leave alone.

#include "piston_test_util.h"

#include <gtest/gtest.h>

using namespace pistontest;

namespace {

// Compares group, type, channel, program and all five bank-select fields. Any other pistonInfo
// fields are not compared.
bool sameRecord(const pistonInfo& a, const pistonInfo& b)
{
    return a.functionGroup() == b.functionGroup() && a.functionType() == b.functionType() &&
           a.midiChannel() == b.midiChannel() && a.programNumber() == b.programNumber() &&
           a.bankSelMSB == b.bankSelMSB && a.bankSelLSB == b.bankSelLSB && a.bankSelMSBFlag == b.bankSelMSBFlag &&
           a.bankSelLSBFlag == b.bankSelLSBFlag && a.bankSelProgramFlag == b.bankSelProgramFlag;
}

}  // namespace

// ---- CASE codes without a row ------------------------------------------------

class PistonCaseOutsideTheTable : public testing::TestWithParam<int> {};

TEST_P(PistonCaseOutsideTheTable, SelectsNoCaseAndNoNumRowLoadsNoListAndSavesTheCodeBack)
{
    const int code = GetParam();
    // One keyboard row is enough here, since every piston used is on row 0.
    setConsole(1);
    // First a piston whose CASE code loads list 11 into the NUM popup.
    record(0, 1) = makeRecord(14, 0x12, 4, 0x12);
    frmPiston* w = showFor(0, 1);
    // cancelEvent closes the window without saving, so record (0, 1) stays as made.
    w->cancelEvent();
    const QStringList list11 = rowsOf(w->cboMidiChannel(14));
    ASSERT_EQ(list11, rowsOf(modMcuGlobals::subMenuChoices[11]));

    record(0, 2) = makeRecord(14, code, 2, code);
    w = showFor(0, 2);
    EXPECT_EQ(w->cboFunction()->currentIndex(), 14);
    EXPECT_TRUE(w->shaInstructions(14)->isVisible());
    // A code with no CASE row selects no CASE row and no NUM row, both at -1. The NUM popup still
    // holds list 11 from the earlier piston.
    EXPECT_EQ(w->cboType(14)->currentIndex(), -1);
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), -1);
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), list11);

    w->cmdOK()->click();
    EXPECT_TRUE(sameRecord(record(0, 2), makeRecord(14, code, 2, code)));
    // Save must write the code back unchanged. With channel 2 the first byte is 0x90 | 2 = 0x92,
    // and the second is the code's low byte, so both -1 and 0xFF give 0xFF.
    EXPECT_EQ(byteAt(blockOf(0), 213), (0x90 | 2) & 0xFF);
    EXPECT_EQ(byteAt(blockOf(0), 214), code & 0xFF);

    // The next good code examines as usual: list 5 differs from list 11.
    record(0, 3) = makeRecord(14, 0, 6, 0);
    // CASE code 0 loads list 5, and the stored channel 6 selects NUM row 6. This shows the window
    // recovers normally after an odd code.
    w = showFor(0, 3);
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[5]));
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 6);
}

INSTANTIATE_TEST_SUITE_P(Codes, PistonCaseOutsideTheTable, testing::Values(50, 0x7F, 0xFF, -1),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names may not contain '-', so -1 is named "Negative" and the
                             // others "Code50", "Code127" and "Code255".
                             return info.param < 0 ? std::string("Negative") : "Code" + std::to_string(info.param);
                         });

TEST(PistonCaseOutsideTheTable, ChoosingACaseRowAfterwardsWritesIt)
{
    setConsole(1);
    record(0, 2) = makeRecord(14, 50, 2, 50);
    frmPiston* w = showFor(0, 2);
    // Choosing row 0x13 (19) loads list 3 into the NUM popup and selects its first row. Save then
    // stores that row index, 0, in the channel field.
    choose(w->cboType(14), 0x13);   // Sforzando, list 3
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[3]));
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 0);
    w->cmdOK()->click();
    EXPECT_EQ(record(0, 2).functionType(), 0x13);
    EXPECT_EQ(record(0, 2).midiChannel(), 0);
}

// ---- Groups without a row ------------------------------------------------------

class PistonGroupWithoutARow : public testing::TestWithParam<int> {};

TEST_P(PistonGroupWithoutARow, ShowsNoPanelAndSaveLeavesRecordButtonAndPairsAsRead)
{
    const int group = GetParam();
    setConsole(1);
    // A stop-control pair as the reader decodes 85h 1Ch.
    const pistonInfo read = makeRecord(group, 0x1C, 6, 0x1C);
    record(0, 7) = read;
    modSysex::applyPistonButtonRule(0, 7);
    const QString tag = mainWindow()->cmdPiston(7)->toolTip();
    // The window last showed a Bank Select piston, 269 high.
    record(0, 6) = makeRecord(9, 0, 1, 1);
    frmPiston* w = showFor(0, 6);
    w->cancelEvent();

    w = showFor(0, 7);
    // No function row is selected, and no panel shows. The stop-control type popup stays empty.
    EXPECT_EQ(w->cboFunction()->currentIndex(), -1);
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99})
        EXPECT_FALSE(w->shaInstructions(g)->isVisible()) << g;
    EXPECT_EQ(w->height(), 191);
    EXPECT_EQ(w->cmdOK()->y(), 154);
    EXPECT_EQ(w->cmdCancel()->y(), 154);
    EXPECT_EQ(w->cboType(99)->count(), 0);

    w->cmdOK()->click();
    EXPECT_FALSE(w->isVisible());
    // Save with nothing chosen hides the window and leaves the record, the button's colour and its
    // tooltip exactly as read.
    EXPECT_TRUE(sameRecord(record(0, 7), read));
    EXPECT_TRUE(mainWindow()->cmdPiston(7)->hasBackColor());
    EXPECT_EQ(mainWindow()->cmdPiston(7)->toolTip(), tag);
    if (group == 99) {
        // The tooltip shows 0x1C as #28, and the written block keeps the pair 85h 1Ch that the
        // record was read from.
        EXPECT_EQ(tag, QStringLiteral("TQ-480 Stop Control #28 MIDI Channel 6"));
        EXPECT_EQ(byteAt(blockOf(0), 223), 0x85);
        EXPECT_EQ(byteAt(blockOf(0), 224), 0x1C);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, PistonGroupWithoutARow, testing::Values(99, 15, 100, -1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("Negative") : "Group" + std::to_string(info.param);
                         });

TEST(PistonGroupWithoutARow, ChoosingAGroupWorksAsForAnyPiston)
{
    setConsole(1);
    record(0, 7) = makeRecord(99, 0x1C, 6, 0x1C);
    frmPiston* w = showFor(0, 7);
    // Choosing group 7 on a stop-control piston carries its channel 6 into the program panel.
    choose(w->cboFunction(), 7);
    EXPECT_TRUE(w->shaInstructions(7)->isVisible());
    EXPECT_EQ(w->cboMidiChannel(7)->currentText(), QStringLiteral("6"));
    // The program popup lists numbers from high to low, so row 127 holds program 1.
    choose(w->cboProgramChange(7), 127);
    w->cmdOK()->click();
    EXPECT_EQ(record(0, 7).functionGroup(), 7);
    EXPECT_EQ(record(0, 7).midiChannel(), 6);
    EXPECT_EQ(record(0, 7).programNumber(), 1);
    EXPECT_EQ(mainWindow()->cmdPiston(7)->toolTip(), QStringLiteral("Program Change #1 MIDI Channel 6"));
    EXPECT_EQ(byteAt(blockOf(0), 223), 0x15);
    EXPECT_EQ(byteAt(blockOf(0), 224), 0x00);
}

// ---- Values no row can show --------------------------------------------------

struct UnshowableCase {
    const char* name;
    pistonInfo stored;     // saved back unchanged when nothing is chosen
    const char* popup;     // shows no row
    int row;               // a row the user then chooses
};

// gtest prints each parameter through this, so a failing case shows its name instead of raw bytes.
void PrintTo(const UnshowableCase& c, std::ostream* os)
{
    *os << c.name;
}

pistonInfo bank(int msb, int lsb, int program)
{
    // A bank-select record on channel 1 with the MSB flag set. The LSB and program flags keep
    // pistonInfo's defaults.
    pistonInfo r = makeRecord(9, 0, 1, program);
    r.bankSelMSBFlag = true;
    r.bankSelMSB = msb;
    r.bankSelLSB = lsb;
    return r;
}

// Each record holds a value that no row of the named popup can show. Row 2 is then chosen to prove
// that a real choice does change the record.
const UnshowableCase kUnshowable[] = {
    {"TypeBeyondTheList", makeRecord(1, 6, 1, 0), "cboType_1", 2},
    {"GeneralBeyondTheList", makeRecord(4, 30, 1, 0), "cboType_4", 2},
    {"NegativeScpopType", makeRecord(8, -5, 1, -5), "cboType_8", 2},
    {"ProgramZero", makeRecord(7, 0, 1, 0), "cboProgramChange_7", 2},
    {"Program129", makeRecord(7, 0, 1, 129), "cboProgramChange_7", 2},
    {"TremulantValue128", makeRecord(10, 0, 1, 128), "cboProgramChange_10", 2},
    {"NoteBelowZero", makeRecord(12, 0, 1, 0), "cboProgramChange_12", 2},
    {"BankProgramZero", bank(0, 0, 0), "cboBankSel_2", 2},
    {"BankMsb128", bank(128, 0, 1), "cboBankSel_0", 2},
    {"NegativeBankLsb", bank(0, -1, 1), "cboBankSel_1", 2},
    {"NumRowBeyondTheList", makeRecord(14, 0, 16, 0), "cboMidiChannel_14", 2},
    {"NegativeNumRow", makeRecord(14, 0, -1, 0), "cboMidiChannel_14", 2},
};

class PistonUnshowableValue : public testing::TestWithParam<UnshowableCase> {};

TEST_P(PistonUnshowableValue, SelectsNoRowAndSaveKeepsTheValueUntilTheUserChoosesOne)
{
    const UnshowableCase& c = GetParam();
    setConsole(1);
    record(0, 9) = c.stored;
    frmPiston* w = showFor(0, 9);
    // The window is a single object, so this popup pointer stays valid when the window is shown
    // again below.
    auto* popup = w->findChild<QComboBox*>(QLatin1String(c.popup));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentIndex(), -1);
    w->cmdOK()->click();
    EXPECT_TRUE(sameRecord(record(0, 9), c.stored));

    // After the first Save the popup must still show no row, so Save wrote back the stored value
    // and not some row's value.
    w = showFor(0, 9);
    EXPECT_EQ(popup->currentIndex(), -1);
    choose(popup, c.row);
    w->cmdOK()->click();
    EXPECT_FALSE(sameRecord(record(0, 9), c.stored));
}

INSTANTIATE_TEST_SUITE_P(Values, PistonUnshowableValue, testing::ValuesIn(kUnshowable),
                         [](const testing::TestParamInfo<UnshowableCase>& info) { return std::string(info.param.name); });

TEST(PistonUnshowableValue, TickingTheProgramChangeOfABankSelectWithoutProgramChoosesProgramOne)
{
    setConsole(1);
    // Program 0 has no row, so the disabled program popup shows nothing.
    record(0, 9) = bank(3, 0, 0);
    frmPiston* w = showFor(0, 9);
    EXPECT_EQ(w->cboBankSel(2)->currentIndex(), -1);
    EXPECT_FALSE(w->cboBankSel(2)->isEnabled());
    // Ticking the program box enables the popup and, with no row selected, picks program 1.
    w->chkBankSel(2)->click();
    EXPECT_TRUE(w->cboBankSel(2)->isEnabled());
    EXPECT_EQ(w->cboBankSel(2)->currentText(), QStringLiteral("1"));
    w->cmdOK()->click();
    EXPECT_TRUE(record(0, 9).bankSelProgramFlag);
    EXPECT_EQ(record(0, 9).programNumber(), 1);
    // Bytes 227 and 228 and bytes 69 and 70 are where the written block must reflect this
    // bank-select piston with its program change.
    const std::string block = blockOf(0);
    EXPECT_EQ(byteAt(block, 227), 0x10);
    EXPECT_EQ(byteAt(block, 228), 0x00);
    EXPECT_EQ(byteAt(block, 69), 0x40);
    EXPECT_EQ(byteAt(block, 70), 0x83);
}

TEST(PistonUnshowableValue, AStoredProgramChangeWithoutProgramIsSavedBackAsStored)
{
    // An All Notes Off pair under a bank-select pair reads this way.
    setConsole(1);
    // The program flag is set while the program is 0. The popup is enabled but selects no row, and
    // Save must keep the record unchanged.
    pistonInfo stored = bank(3, 0, 0);
    stored.bankSelProgramFlag = true;
    record(0, 9) = stored;
    frmPiston* w = showFor(0, 9);
    EXPECT_TRUE(w->chkBankSel(2)->isChecked());
    EXPECT_TRUE(w->cboBankSel(2)->isEnabled());
    EXPECT_EQ(w->cboBankSel(2)->currentIndex(), -1);
    w->cmdOK()->click();
    EXPECT_TRUE(sameRecord(record(0, 9), stored));
}

TEST(PistonUnshowableValue, AnAlreadyChosenProgramIsKeptWhenTheBoxIsTicked)
{
    setConsole(1);
    record(0, 9) = bank(3, 0, 50);
    // Program 50 already has a row, so ticking the box keeps 50 instead of replacing it with 1.
    frmPiston* w = showFor(0, 9);
    w->chkBankSel(2)->click();
    EXPECT_EQ(w->cboBankSel(2)->currentText(), QStringLiteral("50"));
}

// ---- The piston's own channel on every panel -------------------------------

TEST(PistonChannelPreset, EveryChannelPopupShowsThePistonsChannel)
{
    // An earlier piston on channel 12 is opened and cancelled first. Every channel popup from
    // group 0 to 13 must then show the new piston's channel 5, not 12.
    setConsole(1);
    record(0, 1) = makeRecord(7, 0, 12, 1);
    frmPiston* w = showFor(0, 1);
    w->cancelEvent();
    record(0, 2) = makeRecord(2, 0, 5, 0);
    w = showFor(0, 2);
    for (int g = 0; g <= 13; ++g)
        EXPECT_EQ(w->cboMidiChannel(g)->currentText(), QStringLiteral("5")) << g;
}

TEST(PistonChannelPreset, WithoutAChannelEveryShownPanelOffersChannelOne)
{
    setConsole(1);
    // Channels 0, 17 and -1 all lie outside 1 to 16. Each shown panel must then offer channel 1,
    // while the never-shown unassigned panel selects nothing.
    for (int stored : {0, 17, -1}) {
        SCOPED_TRACE(stored);
        record(0, 1) = makeRecord(7, 0, 12, 1);
        frmPiston* w = showFor(0, 1);
        w->cancelEvent();
        record(0, 2) = makeRecord(0, 0, stored, 0);
        w = showFor(0, 2);
        for (int g = 1; g <= 13; ++g)
            EXPECT_EQ(w->cboMidiChannel(g)->currentText(), QStringLiteral("1")) << g;
        // The unassigned panel is never shown: it keeps the record as read.
        EXPECT_EQ(w->cboMidiChannel(0)->currentIndex(), -1);
        w->cmdOK()->click();
        // The group stays 0, so Save writes back the stored channel, even when that is out of
        // range.
        EXPECT_EQ(record(0, 2).midiChannel(), stored);
    }
}

struct ChannelCase {
    const char* name;
    int from;       // the piston's group
    int channel;    // its stored channel
    int to;         // the group chosen
    int saved;      // the channel saved
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.name;
}

class PistonChannelPreset : public testing::TestWithParam<ChannelCase> {};

TEST_P(PistonChannelPreset, ChangingTheGroupSavesOnlyAChannelTheUserCouldSee)
{
    // After a prior piston on channel 12, the chosen group's channel popup must show the channel
    // that is saved. That is either the piston's own channel or 1 when it has none from 1 to 16.
    const ChannelCase& c = GetParam();
    setConsole(1);
    // An earlier piston on channel 12 left its channel in every popup.
    record(0, 1) = makeRecord(7, 0, 12, 1);
    frmPiston* w = showFor(0, 1);
    w->cancelEvent();

    record(0, 2) = makeRecord(c.from, 0, c.channel, 1);
    w = showFor(0, 2);
    choose(w->cboFunction(), c.to);
    // Panel 0 is never shown; TQ-480 Cancel's popup is hidden but holds the channel.
    if (c.to != 0)
        EXPECT_EQ(w->cboMidiChannel(c.to)->currentText(), QString::number(c.saved));
    w->cmdOK()->click();
    EXPECT_EQ(record(0, 2).functionGroup(), c.to);
    EXPECT_EQ(record(0, 2).midiChannel(), c.saved);
}

// A valid channel survives any change of group. An invalid one becomes 1 as soon as a shown
// panel's popup is saved, and is kept only for a piston left unassigned.
INSTANTIATE_TEST_SUITE_P(Changes, PistonChannelPreset,
                         testing::Values(ChannelCase{"ToTq480Cancel", 7, 5, 11, 5},
                                         ChannelCase{"ToUnassigned", 7, 5, 0, 5},
                                         ChannelCase{"ToNoteOnOff", 1, 16, 12, 16},
                                         ChannelCase{"StopControlToBankSelect", 99, 3, 9, 3},
                                         // Without a channel 1 to 16 every panel offers channel 1.
                                         ChannelCase{"NoChannelToTq480Cancel", 3, 0, 11, 1},
                                         ChannelCase{"NoChannelToAhlbornSet", 0, 0, 5, 1},
                                         ChannelCase{"NoChannelStayingAhlbornCancel", 3, 0, 3, 1},
                                         ChannelCase{"ChannelSeventeenStayingAhlbornCoupler", 1, 17, 1, 1},
                                         ChannelCase{"NumRowZeroToProgramChange", 14, 0, 7, 1},
                                         // An unassigned piston left so is written back as read.
                                         ChannelCase{"NoChannelLeftUnassigned", 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

// ---- Places without a button -------------------------------------------------

TEST(PistonButtonPlace, SaveOnATwentyButtonRowNeverReachesAButtonOfAnotherPiston)
{
    // Rows 0 and 4 use ident 19, the twenty-button layout, so pistons 20 and 23 there have no
    // button. Row 0's piston 20 would map to index 0*20+20 = 20, the next row's first button.
    setConsole(5, {19, 20, 20, 20, 19});
    BevelButton* nextRowsFirst = mainWindow()->cmdPiston20(20);
    for (auto [manual, piston] : {std::pair{0, 20}, std::pair{0, 23}, std::pair{4, 23}}) {
        SCOPED_TRACE(testing::Message() << manual << "/" << piston);
        record(manual, piston) = makeRecord(0, 0, 0, 0);
        frmPiston* w = showFor(manual, piston);
        choose(w->cboFunction(), 7);
        w->cmdOK()->click();
        // The record is still saved even though its place has no button.
        EXPECT_EQ(record(manual, piston).functionGroup(), 7);
    }
    EXPECT_FALSE(nextRowsFirst->hasBackColor());
    EXPECT_TRUE(nextRowsFirst->toolTip().isEmpty());
    // None of the hundred twenty-button layout buttons may get a colour from these saves.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(mainWindow()->cmdPiston20(i)->hasBackColor()) << i;
}

TEST(PistonButtonPlace, TheTwentyFourthPistonOfATwentyFourButtonRowIsUpdated)
{
    setConsole(5);
    // Piston 23 of row 4 maps to button 4*24+23 = 119, the last twenty-four-layout button.
    record(4, 23) = makeRecord(0, 0, 0, 0);
    frmPiston* w = showFor(4, 23);
    choose(w->cboFunction(), 6);
    choose(w->cboMidiChannel(6), 0);
    w->cmdOK()->click();
    EXPECT_TRUE(mainWindow()->cmdPiston(119)->hasBackColor());
    // Row 0 of the channel popup shows up in the tooltip as channel 16.
    EXPECT_EQ(mainWindow()->cmdPiston(119)->toolTip(), QStringLiteral("Ahlborn SFZ #0 MIDI Channel 16"));
}

TEST(PistonButtonPlace, APistonNoButtonNamesIsNeitherShownNorSaved)
{
    setConsole(1);
    // The window is first filled from a program-change piston, so it can be shown that it keeps
    // that state.
    record(0, 1) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 1);
    w->cancelEvent();
    // Manual 5, manual -1, piston 24 and piston -1 name no button. The window shows nothing new
    // for them, and Save only hides it.
    for (auto [manual, piston] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 24}, std::pair{0, -1}}) {
        SCOPED_TRACE(testing::Message() << manual << "/" << piston);
        w = showFor(manual, piston);
        // Still what the last piston showed; "Save" writes no record.
        EXPECT_EQ(w->cboFunction()->currentIndex(), 7);
        w->cmdOK()->click();
        EXPECT_FALSE(w->isVisible());
    }
    // Only record (0, 1) may hold a group other than 0 after all these saves.
    for (int k = 0; k < 6; ++k)
        for (int p = 0; p < 25; ++p)
            if (!(k == 0 && p == 1))
                EXPECT_EQ(record(k, p).functionGroup(), 0) << k << "/" << p;
}
