/*
 * Checks the counted lists initApp builds for menus: the piston function groups, the type list of
 * each group, the sub-choice lists, the table that ties each CASE code to a sub-choice list, and
 * pistonFunctionText. A countedList holds a count and texts read one-based through entry, so
 * entry(i) is texts[i - 1]. Every list is empty before start-up, and a second initApp must leave
 * the lists as they are rather than rebuild or append to them. Expected texts are spelled out in
 * full, so any change to a label or its order fails a test.
 */
#include "model/modMcuGlobals.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

using namespace modMcuGlobals;

namespace {

// Reads entries 1 to count through entry, so the order seen is the one a menu gets.
QStringList textsOf(const countedList& list)
{
    QStringList texts;
    for (std::int32_t i = 1; i <= list.count; ++i)
        texts << list.entry(i);
    return texts;
}

// Counted-list form: the count, then exactly that many texts.
void expectList(const countedList& list, const QStringList& expected, const std::string& name)
{
    SCOPED_TRACE(name);
    // Both count and texts size are checked, so a list whose count disagrees with its texts fails
    // even when its first count entries match.
    EXPECT_EQ(list.count, expected.size());
    EXPECT_EQ(list.texts.size(), expected.size());
    EXPECT_EQ(textsOf(list), expected);
}

// Fifteen group names in group number order 0 to 14; functionTypes is indexed by the same numbers.
const QStringList functionGroupNames = {
    "Unassigned", "Ahlborn Coupler", "Ahlborn Tremulant", "Ahlborn Cancel", "Ahlborn General",
    "Ahlborn SET", "Ahlborn SFZ", "Program Change", "SCPOP function", "Bank Select",
    "TQ-480 Tremulant", "TQ-480 Cancel", "Note On/Off", "All Notes Off", "BRAMBEL Piston"};

// 56 types, the count TypeListDetails expects for group 8.
const QStringList scpopTypes = {
    "Left",
    "Up",
    "Center",
    "Down",
    "Right",
    "Great Flues",
    "Swell Flues",
    "Great Mixture",
    "Great Reeds",
    "Swell Reeds",
    "Pedal Stops",
    "Great To Swell",
    "Great To Pedal",
    "Swell to Great",
    "Swell To Pedal",
    "Clear",
    "Rec",
    "Thru",
    "Reset",
    "Trem. Swell",
    "Cancel",
    "Trem. Great",
    "Panic",
    "Free Memory #1",
    "Free Memory #2",
    "Free Memory #3",
    "Free Memory #4",
    "Free Memory #5",
    "Free Memory #6",
    "Free Memory #7",
    "Free Memory #8",
    "Free Memory #9",
    "Free Memory #10",
    "Fixed Memory #1",
    "Fixed Memory #2",
    "Fixed Memory #3",
    "Fixed Memory #4",
    "Fixed Memory #5",
    "Fixed Memory #6",
    "Fixed Memory #7",
    "Fixed Memory #8",
    "Fixed Memory #9",
    "Fixed Memory #10",
    "Fixed Memory #11",
    "Fixed Memory #12",
    "Go Flues Mute",
    "Sw Flues Mute",
    "Go Reeds Mute",
    "Sw Reeds Mute",
    "Unused",
    "Temper Type -",
    "Temper Type +",
    "Temper Key -",
    "Temper Key +",
    "Reverb -",
    "Reverb +",
};

// One CASE code: its menu text and the subMenuChoices index its sub choice comes from.
struct caseRow {
    const char* text;
    std::int32_t subList;
};

// Fifty codes, 0x00 to 0x31, in code order, so a row's position equals its code.
const std::vector<caseRow> caseCodes = {
    {"00 - Div#1 (Pedal) Divisional", 5},
    {"01 - Div#2 (Great) Divisional", 5},
    {"02 - Div#3 (Swell) Divisional", 5},
    {"03 - Div#4 (Choir) Divisional", 5},
    {"04 - Div#5 Divisional", 5},
    {"05 - Div#6 Divisional", 5},
    {"06 - Div#7 Divisional", 5},
    {"07 - Div#8 Divisional", 5},
    {"08 - Div#9 Divisional", 5},
    {"09 - Div#10 Divisional", 5},
    {"0A - Div#11 Divisional", 5},
    {"0B - Div#12 Divisional", 5},
    {"0C - Div#13 Divisional", 5},
    {"0D - Div#14 Divisional", 5},
    {"0E - Div#15 Divisional", 5},
    {"0F - General (1st set)", 5},
    {"10 - Combo Memory Direct Access", 4},
    {"11 - General (2nd set)", 5},
    {"12 - Cancel", 11},
    {"13 - Sforzando", 3},
    {"14 - Ventil", 4},
    {"15 - Up/Down Select", 13},
    {"16 - Special Functions", 18},
    {"17 - Lighted Reversibles", 4},
    {"18 - Piston Couplers", 7},
    {"19 - Coupler Reversibles", 8},
    {"1A - Up/Down", 9},
    {"1B - Reg.Seq.Next/Last", 10},
    {"1C - Recall", 2},
    {"1D - Coupler Reversibles (2nd set)", 5},
    {"1E - Memory Up/Down", 9},
    {"1F - Transposer", 12},
    {"20 - (Not Used)", 1},
    {"21 - MIDI-stop Mem.Lev. Direct Access", 4},
    {"22 - Crescendo Memory Select", 14},
    {"23 - Expander MIDI-Sustain", 2},
    {"24 - Settable Tab Reversible", 5},
    {"25 - (Not Used)", 1},
    {"26 - Set/Alt", 15},
    {"27 - Memory Lock On/Off", 16},
    {"28 - Other Tabs Off Reversible", 5},
    {"29 - Player Controls", 17},
    {"2A - Send Prog# on Seq.MIDI Ctrl Ch.", 5},
    {"2B - Send Prog# on Seq.MIDI Ctrl Ch.", 6},
    {"2C - Send Prog# on Exp.MIDI Ctrl Ch.", 5},
    {"2D - Send Prog# on Exp.MIDI Ctrl Ch.", 6},
    {"2E - Reserved Special Functions", 5},
    {"2F - Coupler Reversibles (3rd set)", 5},
    {"30 - (Not Used)", 1},
    {"31 - Special Lighted Reversibles", 4},
};

QStringList memoryGenerals()
{
    // Five memories A to E with six generals each, 30 texts in all; entry n belongs to memory (n -
    // 1) / 6.
    return {"Memory A General #1", "Memory A General #2", "Memory A General #3",
            "Memory A General #4", "Memory A General #5", "Memory A General #6",
            "Memory B General #1", "Memory B General #2", "Memory B General #3",
            "Memory B General #4", "Memory B General #5", "Memory B General #6",
            "Memory C General #1", "Memory C General #2", "Memory C General #3",
            "Memory C General #4", "Memory C General #5", "Memory C General #6",
            "Memory D General #1", "Memory D General #2", "Memory D General #3",
            "Memory D General #4", "Memory D General #5", "Memory D General #6",
            "Memory E General #1", "Memory E General #2", "Memory E General #3",
            "Memory E General #4", "Memory E General #5", "Memory E General #6"};
}

QStringList caseTexts()
{
    QStringList texts;
    for (const caseRow& row : caseCodes)
        texts << row.text;
    return texts;
}

} // namespace

