// What the piston settings window does on its own: the popups it fills when it
// opens, its place and texts on each showing, the function panel rule, the
// BRAMBEL sub-choice rule, the check box rules, leaving it, and how the main
// window's piston buttons open it.

#include "piston_test_util.h"
#include "support/modal_answer.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

using namespace pistontest;

// ---- Opening ---------------------------------------------------------------

TEST(PistonWindowOpen, FunctionPopupListsTheGroupsWithTheLastOneChosen)
{
    frmPiston* w = window();
    // The popup is expected to open on row 14, BRAMBEL Piston, which is the last of these fifteen
    // rows and not Unassigned at row 0.
    EXPECT_EQ(rowsOf(w->cboFunction()),
              (QStringList{"Unassigned", "Ahlborn Coupler", "Ahlborn Tremulant", "Ahlborn Cancel", "Ahlborn General",
                           "Ahlborn SET", "Ahlborn SFZ", "Program Change", "SCPOP function", "Bank Select",
                           "TQ-480 Tremulant", "TQ-480 Cancel", "Note On/Off", "All Notes Off", "BRAMBEL Piston"}));
    EXPECT_EQ(w->cboFunction()->currentIndex(), 14);
}

// One group of the function popup. Each case gives the group number, how many rows its type popup
// must hold, the texts of its first and last rows, and whether that popup is visible inside the
// group's panel.
struct TypeListCase {
    int g;
    int rows;
    const char* first;
    const char* last;
    bool shown;   // within its panel
};

// gtest prints a parameter with this when a case fails, so failures are reported by group number
// only.
void PrintTo(const TypeListCase& c, std::ostream* os)
{
    *os << "group " << c.g;
}

class PistonWindowTypeLists : public testing::TestWithParam<TypeListCase> {};

TEST_P(PistonWindowTypeLists, TypePopupHoldsItsGroupsListAndHidesAListOfOne)
{
    const TypeListCase& c = GetParam();
    frmPiston* w = window();
    QComboBox* type = w->cboType(c.g);
    // The window must copy the group's own entry of functionTypes row for row, so a change to that
    // table moves both sides of this check together.
    EXPECT_EQ(rowsOf(type), rowsOf(modMcuGlobals::functionTypes[static_cast<std::size_t>(c.g)]));
    // ASSERT, not EXPECT, so a wrong count stops the case before itemText reads row rows - 1 of a
    // popup of another size.
    ASSERT_EQ(type->count(), c.rows);
    EXPECT_EQ(type->itemText(0), QLatin1String(c.first));
    EXPECT_EQ(type->itemText(c.rows - 1), QLatin1String(c.last));
    EXPECT_EQ(type->currentIndex(), 0);
    // isVisibleTo asks whether the popup would show once its panel shows. The answer therefore
    // holds while the panel itself is hidden, as every panel is when the window has only just been
    // made.
    EXPECT_EQ(type->isVisibleTo(w->shaInstructions(c.g)), c.shown);
}

// Groups 1 to 14 only: group 0, Unassigned, has an empty type popup, as a later test checks. Every
// one-row list is hidden, and group 7 is the one multi-row list kept hidden.
INSTANTIATE_TEST_SUITE_P(
    EveryGroup, PistonWindowTypeLists,
    testing::Values(TypeListCase{1, 6, "A to Pd coupler", "B to Aux coupler", true},
                    TypeListCase{2, 3, "Swell Tremulant", "Choir Tremulant", true},
                    TypeListCase{3, 4, "General Cancel", "Choir Division Cancel", true},
                    TypeListCase{4, 30, "Memory A General #1", "Memory E General #6", true},
                    TypeListCase{5, 1, "SET piston", "SET piston", false},
                    TypeListCase{6, 1, "SFZ piston", "SFZ piston", false},
                    // Three rows, but designed hidden.
                    TypeListCase{7, 3, "Registration Frame UP", "Piston", false},
                    TypeListCase{8, 56, "Left", "Reverb +", true},
                    TypeListCase{9, 1, "Bank Select piston", "Bank Select piston", false},
                    TypeListCase{10, 1, "TQ-480 Trem piston", "TQ-480 Trem piston", false},
                    TypeListCase{11, 1, "TQ-480 Cancel piston", "TQ-480 Cancel piston", false},
                    TypeListCase{12, 1, "Note On/Off", "Note On/Off", false},
                    TypeListCase{13, 1, "All Notes Off", "All Notes Off", false},
                    TypeListCase{14, 50, "00 - Div#1 (Pedal) Divisional", "31 - Special Lighted Reversibles", true}),
    [](const testing::TestParamInfo<TypeListCase>& info) { return "Group" + std::to_string(info.param.g); });

TEST(PistonWindowOpen, ChannelPopupsListSixteenDownToOneWithOneChosen)
{
    frmPiston* w = window();
    // Groups 0 to 13 share the plain channel list. Row 15 of 16 down to 1 is channel 1, so the
    // last row is the one chosen.
    for (int g = 0; g <= 13; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(rowsOf(w->cboMidiChannel(g)), numbersDown(16, 1));
        EXPECT_EQ(w->cboMidiChannel(g)->currentText(), QStringLiteral("1"));
    }
    // The NUM popup holds sub-choice list 5.
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[5]));
    // Row 0 and row 15 of list 5 bound its sixteen entries, from "0 - #1" to "F - #16".
    EXPECT_EQ(w->cboMidiChannel(14)->itemText(0), QStringLiteral("0 - #1"));
    EXPECT_EQ(w->cboMidiChannel(14)->itemText(15), QStringLiteral("F - #16"));
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 0);
}

