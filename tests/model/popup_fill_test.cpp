/*
 * Checks the helpers that fill a QComboBox from a number range, a note range or a counted list,
 * and safeAssignReverseList, which selects a row in a menu filled in descending order. Each fill
 * replaces all rows and then selects one: the last row for descending ranges and note ranges, the
 * first row for ascending ranges and counted lists, and none when nothing was added. Only the test
 * that reads pistonFunctions and subMenuChoices needs initApp first.
 */
#include "model/modMcuGlobals.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>
#include <climits>
#include <vector>

using namespace modMcuGlobals;

namespace {

// Collects the row texts in order so that whole menus can be compared with expected lists.
QStringList rowsOf(const QComboBox& menu)
{
    QStringList rows;
    for (int i = 0; i < menu.count(); ++i)
        rows << menu.itemText(i);
    return rows;
}

struct rangeCase {
    std::int32_t low;
    std::int32_t high;
    bool plus;
    QStringList down;  // InitFromRange
    QStringList up;    // InitFromRangeUp
};

} // namespace

TEST(PopupFill, RangesDownAndUp)
{
    // With plus set, positive numbers get a leading "+" while zero and negative numbers do not; a
    // range with a single value yields one row.
    const std::vector<rangeCase> cases = {
        {1, 5, false, {"5", "4", "3", "2", "1"}, {"1", "2", "3", "4", "5"}},
        {-2, 2, true, {"+2", "+1", "0", "-1", "-2"}, {"-2", "-1", "0", "+1", "+2"}},
        {-2, 2, false, {"2", "1", "0", "-1", "-2"}, {"-2", "-1", "0", "1", "2"}},
        {7, 7, true, {"+7"}, {"+7"}},
        {0, 0, true, {"0"}, {"0"}},
    };
    for (const rangeCase& c : cases) {
        SCOPED_TRACE(QString("%1..%2 plus %3").arg(c.low).arg(c.high).arg(c.plus).toStdString());
        QComboBox down;
        InitFromRange(&down, c.low, c.high, c.plus);
        EXPECT_EQ(rowsOf(down), c.down);
        // Descending fills select their last row, which holds the lowest value.
        EXPECT_EQ(down.currentIndex(), down.count() - 1);

        QComboBox up;
        InitFromRangeUp(&up, c.low, c.high, c.plus);
        EXPECT_EQ(rowsOf(up), c.up);
        EXPECT_EQ(up.currentIndex(), 0);
    }
}

TEST(PopupFill, KeyOffsetMenu)
{
    QComboBox menu;
    // The range -36 to 91 gives 91 - (-36) + 1 = 128 rows. Row r shows 91 - r, so row 91 is "0"
    // and row 127 is "-36".
    InitFromRange(&menu, -36, 91, true);
    ASSERT_EQ(menu.count(), 128);
    const std::vector<std::pair<int, QString>> rows = {
        {0, "+91"}, {90, "+1"}, {91, "0"}, {92, "-1"}, {127, "-36"}};
    for (const auto& [row, text] : rows)
        EXPECT_EQ(menu.itemText(row), text) << row;
    EXPECT_EQ(menu.currentIndex(), 127);
}

TEST(PopupFill, ZeroNeverGetsAPlus)
{
    QComboBox menu;
    InitFromRange(&menu, 0, 127, true);
    ASSERT_EQ(menu.count(), 128);
    EXPECT_EQ(menu.itemText(127), "0");
    EXPECT_EQ(menu.itemText(126), "+1");
}

TEST(PopupFill, EmptyRangeLeavesNoRowSelected)
{
    QComboBox down;
    down.addItems({"a", "b"});
    // A low bound above the high one adds no row, removes the rows already there and leaves
    // currentIndex at -1.
    InitFromRange(&down, 5, 4, false);
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(down.currentIndex(), -1);

    QComboBox up;
    InitFromRangeUp(&up, 5, 4, false);
    EXPECT_EQ(up.count(), 0);
    EXPECT_EQ(up.currentIndex(), -1);

    QComboBox notes;
    InitNoteRange(&notes, 10, 9);
    EXPECT_EQ(notes.count(), 0);
    EXPECT_EQ(notes.currentIndex(), -1);
}

TEST(PopupFill, NoteRange)
{
    QComboBox menu;
    // Each row shows the note number and its name, with octave n / 12 - 2. For 69, 69 / 12 = 5
    // gives octave 3 and 69 % 12 = 9 gives A, so the row reads "69 (A3)".
    InitNoteRange(&menu, 0, 127);
    ASSERT_EQ(menu.count(), 128);
    EXPECT_EQ(menu.currentIndex(), 127);
    // Row 127 - n shows note n.
    const std::vector<std::pair<int, QString>> notes = {
        {127, "127 (G8)"}, {60, "60 (C3)"}, {61, "61 (C#3)"}, {0, "0 (C-2)"}, {11, "11 (B-2)"},
        {12, "12 (C-1)"}, {1, "1 (C#-2)"}, {23, "23 (B-1)"}, {69, "69 (A3)"}, {118, "118 (A#7)"},
        {64, "64 (E3)"}, {66, "66 (F#3)"}, {63, "63 (D#3)"}, {65, "65 (F3)"}, {68, "68 (G#3)"},
        {62, "62 (D3)"}};
    for (const auto& [note, text] : notes)
        EXPECT_EQ(menu.itemText(127 - note), text) << note;
    EXPECT_EQ(menu.itemText(67), "60 (C3)");
}