TEST(SelectionLists, AreEmptyBeforeStartUp)
{
    // Before any initApp these counts are 0, the sub-choice tables are empty and the help texts
    // are blank.
    EXPECT_EQ(pistonFunctions.count, 0);
    EXPECT_EQ(keySense.count, 0);
    for (const countedList& list : functionTypes)
        EXPECT_EQ(list.count, 0);
    for (const countedList& list : subMenuChoices)
        EXPECT_EQ(list.count, 0);
    for (const auto& table : functionTypes2)
        EXPECT_TRUE(table.empty());
    for (const QString& text : pistonFunctionText)
        EXPECT_TRUE(text.isEmpty());
}

TEST(SelectionLists, KeyboardListsAndFunctionGroups)
{
    initApp();
    expectList(pistonFunctions, functionGroupNames, "pistonFunctions");
    expectList(shoeFunctions, {"Volume (7)", "Expression (11)"}, "shoeFunctions");
    expectList(analogInputs, {"Disabled", "Input 1", "Input 2", "Input 3"}, "analogInputs");
    expectList(analogInput3, {"Analog Input", "Damper Pedal", "Sostenuto", "Soft Pedal"},
               "analogInput3");
    expectList(keySense, {"Normal", "Upper-Upper", "Lower-Lower", "Upper-Lower"}, "keySense");
}