TEST(PistonWindowOpen, NumberPopupsListTheirValuesDownWithTheLowestChosen)
{
    frmPiston* w = window();
    // Pairs each number popup with the rows it must hold, so one loop can check them all.
    struct NumberList {
        QComboBox* menu;
        QStringList rows;
    };
    QStringList notes;
    const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Builds the note list from 127 down to 0 as "number (name octave)". The octave is n / 12 - 2,
    // so 60 gives 60 % 12 = 0, which is C, and 5 - 2 = 3, giving "60 (C3)". 127 gives G and 10 - 2
    // = 8.
    for (int n = 127; n >= 0; --n)
        notes << QStringLiteral("%1 (%2%3)").arg(n).arg(QLatin1String(names[n % 12])).arg(n / 12 - 2);
    // Program change 7 counts 128 to 1, while group 10 counts 127 to 1. Bank rows 0 and 1 count
    // 127 to 0, and bank row 2 counts 128 to 1.
    const NumberList lists[] = {
        {w->cboProgramChange(7), numbersDown(128, 1)}, {w->cboProgramChange(10), numbersDown(127, 1)},
        {w->cboProgramChange(12), notes},             {w->cboBankSel(0), numbersDown(127, 0)},
        {w->cboBankSel(1), numbersDown(127, 0)},      {w->cboBankSel(2), numbersDown(128, 1)},
    };
    for (const NumberList& l : lists) {
        SCOPED_TRACE(l.menu->objectName().toStdString());
        EXPECT_EQ(rowsOf(l.menu), l.rows);
        // Every list counts down, so the lowest value is the last row, count - 1.
        EXPECT_EQ(l.menu->currentIndex(), l.menu->count() - 1);
    }
    EXPECT_EQ(w->cboProgramChange(12)->itemText(0), QStringLiteral("127 (G8)"));
    // Row 67 is 127 - 60, which is the value 60.
    EXPECT_EQ(w->cboProgramChange(12)->itemText(67), QStringLiteral("60 (C3)"));
    EXPECT_EQ(w->cboProgramChange(12)->itemText(127), QStringLiteral("0 (C-2)"));
}

TEST(PistonWindowOpen, UnusedPopupsStayEmptyAndBankRowsStartCheckedCheckedUnchecked)
{
    frmPiston* w = window();
    // Indexes with no popup list, group 0 and 99, still give an existing popup, and it stays
    // empty.
    EXPECT_EQ(w->cboType(0)->count(), 0);
    EXPECT_EQ(w->cboType(99)->count(), 0);
    EXPECT_EQ(w->cboType2(99)->count(), 0);
    EXPECT_EQ(w->cboMidiChannel(99)->count(), 0);
    // Bank rows 0 and 1 start ticked and row 2 unticked. Each row's popup is enabled exactly when
    // its box is ticked.
    EXPECT_TRUE(w->chkBankSel(0)->isChecked());
    EXPECT_TRUE(w->chkBankSel(1)->isChecked());
    EXPECT_FALSE(w->chkBankSel(2)->isChecked());
    EXPECT_TRUE(w->cboBankSel(0)->isEnabled());
    EXPECT_TRUE(w->cboBankSel(1)->isEnabled());
    EXPECT_FALSE(w->cboBankSel(2)->isEnabled());
    // The all-channels box of group 13 starts unticked, so its channel popup stays usable. Its
    // type popup starts disabled.
    EXPECT_FALSE(w->chkMidiChannel(13)->isChecked());
    EXPECT_TRUE(w->cboMidiChannel(13)->isEnabled());
    EXPECT_FALSE(w->cboType(13)->isEnabled());
}

// ---- Function panel rule ---------------------------------------------------

struct PanelRuleCase {
    // Row -1 clears the popup's choice, so no group is chosen at all.
    int row;        // of the function popup; -1 for none
    // Expected window height, and the top of the OK and Cancel buttons, after the row is chosen.
    int height;
    int buttonTop;
};

// Prints only the row, so each failing case is named by the function row it tried.
void PrintTo(const PanelRuleCase& c, std::ostream* os)
{
    *os << "row " << c.row;
}

class PistonWindowPanelRule : public testing::TestWithParam<PanelRuleCase> {};

TEST_P(PistonWindowPanelRule, ChoosingAGroupShowsItsPanelAtPanelZerosPlaceAndSizesTheWindow)
{
    const PanelRuleCase& c = GetParam();
    // A one-keyboard console, with piston 1 of row 0 shown, gives every case the same starting
    // place to measure from.
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    const QPoint place = w->pos();
    w->cboFunction()->setCurrentIndex(c.row);

    // The window stays 501 wide for every row. Only its height and the button row move.
    EXPECT_EQ(w->size(), QSize(501, c.height));
    EXPECT_EQ(w->cmdOK()->geometry(), QRect(168, c.buttonTop, 76, 26));
    EXPECT_EQ(w->cmdCancel()->geometry(), QRect(256, c.buttonTop, 76, 26));
    EXPECT_EQ(w->pos(), place);
    // Checks every panel index, plus the unused 99, so that exactly one panel is shown and only
    // for the chosen row.
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99}) {
        SCOPED_TRACE(g);
        // Row 0, Unassigned, and row -1 show no panel at all.
        const bool shown = g == c.row && g != 0;
        EXPECT_EQ(w->shaInstructions(g)->isVisible(), shown);
        if (shown) {
            // Whichever panel is shown is moved to (20, 69), the place of panel zero.
            EXPECT_EQ(w->shaInstructions(g)->pos(), QPoint(20, 69));
            // Every shown panel ends above the buttons.
            EXPECT_LT(w->shaInstructions(g)->geometry().bottom(), c.buttonTop);
        }
    }
}

// Every row keeps the 191 high window with buttons at 154, except row 9, Bank Select, which adds
// 78 to both: 269 high, with buttons at 232.
INSTANTIATE_TEST_SUITE_P(EveryRow, PistonWindowPanelRule,
                         testing::Values(PanelRuleCase{-1, 191, 154}, PanelRuleCase{0, 191, 154},
                                         PanelRuleCase{1, 191, 154}, PanelRuleCase{2, 191, 154},
                                         PanelRuleCase{3, 191, 154}, PanelRuleCase{4, 191, 154},
                                         PanelRuleCase{5, 191, 154}, PanelRuleCase{6, 191, 154},
                                         PanelRuleCase{7, 191, 154}, PanelRuleCase{8, 191, 154},
                                         PanelRuleCase{9, 269, 232}, PanelRuleCase{10, 191, 154},
                                         PanelRuleCase{11, 191, 154}, PanelRuleCase{12, 191, 154},
                                         PanelRuleCase{13, 191, 154}, PanelRuleCase{14, 191, 154}),
                         [](const testing::TestParamInfo<PanelRuleCase>& info) {
                             // Test names may hold only letters, digits and underscores, so row -1
                             // is named NoRow.
                             return info.param.row < 0 ? std::string("NoRow") : "Row" + std::to_string(info.param.row);
                         });