TEST(PopupFill, NoteRangeToleratesTheUnusedFourthArgument)
{
    QComboBox three;
    QComboBox four;
    InitNoteRange(&three, 20, 40);
    InitNoteRange(&four, 20, 40, true);
    EXPECT_EQ(rowsOf(three), rowsOf(four));
    EXPECT_EQ(four.currentIndex(), three.currentIndex());
}

TEST(PopupFill, NegativeNotesShowJustTheNumber)
{
    QComboBox menu;
    // Notes below 0 get no name and show only the number.
    InitNoteRange(&menu, -13, 0);
    ASSERT_EQ(menu.count(), 14);
    EXPECT_EQ(menu.itemText(0), "0 (C-2)");
    EXPECT_EQ(menu.itemText(1), "-1");
    EXPECT_EQ(menu.itemText(13), "-13");
}

TEST(PopupFill, FromArrayShowsTheCountedTexts)
{
    initApp();
    QComboBox menu;
    InitFromArray(&menu, pistonFunctions);
    ASSERT_EQ(menu.count(), 15);
    EXPECT_EQ(menu.itemText(0), "Unassigned");
    EXPECT_EQ(menu.itemText(14), "BRAMBEL Piston");
    EXPECT_EQ(menu.currentIndex(), 0);

    InitFromArray(&menu, subMenuChoices[1]);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.itemText(0), "");
    EXPECT_EQ(menu.currentIndex(), 0);
}

TEST(PopupFill, FromArrayTakesTheCountFromEntryZero)
{
    // The rows come from count, not from the size of texts. A count above the number of texts
    // stops at the last text, and a count of 0 leaves an empty menu with nothing selected.
    countedList list;
    list.texts = {"a", "b", "c"};
    list.count = 2;
    QComboBox menu;
    InitFromArray(&menu, list);
    EXPECT_EQ(rowsOf(menu), (QStringList{"a", "b"}));

    // A count past the texts shows what is there.
    list.count = 9;
    InitFromArray(&menu, list);
    EXPECT_EQ(rowsOf(menu), (QStringList{"a", "b", "c"}));

    list.count = 0;
    InitFromArray(&menu, list);
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(menu.currentIndex(), -1);
}

TEST(PopupFill, RefillReplacesRowsAndSelection)
{
    QComboBox menu;
    InitFromRange(&menu, 1, 16, false);
    menu.setCurrentIndex(3);
    InitFromRangeUp(&menu, 1, 4, false);
    EXPECT_EQ(rowsOf(menu), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(menu.currentIndex(), 0);
    InitFromRange(&menu, 1, 4, false);
    EXPECT_EQ(rowsOf(menu), (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(menu.currentIndex(), 3);
}

TEST(PopupFill, ChangeHandlersSeeOnlyTheFinalRow)
{
    QComboBox menu;
    std::vector<int> seen;
    // A descending range reports only its final selection, 15; a counted list reports -1 from
    // clearing and then 0 from selecting its first row.
    QObject::connect(&menu, &QComboBox::currentIndexChanged, [&](int row) { seen.push_back(row); });
    InitFromRange(&menu, 1, 16, false);
    EXPECT_EQ(seen, (std::vector<int>{15}));

    seen.clear();
    InitFromArray(&menu, countedList{"x", "y"});
    EXPECT_EQ(seen, (std::vector<int>{-1, 0}));
}

TEST(PopupFill, SafeAssignReverseList)
{
    struct assignCase {
        std::int32_t value;
        int row;
    };
    // Menu 16 down to 1, row 5 selected before each call.
    const std::vector<assignCase> cases = {
        {1, 15}, {16, 0}, {4, 12}, {17, 5}, {0, 5}, {-1, 5}, {INT_MIN, 5}, {INT_MAX, 5}};
    for (const assignCase& c : cases) {
        QComboBox menu;
        InitFromRange(&menu, 1, 16, false);
        menu.setCurrentIndex(5);
        safeAssignReverseList(&menu, c.value);
        EXPECT_EQ(menu.currentIndex(), c.row) << c.value;
        EXPECT_EQ(menu.count(), 16);
    }
}

TEST(PopupFill, SafeAssignOnBankSelectMenu)
{
    // Bank select menus end at 0: the stored value + 1 names its row.
    QComboBox menu;
    InitFromRange(&menu, 0, 127, false);
    // The menu has 128 rows from 127 down to 0. Value 1 selects row 128 - 1 = 127, which shows
    // "0", and value 128 selects row 0, which shows "127".
    safeAssignReverseList(&menu, 0 + 1);
    EXPECT_EQ(menu.currentText(), "0");
    safeAssignReverseList(&menu, 127 + 1);
    EXPECT_EQ(menu.currentText(), "127");
}

TEST(PopupFill, NoMenuIsIgnored)
{
    // Every helper is called with a null menu pointer; the test passes as long as these calls
    // return.
    InitFromArray(nullptr, countedList{"a"});
    InitFromRange(nullptr, 1, 2, false);
    InitFromRangeUp(nullptr, 1, 2, false);
    InitNoteRange(nullptr, 1, 2);
    safeAssignReverseList(nullptr, 1);
    SUCCEED();
}