TEST(SelectionLists, HelpTextTableFollowsTheGroupNames)
{
    initApp();
    // The help table has 16 slots: slots 0 to 14 repeat the group names and slot 15 stays empty.
    ASSERT_EQ(pistonFunctionText.size(), 16u);
    for (int g = 0; g < 15; ++g)
        EXPECT_EQ(pistonFunctionText[static_cast<std::size_t>(g)], functionGroupNames.at(g)) << g;
    EXPECT_EQ(pistonFunctionText[0], "Unassigned");
    EXPECT_EQ(pistonFunctionText[14], "BRAMBEL Piston");
    EXPECT_TRUE(pistonFunctionText[15].isEmpty());
}

TEST(SelectionLists, InitFunctionTextTakesTheFirstFifteenTexts)
{
    countedList list;
    // Sixteen texts are offered, but initFunctionText copies only t1 to t15, into slots 0 to 14.
    list.count = 16;
    for (int i = 1; i <= 16; ++i)
        list.texts << "t" + QString::number(i);
    initFunctionText(list);
    EXPECT_EQ(pistonFunctionText[0], "t1");
    EXPECT_EQ(pistonFunctionText[14], "t15");
    EXPECT_TRUE(pistonFunctionText[15].isEmpty());
}

TEST(SelectionLists, TypeListOfEveryFunctionGroup)
{
    initApp();
    const std::vector<std::pair<int, QStringList>> expected = {
        {1, {"A to Pd coupler", "B to Pd coupler", "B to A coupler", "A to B coupler",
             "A to Aux coupler", "B to Aux coupler"}},
        {2, {"Swell Tremulant", "Great Tremulant", "Choir Tremulant"}},
        {3, {"General Cancel", "Swell Division Cancel", "Great Division Cancel",
             "Choir Division Cancel"}},
        {4, memoryGenerals()},
        {5, {"SET piston"}},
        {6, {"SFZ piston"}},
        {7, {"Registration Frame UP", "Registration Frame DOWN", "Piston"}},
        {8, scpopTypes},
        {9, {"Bank Select piston"}},
        {10, {"TQ-480 Trem piston"}},
        {11, {"TQ-480 Cancel piston"}},
        {12, {"Note On/Off"}},
        {13, {"All Notes Off"}},
        {14, caseTexts()},
    };
    for (const auto& [group, texts] : expected)
        expectList(functionTypes[static_cast<std::size_t>(group)], texts,
                   "functionTypes " + std::to_string(group));
    // Slots 0 and 15 get no type list; group 0, "Unassigned", has no types.
    EXPECT_EQ(functionTypes[0].count, 0);
    EXPECT_EQ(functionTypes[15].count, 0);
}

TEST(SelectionLists, TypeListDetails)
{
    initApp();
    // entry is one-based: entry(7) is the first text of memory B because memory A fills entries 1
    // to 6, and entry(56) is the last SCPOP type.
    EXPECT_EQ(functionTypes[8].count, 56);
    EXPECT_EQ(functionTypes[8].entry(56), "Reverb +");
    EXPECT_EQ(functionTypes[8].entry(14), "Swell to Great");
    EXPECT_EQ(functionTypes[8].entry(12), "Great To Swell");
    EXPECT_EQ(functionTypes[4].entry(7), "Memory B General #1");
    EXPECT_EQ(functionTypes[4].entry(30), "Memory E General #6");
    // 2A/2B and 2C/2D read the same after their code and differ only by row.
    EXPECT_EQ(functionTypes[14].entry(0x2A + 1).mid(5), functionTypes[14].entry(0x2B + 1).mid(5));
    EXPECT_EQ(functionTypes[14].entry(0x2C + 1).mid(5), functionTypes[14].entry(0x2D + 1).mid(5));
    EXPECT_NE(functionTypes2[14][0x2A], functionTypes2[14][0x2B]);
    EXPECT_EQ(functionTypes[14].entry(0x1F + 1), "1F - Transposer");
}

TEST(SelectionLists, CaseCodeSubChoiceTable)
{
    initApp();
    // One sub-choice index per CASE code, 50 in all; every slot of functionTypes2 other than 14
    // stays empty.
    ASSERT_EQ(functionTypes2[14].size(), 50u);
    for (std::size_t c = 0; c < caseCodes.size(); ++c)
        EXPECT_EQ(functionTypes2[14][c], caseCodes[c].subList) << "CASE code " << c;
    for (std::size_t slot = 0; slot < functionTypes2.size(); ++slot) {
        if (slot != 14) {
            EXPECT_TRUE(functionTypes2[slot].empty()) << slot;
        }
    }
    // The three unused codes point at list 1, which holds one empty text.
    for (std::int32_t code : {0x20, 0x25, 0x30})
        EXPECT_EQ(functionTypes2[14][static_cast<std::size_t>(code)], 1);
}