TEST(PistonWindowPanelRule, BankSelectGrowsTheWindowAndAnotherGroupShrinksItBack)
{
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    const QPoint place = w->pos();
    choose(w->cboFunction(), 9);
    EXPECT_EQ(w->height(), 269);
    // The Bank Select panel spans y 69 to 216, since QRect bottom is top + height - 1. That leaves
    // it above the buttons at 232.
    EXPECT_EQ(placeIn(w->shaInstructions(9), w), QRect(20, 69, 461, 148));
    // A group of normal size takes the window back to 191 with the buttons at 154. Its top-left
    // corner stays where it was.
    choose(w->cboFunction(), 4);
    EXPECT_EQ(w->height(), 191);
    EXPECT_EQ(w->cmdOK()->y(), 154);
    EXPECT_FALSE(w->shaInstructions(9)->isVisible());
    EXPECT_EQ(w->pos(), place);
}

TEST(PistonWindowPanelRule, AMovedPanelBringsItsControlsAlong)
{
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    choose(w->cboFunction(), 1);
    // With panel 1 at (20, 69), its type popup lands at (292, 83) and its channel popup at (292,
    // 108) in window coordinates. The controls keep their place within the panel.
    EXPECT_EQ(placeIn(w->cboType(1), w).topLeft(), QPoint(292, 83));
    EXPECT_EQ(placeIn(w->cboMidiChannel(1), w).topLeft(), QPoint(292, 108));
    EXPECT_TRUE(showing(w->cboType(1)));
    // Controls made hidden stay hidden on a shown panel.
    choose(w->cboFunction(), 11);
    // Group 11 shows its type label, but its type popup and both channel controls stay hidden.
    EXPECT_TRUE(showing(w->lblType(11)));
    EXPECT_FALSE(showing(w->cboType(11)));
    EXPECT_FALSE(showing(w->lblMidiChannel(11)));
    EXPECT_FALSE(showing(w->cboMidiChannel(11)));
    choose(w->cboFunction(), 7);
    EXPECT_TRUE(showing(w->cboProgramChange(7)));
    EXPECT_FALSE(showing(w->cboType(7)));
}

TEST(PistonWindowPanelRule, SwitchingTheGroupAwayAndBackKeepsWhatWasChosenInEachPanel)
{
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    // Each group owns its own controls, so a choice made in panel 1 or 7 outlives any switch to
    // another group.
    choose(w->cboFunction(), 1);
    choose(w->cboType(1), 5);
    choose(w->cboMidiChannel(1), 3);
    choose(w->cboFunction(), 7);
    choose(w->cboProgramChange(7), 10);
    choose(w->cboFunction(), 1);
    EXPECT_EQ(w->cboType(1)->currentIndex(), 5);
    EXPECT_EQ(w->cboMidiChannel(1)->currentIndex(), 3);
    EXPECT_EQ(w->cboProgramChange(7)->currentIndex(), 10);
}

// ---- Each showing ----------------------------------------------------------

TEST(PistonWindowShowing, CentresOverTheMainWindowAndOnTheRowsPistonStrip)
{
    // Three keyboards; main moved so the expected place depends on its Left and Top, not on the
    // screen corner.
    setConsole(3);
    frmMain* main = mainWindow();
    main->move(100, 50);
    record(1, 4) = makeRecord(7, 0, 1, 1);
    frmPiston* w = showFor(1, 4);
    // (855 - 501) / 2 across; the strip of row 1 at 220, 37 high.
    EXPECT_EQ(w->geometry(), QRect(main->Left() + 177, main->Top() + 220 + (37 - 191) / 2, 501, 191));
}

TEST(PistonWindowShowing, IsPlacedWithTheHeightTheLastPistonLeftThenShrinksWithoutMoving)
{
    setConsole(3);
    frmMain* main = mainWindow();
    main->move(100, 50);
    // A Bank Select piston makes the window 269 high, and the window keeps that height after it is
    // hidden.
    record(0, 2) = makeRecord(9, 0, 1, 1);
    record(0, 3) = makeRecord(1, 0, 1, 0);
    frmPiston* w = showFor(0, 2);
    EXPECT_EQ(w->height(), 269);
    // Hides without saving and without resizing, so the next showing starts 269 high.
    w->cancelEvent();

    w = showFor(0, 3);
    // Placed while still 269 high: Top + 113 + (37 - 269) / 2.
    EXPECT_EQ(w->geometry().topLeft(), QPoint(main->Left() + 177, main->Top() + 113 - 116));
    // Piston 3 is an Ahlborn Coupler, so once placed the window shrinks to 191. It keeps the
    // top-left worked out for 269.
    EXPECT_EQ(w->height(), 191);
}

TEST(PistonWindowShowing, ATwentyButtonRowIsCentredOnItsTwentyFourButtonStripsPlace)
{
    // The second list gives each keyboard row its layout ident. Row 1 gets 19, which the next
    // lines show as its twenty-button strip.
    setConsole(2, {20, 19, 20, 20, 20});
    frmMain* main = mainWindow();
    frmPiston* w = showFor(1, 5);
    EXPECT_TRUE(main->recPistons20(1)->isVisible());
    // The twenty-button strip sits at the same top as the 24-button strip of its row. The window's
    // y is therefore the same Top + 220 - 77 as in the 24-button case.
    EXPECT_EQ(main->recPistons20(1)->geometry().top(), main->recPistons(1)->geometry().top());
    EXPECT_EQ(w->geometry().y(), main->Top() + 220 - 77);
}

// The manual and piston are zero-based indexes of the row and button. keyboards is the size of the
// console.
struct PistonLineCase {
    int manual;
    int piston;
    int keyboards;
    const char* line;
    const char* note;   // nullptr: hidden
};

