// A piston record through the window: what a showing selects, what "Save"
// writes into the record, the button's highlight and help tag afterwards, and
// the piston's pairs in the program block written from the record.

#include "piston_test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <random>
#include <string>
#include <vector>

using namespace pistontest;

namespace {

// Every field of a record.
struct Rec {
    // In the order group, type, channel and program, as passed to makeRecord; the bank-select
    // members default to off and zero, so a four-value brace initialiser describes a record with
    // no bank select.
    int g, t, c, p;
    bool msbFlag = false;
    int msb = 0;
    bool lsbFlag = false;
    int lsb = 0;
    bool programFlag = false;

    // Builds the record from the four main values and then overwrites its five bank-select fields.
    pistonInfo info() const
    {
        pistonInfo r = makeRecord(g, t, c, p);
        r.bankSelMSBFlag = msbFlag;
        r.bankSelMSB = msb;
        r.bankSelLSBFlag = lsbFlag;
        r.bankSelLSB = lsb;
        r.bankSelProgramFlag = programFlag;
        return r;
    }
};

// Checks all nine fields, so a save that changes any field it should have left alone fails.
void expectRecord(const pistonInfo& r, const Rec& e)
{
    EXPECT_EQ(r.functionGroup(), e.g);
    EXPECT_EQ(r.functionType(), e.t);
    EXPECT_EQ(r.midiChannel(), e.c);
    EXPECT_EQ(r.programNumber(), e.p);
    EXPECT_EQ(r.bankSelMSBFlag, e.msbFlag);
    EXPECT_EQ(r.bankSelMSB, e.msb);
    EXPECT_EQ(r.bankSelLSBFlag, e.lsbFlag);
    EXPECT_EQ(r.bankSelLSB, e.lsb);
    EXPECT_EQ(r.bankSelProgramFlag, e.programFlag);
}

struct SaveCase {
    const char* name;
    // Indexes the five-entry idents array, so it must lie in 0 to 4.
    int manual;
    int piston;
    int ident;                      // 20: 24-button strip
    Rec before;
    std::vector<Pick> restored;     // what the showing selects
    std::vector<Pick> picks;        // then the user's choices
    Rec after;
    const char* helpTag;            // empty: no highlight
    std::vector<std::pair<int, int>> bytes;   // block position, byte
};

// Lets gtest print a parameter by its case name rather than by its raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Positions of piston p's pairs: piston pair, MSB pair, LSB pair.
int pair24(int p) { return 209 + 2 * p; }
// Positions run from 1, as the loop over 1 to 256 and the index msbPair(p) - 1 below show;
// pair24(5) is 219 and pair20(3) is 217, so pair20(p) equals pair24(p + 1).
int pair20(int p) { return 211 + 2 * p; }
// For example msbPair(9) is 69 and lsbPair(9) is 117.
int msbPair(int p) { return 51 + 2 * p; }
int lsbPair(int p) { return 99 + 2 * p; }

// Gives the two expected bytes at positions at and at + 1.
std::vector<std::pair<int, int>> pair(int at, int first, int second)
{
    return {{at, first}, {at + 1, second}};
}

// The left vector is taken by value, so chaining with + leaves each operand untouched.
std::vector<std::pair<int, int>> operator+(std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In these cases a channel sits at row 16 - channel (channel 5 at row 11, channel 16 at row 0) and
// a program at row 128 - program (program 5 at row 123, so row 0 saves 128); a type row gives the
// type directly.
const SaveCase kSaveCases[] = {
    {"UnassignedKeepsTypeChannelAndProgram", 0, 1, 20, {7, 5, 3, 5},
     {{"cboFunction", 7}, {"cboProgramChange_7", 123}, {"cboMidiChannel_7", 13}, {"cboMidiChannel_0", 13}},
     {{"cboFunction", 0}}, {0, 5, 3, 5}, "", pair(pair24(1), 0xFF, 0xFF)},
    {"AhlbornCoupler", 0, 2, 20, {1, 3, 5, 2},
     {{"cboFunction", 1}, {"cboType_1", 3}, {"cboMidiChannel_1", 11}},
     {{"cboType_1", 4}, {"cboMidiChannel_1", 0}}, {1, 4, 16, 2}, "Ahlborn Coupler #2 MIDI Channel 16",
     pair(pair24(2), 0x0F, 0x18)},
    {"AhlbornTremulant", 0, 3, 20, {2, 0, 1, 0}, {{"cboType_2", 0}, {"cboMidiChannel_2", 15}},
     {{"cboType_2", 2}}, {2, 2, 1, 0}, "Ahlborn Tremulant #0 MIDI Channel 1", pair(pair24(3), 0x00, 0x59)},
    {"AhlbornCancelChosenForAnUnassignedPiston", 0, 4, 20, {0, 0, 0, 0}, {{"cboFunction", 0}},
     {{"cboFunction", 3}, {"cboType_3", 3}, {"cboMidiChannel_3", 6}}, {3, 3, 10, 0},
     "Ahlborn Cancel #0 MIDI Channel 10", pair(pair24(4), 0x09, 0x5C)},
    {"AhlbornGeneralSavedAsShown", 0, 5, 20, {4, 29, 16, 29}, {{"cboType_4", 29}, {"cboMidiChannel_4", 0}}, {},
     {4, 29, 16, 29}, "Ahlborn General #29 MIDI Channel 16", pair(pair24(5), 0x0F, 0x9E)},
    {"AhlbornSet", 0, 0, 20, {5, 0, 4, 0}, {{"cboType_5", 0}, {"cboMidiChannel_5", 12}},
     {{"cboMidiChannel_5", 14}}, {5, 0, 2, 0}, "Ahlborn SET #0 MIDI Channel 2", pair(pair24(0), 0x01, 0x5E)},
    {"AhlbornSfz", 0, 6, 20, {6, 0, 7, 0}, {{"cboMidiChannel_6", 9}}, {}, {6, 0, 7, 0},
     "Ahlborn SFZ #0 MIDI Channel 7", pair(pair24(6), 0x06, 0x5F)},
    // Its type comes from the hidden three-row list, which a showing never sets.
    {"ProgramChange", 1, 3, 20, {7, 5, 3, 5}, {{"cboProgramChange_7", 123}, {"cboMidiChannel_7", 13}}, {},
     {7, 0, 3, 5}, "Program Change #5 MIDI Channel 3", pair(pair24(3), 0x12, 0x04)},
    {"ProgramChangeHighest", 2, 7, 20, {7, 0, 1, 1}, {{"cboProgramChange_7", 127}},
     {{"cboProgramChange_7", 0}}, {7, 0, 1, 128}, "Program Change #128 MIDI Channel 1",
     pair(pair24(7), 0x10, 0x7F)},
    {"ProgramChangeOnATwentyButtonRow", 1, 3, 19, {7, 5, 3, 5}, {{"cboProgramChange_7", 123}}, {},
     {7, 0, 3, 5}, "Program Change #5 MIDI Channel 3", pair(pair20(3), 0x12, 0x04) + pair(209, 0xFF, 0xFF)},
    {"ScpopFunction", 0, 8, 20, {8, 40, 2, 40}, {{"cboType_8", 40}, {"cboMidiChannel_8", 14}},
     {{"cboType_8", 0}, {"cboMidiChannel_8", 15}}, {8, 0, 1, 40}, "SCPOP function #40 MIDI Channel 1",
     pair(pair24(8), 0x20, 0x24)},
    {"BankSelectSavedAsShown", 0, 9, 20, {9, 6, 3, 6, true, 5, false, 0, true},
     {{"cboFunction", 9},
      {"chkBankSel_0", 1}, {"cboBankSel_0", 122},
      {"chkBankSel_1", 0}, {"cboBankSel_1", 127},
      {"chkBankSel_2", 1}, {"cboBankSel_2", 122},
      {"cboMidiChannel_9", 13}},
     {}, {9, 6, 3, 6, true, 5, false, 0, true}, "Bank Select #6 MIDI Channel 3",
     pair(msbPair(9), 0x42, 0x85) + pair(lsbPair(9), 0xFF, 0xFF) + pair(pair24(9), 0x12, 0x05)},
    {"BankSelectExtremesWithTheLsbTurnedOn", 0, 10, 20, {9, 0, 16, 1, true, 127, false, 0, false},
     {{"cboBankSel_0", 0}, {"cboBankSel_1", 127}, {"chkBankSel_2", 0}, {"cboBankSel_2", 127}},
     {{"chkBankSel_1", 1}, {"cboBankSel_1", 0}, {"cboBankSel_0", 127}},
     {9, 0, 16, 1, true, 0, true, 127, false}, "Bank Select #1 MIDI Channel 16",
     pair(msbPair(10), 0x4F, 0x80) + pair(lsbPair(10), 0x4F, 0x7F) + pair(pair24(10), 0xFF, 0xFF)},
    // The disabled program popup still gives the program.
    {"BankSelectWithoutProgramChangeStillStoresTheProgram", 0, 11, 20, {9, 0, 2, 40, true, 0},
     {{"chkBankSel_2", 0}, {"cboBankSel_2", 88}}, {}, {9, 0, 2, 40, true, 0}, "Bank Select #40 MIDI Channel 2",
     pair(msbPair(11), 0x41, 0x80) + pair(pair24(11), 0xFF, 0xFF)},
    {"Tq480Tremulant", 0, 12, 20, {10, 64, 16, 64}, {{"cboProgramChange_10", 63}, {"cboMidiChannel_10", 0}},
     {{"cboProgramChange_10", 0}}, {10, 0, 16, 127}, "TQ-480 Tremulant #127 MIDI Channel 16",
     pair(pair24(12), 0x8F, 0xFF)},
    {"Tq480CancelKeepsItsHiddenChannel", 0, 13, 20, {11, 0, 9, 0}, {{"cboMidiChannel_11", 7}}, {},
     {11, 0, 9, 0}, "TQ-480 Cancel #0 MIDI Channel 9", pair(pair24(13), 0x88, 0x00)},
    {"NoteOnOff", 0, 14, 20, {12, 0, 1, 1}, {{"cboProgramChange_12", 127}},
     {{"cboProgramChange_12", 67}}, {12, 0, 1, 61}, "Note On/Off #60 MIDI Channel 1",
     pair(pair24(14), 0x70, 0x3C)},
    {"AllNotesOffOnAllChannelsStillWritesTheChannel", 0, 15, 20, {13, 0, 2, 0},
     {{"chkMidiChannel_13", 0}, {"cboMidiChannel_13", 14}}, {{"chkMidiChannel_13", 1}},
     {13, 0, 2, 0, false, 0, false, 0, true}, "All Notes Off #0 MIDI Channel 2", pair(pair24(15), 0x71, 0xC0)},
    // The NUM row is stored as it is, not reversed.
    {"BrambelPiston", 0, 16, 20, {14, 0x12, 3, 0x12}, {{"cboType_14", 0x12}, {"cboMidiChannel_14", 3}},
     {{"cboMidiChannel_14", 15}}, {14, 0x12, 15, 0x12}, "BRAMBEL Piston #18 MIDI Channel 15",
     pair(pair24(16), 0x9F, 0x12)},
    {"BrambelPistonChosenWithANewCaseCode", 0, 17, 20, {0, 0, 0, 0}, {},
     {{"cboFunction", 14}, {"cboType_14", 0x1F}, {"cboMidiChannel_14", 2}}, {14, 0x1F, 2, 0},
     "BRAMBEL Piston #0 MIDI Channel 2", pair(pair24(17), 0x92, 0x1F)},
    // The hidden channel of TQ-480 Cancel is the piston's own.
    {"ProgramChangeTurnedIntoTq480CancelKeepsItsChannel", 0, 18, 20, {7, 0, 5, 9}, {{"cboMidiChannel_11", 11}},
     {{"cboFunction", 11}}, {11, 0, 5, 9}, "TQ-480 Cancel #9 MIDI Channel 5", pair(pair24(18), 0x84, 0x00)},
    {"BankSelectTurnedIntoAllNotesOffTakesTheAllBoxAsItsFlag", 3, 19, 19, {9, 0, 4, 7, true, 9, true, 8, true},
     {{"cboMidiChannel_13", 12}}, {{"cboFunction", 13}, {"chkMidiChannel_13", 0}},
     {13, 0, 4, 7, true, 9, true, 8, false}, "All Notes Off #7 MIDI Channel 4",
     pair(pair20(19), 0x73, 0x80) + pair(msbPair(19), 0xFF, 0xFF) + pair(lsbPair(19), 0xFF, 0xFF)},
};

class PistonSave : public testing::TestWithParam<SaveCase> {};

TEST_P(PistonSave, ShowsTheRecordSavesTheChoicesSetsTheButtonAndWritesThePairs)
{
    const SaveCase& c = GetParam();
    // Only the case's own manual gets the case's layout; every other manual keeps the 24-button
    // layout.
    std::array<int, 5> idents = {20, 20, 20, 20, 20};
    idents[static_cast<std::size_t>(c.manual)] = c.ident;
    setConsole(5, idents);
    record(c.manual, c.piston) = c.before.info();
    // The button as a read of the controller left it.
    modSysex::applyPistonButtonRule(c.manual, c.piston);

    // showFor opens the piston window for the record; the restored picks check what that showing
    // selected before any user choice is made.
    frmPiston* w = showFor(c.manual, c.piston);
    for (const Pick& p : c.restored)
        expectShown(w, p);
    for (const Pick& p : c.picks)
        pick(w, p);
    // Save must hide the window, write the record, and set the button's highlight and help tag.
    w->cmdOK()->click();

    EXPECT_FALSE(w->isVisible());
    expectRecord(record(c.manual, c.piston), c.after);
    BevelButton* button = buttonOf(c.manual, c.piston);
    const QString tag = QLatin1String(c.helpTag);
    // A non-empty help tag goes with the highlight, and an empty one with no highlight.
    EXPECT_EQ(button->hasBackColor(), !tag.isEmpty());
    EXPECT_EQ(button->toolTip(), tag);
    // The other strip's button of the same place is left alone.
    const bool layout24 = c.ident == 20;
    // Looks up the same manual and piston in the other layout's array; the check below is skipped
    // when that lookup is out of range and gives null.
    BevelButton* other = layout24 ? mainWindow()->cmdPiston20(c.manual * 20 + c.piston)
                                  : mainWindow()->cmdPiston(c.manual * 24 + c.piston);
    if (other) {
        EXPECT_FALSE(other->hasBackColor());
        EXPECT_TRUE(other->toolTip().isEmpty());
    }

    // Only the listed positions are compared, so bytes of other pistons in the block are not
    // checked here.
    const std::string block = blockOf(c.manual);
    for (auto [position, value] : c.bytes)
        EXPECT_EQ(byteAt(block, position), value) << "position " << position;
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, PistonSave, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(PistonSave, ASavedPistonReadsBackAsSaved)
{
    setConsole(1);
    // The piston starts unassigned, so every value that follows comes from the choices made below.
    record(0, 4) = makeRecord(0, 0, 0, 0);
    frmPiston* w = showFor(0, 4);
    choose(w->cboFunction(), 9);
    choose(w->cboMidiChannel(9), 6);          // channel 10
    choose(w->cboBankSel(0), 100);            // MSB 27
    w->chkBankSel(1)->click();                // no LSB
    w->chkBankSel(2)->click();
    choose(w->cboBankSel(2), 28);             // program 100
    w->cmdOK()->click();
    const pistonInfo saved = record(0, 4);

    const std::string block = blockOf(0);
    // The record is cleared before the block is read back, so the checks below can only pass on
    // values taken from the block.
    record(0, 4) = makeRecord(0, 0, 0, 0);
    modSysex::handleMcuProgram(block, 0);
    const pistonInfo& read = record(0, 4);
    EXPECT_EQ(read.functionGroup(), 9);
    EXPECT_EQ(read.midiChannel(), 10);
    EXPECT_EQ(read.programNumber(), saved.programNumber());
    EXPECT_EQ(read.programNumber(), 100);
    EXPECT_TRUE(read.bankSelMSBFlag);
    EXPECT_EQ(read.bankSelMSB, 27);
    EXPECT_FALSE(read.bankSelLSBFlag);
    EXPECT_TRUE(read.bankSelProgramFlag);
    // cmdPiston(4) is manual 0, piston 4, and the tag shows the program number 100.
    EXPECT_EQ(mainWindow()->cmdPiston(4)->toolTip(), QStringLiteral("Bank Select #100 MIDI Channel 10"));
}

// Every piston of a block read from a controller, shown and saved without a
// change, is written back as the block had it: whatever the bytes held, the
// window saves only what its popups could show.
class PistonSaveUnchanged : public testing::TestWithParam<int> {};

TEST_P(PistonSaveUnchanged, EveryPistonOfAReadBlockSavedAsShownWritesTheSameBlock)
{
    const int ident = GetParam();
    setConsole(1, {ident, 20, 20, 20, 20});
    // Ident 20 means 24 pistons on the row; any other ident, here 19, means 20.
    const int pistons = ident == 20 ? 24 : 20;
    // Seeding with the ident makes the random blocks the same on every run.
    std::mt19937 random(static_cast<unsigned>(ident));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::string block(256, '\0');
        for (char& b : block)
            b = static_cast<char>(byte(random));
        // The first byte carries the layout ident, so the read follows the layout under test.
        block[0] = static_cast<char>(ident);
        // Some Bank Select pistons in every round: MSB pairs 4xh with a value from 80h.
        for (int p = 0; p < pistons; p += 3) {
            block[static_cast<std::size_t>(msbPair(p) - 1)] = static_cast<char>(0x40 | (byte(random) & 0x0F));
            block[static_cast<std::size_t>(msbPair(p))] = static_cast<char>(0x80 | byte(random));
        }
        modMcuGlobals::currentKeyboard = 1;
        modSysex::handleMcuProgram(block, 0);
        // The reference is the block as written after the read, not the random input, because the
        // window can only write back what its popups can show.
        const std::string written = blockOf(0);

        // Each piston is shown and saved with no change, so any byte that moves means showing and
        // then saving changed the piston.
        for (int p = 0; p < pistons; ++p) {
            frmPiston* w = showFor(0, p);
            w->cmdOK()->click();
        }
        const std::string again = blockOf(0);
        for (int position = 1; position <= 256; ++position)
            EXPECT_EQ(byteAt(again, position), byteAt(written, position)) << "position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PistonSaveUnchanged, testing::Values(20, 19),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives the two instantiations readable names instead of the raw
                             // ident values.
                             return info.param == 20 ? std::string("TwentyFourPistons") : std::string("TwentyPistons");
                         });

// ---- Panels of other groups start as the window first showed them ------------

// A control as the window first shows it: a popup row (for a check box 1
// ticked, 0 not) and whether it can be used.
struct Start {
    const char* control;
    int row;
    bool enabled = true;
};

struct PanelStartCase {
    const char* name;
    Rec a;                      // piston 1, edited first
    std::vector<Pick> edits;    // then left with Cancel, or with Save when saveA
    // When true, piston 1's edits are saved before piston 2 is shown; when false, they are
    // cancelled.
    bool saveA;
    Rec b;                      // piston 2, shown next
    int group;                  // the group then chosen for piston 2
    std::vector<Start> shown;
    // Zero means the NUM popup is not checked.
    int numList = 0;            // the sub-choice list the NUM popup holds, for group 14
};

void PrintTo(const PanelStartCase& c, std::ostream* os)
{
    *os << c.name;
}

// The starting panel values, sending MSB 0 and LSB 0 and holding program 1 unsent; the program
// popup starts disabled.
const std::vector<Start> kBankRowsAtStart = {
    {"chkBankSel_0", 1}, {"cboBankSel_0", 127},          // MSB 0, sent
    {"chkBankSel_1", 1}, {"cboBankSel_1", 127},          // LSB 0, sent
    {"chkBankSel_2", 0}, {"cboBankSel_2", 127, false},   // program 1, not sent
};

// In each case piston 2 holds a group other than c.group, so the panel checked is one the showing
// did not fill from piston 2.
const PanelStartCase kPanelStartCases[] = {
    {"BankSelectBoxesOfACancelledEdit", {9, 0, 1, 10, true, 5, true, 6, false},
     {{"chkBankSel_0", 0}, {"chkBankSel_1", 0}, {"chkBankSel_2", 1}, {"cboBankSel_2", 20}}, false,
     {0, 0, 0, 0}, 9, kBankRowsAtStart},
    {"BankSelectRowsOfAStoredPiston", {9, 0, 3, 50, false, 0, true, 9, true}, {}, false, {7, 0, 2, 5}, 9,
     kBankRowsAtStart},
    {"ProgramNumber", {7, 0, 1, 5}, {{"cboProgramChange_7", 0}}, false, {0, 0, 0, 0}, 7,
     {{"cboProgramChange_7", 127}}},
    {"TremulantValue", {10, 0, 1, 64}, {{"cboProgramChange_10", 3}}, false, {1, 2, 4, 0}, 10,
     {{"cboProgramChange_10", 126}}},
    {"NoteNumber", {12, 0, 1, 61}, {{"cboProgramChange_12", 10}}, false, {9, 0, 1, 1, true, 0}, 12,
     {{"cboProgramChange_12", 127}}},
    {"CouplerType", {1, 3, 1, 0}, {{"cboType_1", 5}}, false, {0, 0, 0, 0}, 1, {{"cboType_1", 0}}},
    {"GeneralChosenOnAnUnassignedPiston", {0, 0, 0, 0}, {{"cboFunction", 4}, {"cboType_4", 20}}, false,
     {7, 0, 2, 5}, 4, {{"cboType_4", 0}}},
    {"ScpopTypeOfAStoredPiston", {8, 40, 1, 40}, {}, false, {14, 0, 3, 0}, 8, {{"cboType_8", 0}}},
    {"TremulantTypeOfASavedEdit", {2, 0, 1, 0}, {{"cboType_2", 2}}, true, {0, 0, 0, 0}, 2, {{"cboType_2", 0}}},
    {"AllChannelsBox", {13, 0, 4, 0}, {{"chkMidiChannel_13", 1}}, false, {0, 0, 0, 0}, 13,
     {{"chkMidiChannel_13", 0}, {"cboMidiChannel_13", 15}}},
    // CASE 12h loads list 11 into the NUM popup; the first CASE row's list is 5.
    {"BrambelCaseAndNum", {14, 0x12, 4, 0x12}, {{"cboMidiChannel_14", 2}}, false, {0, 0, 0, 0}, 14,
     {{"cboType_14", 0}, {"cboMidiChannel_14", 0}}, 5},
};

class PistonPanelStart : public testing::TestWithParam<PanelStartCase> {};

// Piston 1 is edited and then left, piston 2 is shown and switched to the case's group, and that
// group's controls must hold their starting rows rather than piston 1's edits or stored values.
TEST_P(PistonPanelStart, AnotherPistonsEditNeverShowsOnThePanelOfAnotherGroup)
{
    const PanelStartCase& c = GetParam();
    setConsole(1);
    record(0, 1) = c.a.info();
    frmPiston* w = showFor(0, 1);
    for (const Pick& p : c.edits)
        pick(w, p);
    if (c.saveA)
        w->cmdOK()->click();
    else
        w->cmdCancel()->click();

    record(0, 2) = c.b.info();
    w = showFor(0, 2);
    choose(w->cboFunction(), c.group);
    for (const Start& s : c.shown) {
        SCOPED_TRACE(s.control);
        expectShown(w, {s.control, s.row});
        EXPECT_EQ(named(w, s.control)->isEnabled(), s.enabled);
    }
    // Compares the NUM popup's rows against the list stored at that index, here 5, the first CASE
    // row's list.
    if (c.numList)
        EXPECT_EQ(rowsOf(w->cboMidiChannel(14)),
                  rowsOf(modMcuGlobals::subMenuChoices[static_cast<std::size_t>(c.numList)]));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PistonPanelStart, testing::ValuesIn(kPanelStartCases),
    [](const testing::TestParamInfo<PanelStartCase>& info) { return std::string(info.param.name); });

// After a cancelled edit had unticked the MSB and LSB boxes, choosing Bank Select for an
// unassigned piston must save the starting values, sending MSB 0 and LSB 0 with program 1 unsent.
TEST(PistonPanelStart, ABankSelectChosenAfterACancelledEditIsSavedAsShownAndReadsBack)
{
    setConsole(1);
    record(0, 1) = Rec{9, 0, 1, 10, true, 5, true, 6, false}.info();
    frmPiston* w = showFor(0, 1);
    w->chkBankSel(0)->click();
    w->chkBankSel(1)->click();
    w->cmdCancel()->click();

    record(0, 2) = makeRecord(0, 0, 0, 0);
    w = showFor(0, 2);
    choose(w->cboFunction(), 9);
    choose(w->cboMidiChannel(9), 6);   // channel 10
    w->cmdOK()->click();
    expectRecord(record(0, 2), {9, 0, 10, 1, true, 0, true, 0, false});
    EXPECT_EQ(buttonOf(0, 2)->toolTip(), QStringLiteral("Bank Select #1 MIDI Channel 10"));
    const std::string block = blockOf(0);
    for (auto [position, value] : pair(msbPair(2), 0x49, 0x80) + pair(lsbPair(2), 0x49, 0x00))
        EXPECT_EQ(byteAt(block, position), value) << "position " << position;

    record(0, 2) = makeRecord(0, 0, 0, 0);
    modSysex::handleMcuProgram(block, 0);
    // The read-back record has program 0 where the saved one had 1; every other field matches.
    expectRecord(record(0, 2), {9, 0, 10, 0, true, 0, true, 0, false});
}

// ---- A Bank Select that sends nothing --------------------------------------------

struct EmptyBankCase {
    const char* name;
    int ident;                  // 20: 24-button strip
    Rec before;
    // The picks leave Bank Select chosen with none of its boxes ticked, which the test requires to
    // be saved as an unassigned piston.
    std::vector<Pick> picks;    // leave Bank Select chosen with no box ticked
};

void PrintTo(const EmptyBankCase& c, std::ostream* os)
{
    *os << c.name;
}

const EmptyBankCase kEmptyBankCases[] = {
    {"BankSelectPistonWithEveryBoxUnticked", 20, {9, 0, 4, 7, true, 9, true, 8, true},
     {{"chkBankSel_0", 0}, {"chkBankSel_1", 0}, {"chkBankSel_2", 0}}},
    {"UnassignedPistonGivenAnEmptyBankSelect", 20, {0, 0, 0, 0},
     {{"cboFunction", 9}, {"chkBankSel_0", 0}, {"chkBankSel_1", 0}}},
    {"ProgramChangeOnATwentyButtonRowGivenAnEmptyBankSelect", 19, {7, 0, 3, 5},
     {{"cboFunction", 9}, {"chkBankSel_0", 0}, {"chkBankSel_1", 0}}},
};

class PistonEmptyBankSelect : public testing::TestWithParam<EmptyBankCase> {};

TEST_P(PistonEmptyBankSelect, IsSavedUnassignedAndItsButtonShowsSoAtOnce)
{
    const EmptyBankCase& c = GetParam();
    setConsole(1, {c.ident, 20, 20, 20, 20});
    record(0, 5) = c.before.info();
    // The button is first given the state a read of the controller would leave, so the test can
    // see the save clear it.
    modSysex::applyPistonButtonRule(0, 5);
    frmPiston* w = showFor(0, 5);
    for (const Pick& p : c.picks)
        pick(w, p);
    // Guards that the save runs with Bank Select still chosen, so an unassigned result comes from
    // the save itself and not from a changed pick.
    ASSERT_EQ(w->cboFunction()->currentIndex(), 9);
    w->cmdOK()->click();

    EXPECT_EQ(record(0, 5).functionGroup(), 0);
    EXPECT_FALSE(buttonOf(0, 5)->hasBackColor());
    EXPECT_TRUE(buttonOf(0, 5)->toolTip().isEmpty());
    const std::string block = blockOf(0);
    // The piston pair depends on the layout; with ident 20 the pair is pair24(5) = 219, otherwise
    // pair20(5) = 221.
    const int at = c.ident == 20 ? pair24(5) : pair20(5);
    // The piston pair and both bank-select pairs must all be written as 0xFF.
    for (auto [position, value] : pair(at, 0xFF, 0xFF) + pair(msbPair(5), 0xFF, 0xFF) + pair(lsbPair(5), 0xFF, 0xFF))
        EXPECT_EQ(byteAt(block, position), value) << "position " << position;

    // Showing the piston again must select the unassigned row, and reading the written block must
    // give group 0 as well.
    w = showFor(0, 5);
    EXPECT_EQ(w->cboFunction()->currentIndex(), 0);
    w->cmdCancel()->click();
    modSysex::handleMcuProgram(block, 0);
    EXPECT_EQ(record(0, 5).functionGroup(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pistons, PistonEmptyBankSelect, testing::ValuesIn(kEmptyBankCases),
    [](const testing::TestParamInfo<EmptyBankCase>& info) { return std::string(info.param.name); });

}  // namespace