TEST(SelectionLists, SubChoiceLists)
{
    initApp();
    // Lists 5 and 6 share the hex digits 0 to F but number their items #1 to #16 and #17 to #32.
    const std::vector<std::pair<int, QStringList>> expected = {
        {1, {""}},
        {2, {"0"}},
        {3, {"0 - #1", "1 - #2", "2 - #3", "3 - #4"}},
        {4, {"0 - #1", "1 - #2", "2 - #3", "3 - #4", "4 - #5", "5 - #6", "6 - #7", "7 - #8"}},
        {5, {"0 - #1", "1 - #2", "2 - #3", "3 - #4", "4 - #5", "5 - #6", "6 - #7", "7 - #8",
             "8 - #9", "9 - #10", "A - #11", "B - #12", "C - #13", "D - #14", "E - #15",
             "F - #16"}},
        {6, {"0 - #17", "1 - #18", "2 - #19", "3 - #20", "4 - #21", "5 - #22", "6 - #23",
             "7 - #24", "8 - #25", "9 - #26", "A - #27", "B - #28", "C - #29", "D - #30",
             "E - #31", "F - #32"}},
        {7, {"0 - Not Used", "1 - Pedal on Great", "2 - Pedal on Swell", "3 - Pedal on Choir",
             "4 - ?", "5 - ?", "6 - ?", "7 - ?"}},
        {8, {"0 - Great to Pedal", "1 - Swell to Pedal", "2 - Choir to Pedal",
             "3 - Swell to Great", "4 - Choir to Great", "5 - Swell to Choir", "6 - ?", "7 - ?",
             "8 - ?", "9 - ?", "A - ?", "B - ?", "C - ?", "D - ?", "E - ?", "F - ?"}},
        {9, {"0 - Up", "1 - Down"}},
        {10, {"0 - Next", "1 - Last"}},
        {11, {"0 - Div#1 (Pedal)", "1 - Div#2 (Great)", "2 - Div#3 (Swell)", "3 - Div#4 (Choir)",
              "4 - Div#5", "5 - Div#6", "6 - Div#7", "7 - Div#8", "8 - Div#9", "9 - Div#10",
              "A - Div#11", "B - Div#12", "C - Div#13", "D - Div#14", "E - Div#15",
              "F - General"}},
        {12, {"0 - Transposer Up", "1 - Transposer Down", "2 - Transposer Cancel"}},
        {13, {"0 - Reg. Sequencer", "1 - Memory", "2 - Transposer", "3 - Setup"}},
        {14, {"0 - 1st Alternate", "1 - 2nd Alternate", "2 - 3rd Alternate", "3 - Not Used",
              "4 - Not Used", "5 - Not Used", "6 - Not Used", "7 - Default"}},
        {15, {"0 - Set", "1 - Alt"}},
        {16, {"0 - Unlock", "1 - Lock", "2 - Toggle"}},
        {17, {"0 - Play", "1 - Pause", "2 - Record"}},
        {18, {"0 - Multi MIDI", "1 - ?", "2 - ?", "3 - MIDI Reg. Off"}},
    };
    for (const auto& [n, texts] : expected)
        expectList(subMenuChoices[static_cast<std::size_t>(n)], texts,
                   "subMenuChoices " + std::to_string(n));
    // Indexes 0 and 19 stay empty; lists 1 to 18 are the ones filled.
    EXPECT_EQ(subMenuChoices[0].count, 0);
    EXPECT_EQ(subMenuChoices[19].count, 0);
}

TEST(SelectionLists, SecondStartUpBuildsNothingTwice)
{
    initApp();
    const QStringList types8 = functionTypes[8].texts;
    const QStringList subs5 = subMenuChoices[5].texts;
    // A later start-up must neither rebuild nor append to a list.
    pistonFunctions.texts[0] = "changed";
    initApp();
    EXPECT_EQ(pistonFunctions.entry(1), "changed");
    EXPECT_EQ(pistonFunctions.count, 15);
    EXPECT_EQ(functionTypes[8].texts, types8);
    EXPECT_EQ(subMenuChoices[5].texts, subs5);
    EXPECT_EQ(functionTypes2[14].size(), 50u);
}