void PrintTo(const PistonLineCase& c, std::ostream* os)
{
    *os << c.line;
}

class PistonWindowPistonLine : public testing::TestWithParam<PistonLineCase> {};

// The label numbers the piston as index + 1 and the manual as keyboards - manual. With 3
// keyboards, row 0 is Manual #3 and row 2 is Manual #1.
TEST_P(PistonWindowPistonLine, NamesThePistonAndTheManualCountingDownAndGivesTheNote)
{
    const PistonLineCase& c = GetParam();
    setConsole(c.keyboards);
    frmPiston* w = showFor(c.manual, c.piston);
    EXPECT_EQ(w->lblPiston()->text(), QLatin1String(c.line));
    EXPECT_EQ(w->txtNote()->isVisible(), c.note != nullptr);
    if (c.note)
        EXPECT_EQ(w->txtNote()->text(), QLatin1String(c.note));
}

// In these cases the note shows only for pistons #1 and #20 of Manual #1. Piston #24 of Manual #1
// and every piston on another manual hide it.
INSTANTIATE_TEST_SUITE_P(
    Examples, PistonWindowPistonLine,
    testing::Values(PistonLineCase{0, 4, 3, "Piston #5 on Manual #3", nullptr},
                    PistonLineCase{2, 4, 3, "Piston #5 on Manual #1", nullptr},
                    PistonLineCase{0, 0, 1, "Piston #1 on Manual #1", "Usually the SET piston"},
                    PistonLineCase{1, 19, 2, "Piston #20 on Manual #1", "Usually the General Cancel"},
                    PistonLineCase{4, 23, 5, "Piston #24 on Manual #1", nullptr},
                    PistonLineCase{0, 1, 5, "Piston #2 on Manual #5", nullptr}),
    [](const testing::TestParamInfo<PistonLineCase>& info) {
        return "Row" + std::to_string(info.param.manual) + "Piston" + std::to_string(info.param.piston) + "Of" +
               std::to_string(info.param.keyboards);
    });

TEST(PistonWindowShowing, TheManualIsCountedInTheConsoleHeldNotInARead)
{
    setConsole(5);
    // A read's count reply comes in long before its console does.
    modMcuGlobals::numKeyboards = 2;
    EXPECT_EQ(showFor(1, 0)->lblPiston()->text(), QStringLiteral("Piston #1 on Manual #4"));
}

TEST(PistonWindowShowing, AHiddenNoteKeepsItsText)
{
    setConsole(1);
    // Piston #20 of Manual #1 fills the note with its General Cancel text.
    frmPiston* w = showFor(0, 19);
    w->cancelEvent();
    w = showFor(0, 1);
    // Piston #2 hides the note but leaves the text from the last showing in it.
    EXPECT_FALSE(w->txtNote()->isVisible());
    EXPECT_EQ(w->txtNote()->text(), QStringLiteral("Usually the General Cancel"));
}

// ---- BRAMBEL sub-choice rule -----------------------------------------------

// CASE rows and the number of their sub-choice list.
int listOf(int caseRow)
{
    // Looks up which sub-choice list belongs to a row of the BRAMBEL CASE popup, that is type
    // popup 14.
    return modMcuGlobals::functionTypes2[14][static_cast<std::size_t>(caseRow)];
}

TEST(PistonWindowSubChoice, ACaseCodeWithTheListLoadedLastKeepsTheNumRowsAndChoice)
{
    setConsole(1);
    record(0, 1) = makeRecord(14, 0, 0, 0);
    frmPiston* w = showFor(0, 1);
    // Both CASE rows must use list 5 for this test to check the keep rule. ASSERT stops it if the
    // table changes.
    ASSERT_EQ(listOf(0), 5);
    ASSERT_EQ(listOf(1), 5);
    choose(w->cboMidiChannel(14), 9);
    // Moving from row 0 to row 1 stays on list 5, so the NUM popup is not refilled and row 9 stays
    // chosen.
    choose(w->cboType(14), 1);
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[5]));
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 9);
}

TEST(PistonWindowSubChoice, ACaseCodeWithAnotherListReloadsTheNumPopupAtItsFirstRow)
{
    setConsole(1);
    record(0, 1) = makeRecord(14, 0, 0, 0);
    frmPiston* w = showFor(0, 1);
    choose(w->cboMidiChannel(14), 9);
    struct Step {
        int caseRow;
        int list;
    };
    // Cancel (11), Sforzando (3), Up/Down Select (13), Transposer (12), back to a divisional (5).
    for (const Step s : {Step{0x12, 11}, Step{0x13, 3}, Step{0x15, 13}, Step{0x1F, 12}, Step{0x02, 5}}) {
        SCOPED_TRACE(s.caseRow);
        ASSERT_EQ(listOf(s.caseRow), s.list);
        choose(w->cboType(14), s.caseRow);
        EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[static_cast<std::size_t>(s.list)]));
        EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 0);
    }
}

TEST(PistonWindowSubChoice, TheFirstExaminationOfARunAlwaysLoads)
{
    // Opening fills the CASE popup, whose first row examines code 0 and loads
    // list 5, then fills the NUM popup from list 5 again; nothing else has
    // examined a code before.
    frmPiston* w = window();
    EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), rowsOf(modMcuGlobals::subMenuChoices[5]));
    // The rule remembers list 5 from then on: code 1 (also list 5) keeps a choice.
    setConsole(1);
    // The third value places the NUM popup on row 7 for this BRAMBEL piston.
    record(0, 1) = makeRecord(14, 0, 7, 0);
    showFor(0, 1);
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 7);
    // Code 1 uses list 5, the one remembered since opening, so the choice of row 7 is kept.
    choose(w->cboType(14), 1);
    EXPECT_EQ(w->cboMidiChannel(14)->currentIndex(), 7);
}

TEST(PistonWindowSubChoice, OtherTypePopupsChangeNothingElse)
{
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    // Puts NUM on list 11, which differs from its opening list. A refill caused by another popup
    // would then show up.
    choose(w->cboType(14), 0x12);
    const QStringList num = rowsOf(w->cboMidiChannel(14));
    // Row 1 of the type popups of groups 1, 2, 3, 4 and 8 must each leave the NUM rows as they
    // were.
    for (int g : {1, 2, 3, 4, 8}) {
        choose(w->cboType(g), 1);
        EXPECT_EQ(rowsOf(w->cboMidiChannel(14)), num);
    }
}

// ---- Check box rules -------------------------------------------------------

TEST(PistonWindowCheckBoxes, ABankRowsPopupIsUsableExactlyWhileItsBoxIsTicked)
{
    setConsole(1);
    // A Bank Select piston with the MSB and LSB flags set. Row 2's box starts from whatever
    // makeRecord leaves in its flag.
    record(0, 1) = makeRecord(9, 0, 1, 1);
    record(0, 1).bankSelMSBFlag = true;
    record(0, 1).bankSelLSBFlag = true;
    frmPiston* w = showFor(0, 1);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const bool before = w->chkBankSel(r)->isChecked();
        EXPECT_EQ(w->cboBankSel(r)->isEnabled(), before);
        // click() goes through the toggle as a user click would, so the handler that enables the
        // popup runs.
        w->chkBankSel(r)->click();
        EXPECT_EQ(w->chkBankSel(r)->isChecked(), !before);
        EXPECT_EQ(w->cboBankSel(r)->isEnabled(), !before);
        // Clicking a second time must undo the first, which shows the popup follows the box each
        // time and not just once.
        w->chkBankSel(r)->click();
        EXPECT_EQ(w->cboBankSel(r)->isEnabled(), before);
        // The other rows are left alone.
        for (int o = 0; o < 3; ++o)
            if (o != r)
                EXPECT_EQ(w->cboBankSel(o)->isEnabled(), w->chkBankSel(o)->isChecked());
    }
}

TEST(PistonWindowCheckBoxes, AllChannelsDisablesTheChannelPopup)
{
    setConsole(1);
    // Group 13, All Notes Off, with channel 4 chosen.
    record(0, 1) = makeRecord(13, 0, 4, 0);
    frmPiston* w = showFor(0, 1);
    EXPECT_TRUE(w->cboMidiChannel(13)->isEnabled());
    // Ticking the all-channels box disables the channel popup, and unticking makes it usable
    // again.
    w->chkMidiChannel(13)->click();
    EXPECT_TRUE(w->chkMidiChannel(13)->isChecked());
    EXPECT_FALSE(w->cboMidiChannel(13)->isEnabled());
    w->chkMidiChannel(13)->click();
    EXPECT_TRUE(w->cboMidiChannel(13)->isEnabled());
}

// Everything the user can see and change, to tell that a change did nothing else.
QStringList snapshot(frmPiston* w)
{
    // The height and the y of OK come first, then one line per control. A QStringList compare then
    // shows, as text, exactly which control changed.
    QStringList s;
    s << QString::number(w->height()) << QString::number(w->cmdOK()->y());
    for (QComboBox* c : w->findChildren<QComboBox*>())
        s << c->objectName() + QLatin1Char('=') + QString::number(c->currentIndex()) + QLatin1Char('/') +
                 QString::number(c->count()) + (c->isEnabled() ? "e" : "d") + (c->isVisible() ? "v" : "h");
    for (QCheckBox* c : w->findChildren<QCheckBox*>())
        s << c->objectName() + (c->isChecked() ? "x" : "o");
    // Each panel adds a line saying whether it is shown.
    for (RoundRectangle* p : w->findChildren<RoundRectangle*>())
        s << p->objectName() + (p->isVisible() ? "v" : "h");
    return s;
}

TEST(PistonWindowCheckBoxes, ChangingAChannelProgramNoteValueOrNumPopupChangesNothingElse)
{
    setConsole(1);
    frmPiston* w = showFor(0, 1);
    // Every popup that only holds a value, never one that chooses a group or a CASE code.
    // cboType2(99) is an empty popup.
    std::vector<QComboBox*> popups = {w->cboProgramChange(7), w->cboProgramChange(10), w->cboProgramChange(12),
                                      w->cboBankSel(0), w->cboBankSel(1), w->cboBankSel(2),
                                      w->cboMidiChannel(14), w->cboType2(99)};
    for (int g = 0; g <= 13; ++g)
        popups.push_back(w->cboMidiChannel(g));
    for (QComboBox* menu : popups) {
        SCOPED_TRACE(menu->objectName().toStdString());
        QStringList before = snapshot(w);
        // Popups with one row or none are set to -1 instead, which clears their choice, since row
        // 1 does not exist.
        const int row = menu->count() > 1 ? 1 : -1;
        menu->setCurrentIndex(row);
        QStringList after = snapshot(w);
        // The trailing '=' keeps "cboMidiChannel_1=" from matching the line of cboMidiChannel_13.
        // Only the popup's own line is left out of the compare.
        const QString mine = menu->objectName() + QLatin1Char('=');
        before.removeIf([&](const QString& line) { return line.startsWith(mine); });
        after.removeIf([&](const QString& line) { return line.startsWith(mine); });
        EXPECT_EQ(after, before);
    }
}

// ---- Leaving ---------------------------------------------------------------

TEST(PistonWindowLeaving, CancelHidesAndWritesNothing)
{
    setConsole(1);
    // Group 7, program 5, stored straight into the record without lighting its button. Any colour
    // or tip seen afterwards would therefore come from leaving the window.
    record(0, 5) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 5);
    choose(w->cboProgramChange(7), 0);
    choose(w->cboFunction(), 2);
    // Both the program and the function group were changed before Cancel. The record must keep
    // group 7 and program 5 all the same.
    w->cmdCancel()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(record(0, 5).functionGroup(), 7);
    EXPECT_EQ(record(0, 5).programNumber(), 5);
    EXPECT_FALSE(buttonOf(0, 5)->hasBackColor());
    EXPECT_TRUE(buttonOf(0, 5)->toolTip().isEmpty());
}

TEST(PistonWindowLeaving, EscapeHidesWritesNothingAndIsNotReportedAsHandled)
{
    setConsole(1);
    record(0, 5) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 5);
    choose(w->cboFunction(), 0);
    // The key event carries the Escape character as its text as well as the key code. Both are
    // what a real Escape press delivers.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(w, &escape);
    // The window hides but leaves the event unaccepted.
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(record(0, 5).functionGroup(), 7);
}

TEST(PistonWindowLeaving, KeysAreNeverReportedAsHandledAndOnlyEscapeHides)
{
    setConsole(1);
    frmPiston* w = showFor(0, 5);
    // Event_KeyDown takes the key's text and returns false for every key. Only the Escape
    // character also hides the window.
    EXPECT_FALSE(w->Event_KeyDown(QStringLiteral("a")));
    EXPECT_FALSE(w->Event_KeyDown(QStringLiteral("\r")));
    EXPECT_TRUE(w->isVisible());
    // Return sent as a real key event leaves the window open as well.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &enter);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Event_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(w->isVisible());
}

// Closing acts as Cancel (the settings close tests); the window is kept.
TEST(PistonWindowLeaving, ThePlatformsCloseHidesItOnly)
{
    setConsole(1);
    frmPiston* w = showFor(0, 5);
    // close() reports success, yet only hides the window.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    // Running any pending deferred deletes shows the window was not marked for deletion: the same
    // instance is still returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPiston::frmPiston_(), w);
}

// ---- Opened by the main window --------------------------------------------

struct ClickCase {
    // true picks the twenty-button strip's handler. index is the button's number on that strip.
    bool twenty;
    int index;
    int manual;
    int piston;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << (c.twenty ? "cmdPiston20 " : "cmdPiston ") << c.index;
}

class PistonWindowClick : public testing::TestWithParam<ClickCase> {};

TEST_P(PistonWindowClick, APistonButtonNamesItsPistonThenShowsTheWindowModally)
{
    const ClickCase& c = GetParam();
    setConsole(5, {20, 20, 19, 20, 19});
    frmMain* main = mainWindow();
    bool shownModal = false;
    int manual = -1;
    int piston = -1;
    QString line;
    // The answerer runs this when a frmPiston goes modal. It records what the window shows and
    // then cancels, which ends the modal loop so the click call returns.
    zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([&](frmPiston* w) {
        shownModal = w->isVisible() && QApplication::activeModalWidget() == w;
        manual = w->piston_manual;
        piston = w->piston_index;
        line = w->lblPiston()->text();
        w->cmdCancel()->click();
    }));
    // The handler must return false, which leaves the press unclaimed even though it opened the
    // window.
    const bool claimed = c.twenty ? main->cmdPiston20_MouseDown(c.index, 3, 4) : main->cmdPiston_MouseDown(c.index, 3, 4);
    EXPECT_FALSE(claimed);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(manual, c.manual);
    EXPECT_EQ(piston, c.piston);
    // Five keyboards, so manual row m is Manual #(5 - m).
    EXPECT_EQ(line, QStringLiteral("Piston #%1 on Manual #%2").arg(c.piston + 1).arg(5 - c.manual));
    EXPECT_FALSE(frmPiston::frmPiston_()->isVisible());
}

// A 24-button strip numbers its buttons manual * 24 + piston, so 37 is row 1, piston 13. A
// twenty-button strip uses manual * 20 + piston, so 45 is row 2, piston 5, and 99 is row 4, piston
// 19.
INSTANTIATE_TEST_SUITE_P(Examples, PistonWindowClick,
                         testing::Values(ClickCase{false, 37, 1, 13}, ClickCase{false, 23, 0, 23},
                                         ClickCase{false, 24, 1, 0}, ClickCase{true, 45, 2, 5},
                                         ClickCase{true, 99, 4, 19}, ClickCase{true, 20, 1, 0}),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                             return std::string(info.param.twenty ? "cmdPiston20_" : "cmdPiston_") +
                                    std::to_string(info.param.index);
                         });

TEST(PistonWindowClick, APressOnTheButtonItselfOpensTheWindow)
{
    setConsole(2);
    frmMain* main = mainWindow();
    BevelButton* button = main->cmdPiston(37);
    ASSERT_TRUE(button->isVisible());
    int piston = -1;
    zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([&](frmPiston* w) {
        piston = w->piston_index;
        w->cmdCancel()->click();
    }));
    // A real press and release on button 37 reaches the window through the button's own event
    // handling, not by calling the handler directly.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), button->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), button->mapToGlobal(QPointF(8, 8)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(piston, 13);
    // The manual is read after the window has closed, which shows it keeps its last piston.
    EXPECT_EQ(frmPiston::frmPiston_()->piston_manual, 1);
}

TEST(PistonWindowClick, TheButtonIsNotLeftDrawnDownByThePressThatOpenedTheWindow)
{
    setConsole(2, {20, 19, 20, 20, 20});
    for (BevelButton* button : {mainWindow()->cmdPiston(5), mainWindow()->cmdPiston20(25)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([](frmPiston* w) { w->cmdCancel()->click(); }));
        // The release goes to the modal window, so the button sees only the press.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), button->mapToGlobal(QPointF(8, 8)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->isDown());
    }
}

TEST(PistonWindowClick, TheFirstClickShowsAndSavesOnlyTheClickedPiston)
{
    setConsole(2);
    // Piston 0 of row 0, which the window names before any click, must never be touched.
    record(0, 0) = makeRecord(7, 0, 2, 9);
    record(1, 13) = makeRecord(12, 0, 4, 61);
    // No window exists yet, so this click is the window's very first showing.
    EXPECT_FALSE(frmPiston::isCreated());
    int shownGroup = -1;
    zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([&](frmPiston* w) {
        shownGroup = w->cboFunction()->currentIndex();
        // Row 0 of the note list is 127. The record stores it as 128, and the tooltip names it
        // #127.
        choose(w->cboProgramChange(12), 0);
        w->cmdOK()->click();
    }));
    mainWindow()->cmdPiston_MouseDown(37, 0, 0);
    EXPECT_EQ(shownGroup, 12);
    EXPECT_EQ(record(1, 13).programNumber(), 128);
    EXPECT_EQ(record(0, 0).functionGroup(), 7);
    EXPECT_EQ(record(0, 0).programNumber(), 9);
    EXPECT_FALSE(mainWindow()->cmdPiston(0)->hasBackColor());
    EXPECT_TRUE(mainWindow()->cmdPiston(0)->toolTip().isEmpty());
    // The tip names group, note and channel from the saved record. Saving lights only button 37,
    // the one clicked.
    EXPECT_EQ(mainWindow()->cmdPiston(37)->toolTip(), QStringLiteral("Note On/Off #127 MIDI Channel 4"));
}

TEST(PistonWindowClick, AnActivationWhileShownKeepsTheEditsAndANewShowingReloads)
{
    setConsole(1);
    record(0, 3) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 3);
    choose(w->cboFunction(), 8);
    choose(w->cboType(8), 4);
    // Both the Qt activation event and the window's own Event_Activate leave the edits that are
    // being shown alone.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    w->Event_Activate();
    EXPECT_EQ(w->cboFunction()->currentIndex(), 8);
    EXPECT_EQ(w->cboType(8)->currentIndex(), 4);

    w->cancelEvent();
    // A new showing reads the record again, so group 7 and program 5 come back and the edits to
    // group 8 are lost.
    w = showFor(0, 3);
    EXPECT_EQ(w->cboFunction()->currentIndex(), 7);
    EXPECT_EQ(w->cboProgramChange(7)->currentText(), QStringLiteral("5"));
}

// ---- A read's console landing while the window is open ---------------------

pistonInfo bankSelect(int channel, int program, int msb)
{
    // A Bank Select record with the MSB and program boxes on. The LSB flag stays as makeRecord
    // leaves it.
    pistonInfo r = makeRecord(9, 0, channel, program);
    r.bankSelMSBFlag = true;
    r.bankSelMSB = msb;
    r.bankSelProgramFlag = true;
    return r;
}

struct LandingCase {
    const char* name;
    int manual;
    int piston;
    pistonInfo before;
    // Applied before the landing, so they are overwritten and never saved.
    std::vector<Pick> edits;    // not saved when the console lands
    pistonInfo landed;
    int keyboards;              // of the console that lands
    // The values the window must show after the landing, as popup or check box name and row.
    std::vector<Pick> shown;
    const char* line;
    const char* tag;            // empty: not lit
};

void PrintTo(const LandingCase& c, std::ostream* os)
{
    *os << c.name;
}

// MSB 27 shows as row 100 of the list 127 down to 0. Program 100 shows as row 28 of 128 down to 1,
// and channel 10 as row 6 of 16 down to 1. With 3 keyboards, row 1 reads Manual #2.
const LandingCase kLandings[] = {
    {"AnotherGroup", 1, 3, makeRecord(7, 0, 3, 5), {{"cboProgramChange_7", 0}, {"cboMidiChannel_7", 0}},
     bankSelect(10, 100, 27), 3,
     {{"cboFunction", 9}, {"chkBankSel_0", 1}, {"cboBankSel_0", 100}, {"chkBankSel_1", 0}, {"chkBankSel_2", 1},
      {"cboBankSel_2", 28}, {"cboMidiChannel_9", 6}},
     "Piston #4 on Manual #2", "Bank Select #100 MIDI Channel 10"},
    {"TheSameGroupWithOtherValues", 0, 2, makeRecord(1, 3, 5, 0), {{"cboType_1", 4}}, makeRecord(1, 1, 12, 0), 5,
     {{"cboFunction", 1}, {"cboType_1", 1}, {"cboMidiChannel_1", 4}}, "Piston #3 on Manual #5",
     "Ahlborn Coupler #0 MIDI Channel 12"},
    {"AnUnassignedPiston", 0, 19, makeRecord(12, 0, 1, 61), {{"cboFunction", 3}}, makeRecord(0, 0, 0, 0), 2,
     {{"cboFunction", 0}}, "Piston #20 on Manual #2", ""},
};

class PistonWindowReload : public testing::TestWithParam<LandingCase> {};

TEST_P(PistonWindowReload, WhileOpenShowsThePistonThatLandedDropsTheEditAndSaveWritesIt)
{
    const LandingCase& c = GetParam();
    setConsole(5);
    record(c.manual, c.piston) = c.before;
    // Lights the button from the earlier record, so the tip and colour checked later must come
    // from the OK save.
    modSysex::applyPistonButtonRule(c.manual, c.piston);
    Reload outcome = Reload::NotShown;
    zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([&](frmPiston* w) {
        for (const Pick& p : c.edits)
            pick(w, p);
        record(c.manual, c.piston) = c.landed;
        // Both counts move together, as when a read's console lands.
        modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = c.keyboards;
        outcome = frmPiston::reloadIfShown();
        for (const Pick& p : c.shown)
            expectShown(w, p);
        EXPECT_EQ(w->lblPiston()->text(), QLatin1String(c.line));
        // OK after the reload writes the landed values back, which is why the record must equal
        // landed afterwards.
        w->cmdOK()->click();
    }));
    // The strip index is manual * 24 + piston, so each case opens through the main window's
    // 24-button strip.
    mainWindow()->cmdPiston_MouseDown(c.manual * 24 + c.piston, 0, 0);

    EXPECT_EQ(outcome, Reload::Reloaded);
    EXPECT_FALSE(frmPiston::frmPiston_()->isVisible());
    EXPECT_EQ(record(c.manual, c.piston), c.landed);
    const QString tag = QLatin1String(c.tag);
    EXPECT_EQ(buttonOf(c.manual, c.piston)->hasBackColor(), !tag.isEmpty());
    EXPECT_EQ(buttonOf(c.manual, c.piston)->toolTip(), tag);
}

INSTANTIATE_TEST_SUITE_P(Landings, PistonWindowReload, testing::ValuesIn(kLandings),
                         [](const testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

// Whether the console that lands still has the piston the window shows: its
// keyboard, and a button for it on the strip that keyboard's row now shows.
struct FitCase {
    const char* name;
    int manual;
    int piston;
    int keyboards;   // of the console that lands
    int ident;       // the landed layout ident of the piston's row; 20 = 24 buttons
    Reload outcome;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

// Closed cases: piston index 20 or 23 on a row given ident 19 or 0, and row 3 on a three-keyboard
// console. Index 19 on an ident 19 row, and any piston on a row given ident 20, reload.
const FitCase kFits[] = {
    {"Piston21OnARowThatBecameTwenty", 1, 20, 5, 19, Reload::Closed},
    {"Piston24OnARowThatBecameTwenty", 0, 23, 5, 0, Reload::Closed},
    {"Piston20OnARowThatBecameTwenty", 1, 19, 5, 19, Reload::Reloaded},
    {"Piston24OnARowThatStaysTwentyFour", 2, 23, 3, 20, Reload::Reloaded},
    {"OnAKeyboardTheConsoleLacks", 3, 0, 3, 20, Reload::Closed},
    {"OnTheOnlyKeyboardLeft", 0, 5, 1, 20, Reload::Reloaded},
};

class PistonWindowLanding : public testing::TestWithParam<FitCase> {};

TEST_P(PistonWindowLanding, ReloadsWhereTheConsoleHasThePistonElseIsCancelledAndSavesNothing)
{
    const FitCase& c = GetParam();
    setConsole(5);
    record(c.manual, c.piston) = makeRecord(7, 0, 3, 5);
    const pistonInfo landed = makeRecord(1, 2, 4, 0);
    Reload outcome = Reload::NotShown;
    bool shownAfter = false;
    QString shownGroup;
    zultest::ModalAnswerer answerer(zultest::answering<frmPiston>([&](frmPiston* w) {
        // A group change that is not saved, so a reload must put the landed group back over it.
        pick(w, {"cboFunction", 8});
        record(c.manual, c.piston) = landed;
        // Gives the piston's row its new layout ident before reloadIfShown checks whether the
        // piston still fits.
        modMcuGlobals::keyboardArray[static_cast<std::size_t>(c.manual)].MCU_EE_IDENT =
            static_cast<std::uint8_t>(c.ident);
        modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = c.keyboards;
        outcome = frmPiston::reloadIfShown();
        shownAfter = w->isVisible();
        shownGroup = w->cboFunction()->currentText();
        w->cmdCancel()->click();
    }));
    // The window is shown straight for the chosen row and piston, without a main window button, so
    // row and piston pairs no strip button reaches can be tried.
    frmPiston* w = window();
    w->piston_manual = c.manual;
    w->piston_index = c.piston;
    w->ShowModal();

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(shownAfter, c.outcome == Reload::Reloaded);
    if (c.outcome == Reload::Reloaded)
        EXPECT_EQ(shownGroup, QStringLiteral("Ahlborn Coupler"));
    // Whether the window reloaded or closed, nothing it held was saved. The record keeps what
    // landed.
    EXPECT_EQ(record(c.manual, c.piston), landed);
}

INSTANTIATE_TEST_SUITE_P(Landings, PistonWindowLanding, testing::ValuesIn(kFits),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(PistonWindowReload, WithoutTheWindowShownNothingIsReloaded)
{
    setConsole(5);
    // Asking first must not create the window as a side effect.
    EXPECT_EQ(frmPiston::reloadIfShown(), Reload::NotShown);
    EXPECT_FALSE(frmPiston::isCreated());

    record(0, 1) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 1);
    choose(w->cboFunction(), 8);
    choose(w->cboType(8), 4);
    // Hiding keeps the group 8 edit in the controls. The snapshot then captures that state
    // together with the label.
    w->cancelEvent();
    const QStringList shown = snapshot(w) << w->lblPiston()->text();
    record(0, 1) = makeRecord(2, 1, 9, 0);
    modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = 3;

    // A landing while the window is hidden must change no control, no label and no record.
    EXPECT_EQ(frmPiston::reloadIfShown(), Reload::NotShown);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(snapshot(w) << w->lblPiston()->text(), shown);
    EXPECT_EQ(record(0, 1), makeRecord(2, 1, 9, 0));
}

// Changes not yet saved, which a landing drops and says so.
namespace {

struct ChangeCase {
    const char* name;
    std::vector<Pick> edits;
    // Whether the edits leave the window holding changes unlike what it last loaded.
    bool held;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChangeCase kChanges[] = {
    {"OnlyOpened", {}, false},
    {"TheFunction", {{"cboFunction", 8}}, true},
    {"AChoiceOfItsPanel", {{"cboProgramChange_7", 0}}, true},
    // The channels count down: row 13 is channel 3, as loaded.
    {"TheChannelChangedAndBack", {{"cboMidiChannel_7", 9}, {"cboMidiChannel_7", 13}}, false},
};

class PistonWindowChanges : public testing::TestWithParam<ChangeCase> {};

}  // namespace

TEST_P(PistonWindowChanges, AreHeldOnlyWhileShownUnlikeWhatItLastLoaded)
{
    const ChangeCase& c = GetParam();
    setConsole(5);
    record(0, 1) = makeRecord(7, 0, 3, 5);
    frmPiston* w = showFor(0, 1);
    // Straight after loading, nothing differs from the record, so nothing is held.
    EXPECT_FALSE(frmPiston::holdsUnsavedChanges());
    for (const Pick& p : c.edits)
        pick(w, p);
    EXPECT_EQ(frmPiston::holdsUnsavedChanges(), c.held);

    // The reload drops them.
    record(0, 1) = makeRecord(1, 2, 4, 0);
    // The landed record becomes what the window compares against, so the edits made before no
    // longer count.
    ASSERT_EQ(frmPiston::reloadIfShown(), Reload::Reloaded);
    EXPECT_FALSE(frmPiston::holdsUnsavedChanges());
    // Cancelled, the window keeps the edit in its controls, but holds nothing to drop.
    choose(w->cboFunction(), 8);
    EXPECT_TRUE(frmPiston::holdsUnsavedChanges());
    // Cancel hides the window and keeps the group 8 choice in its controls, but a hidden window
    // holds nothing to drop.
    w->cmdCancel()->click();
    EXPECT_FALSE(frmPiston::holdsUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Edits, PistonWindowChanges, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });
