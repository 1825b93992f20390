// Keyboard pictures, manual labels and the row operation createControls.

#include "model/modMcuGlobals.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <array>

using modMcuGlobals::createControls;

namespace {

frmMain* mainWindow()
{
    return zultest::openMainWindow();
}

QPoint placeOf(QWidget* w)
{
    return controls::contentPos(w, mainWindow()->content());
}

struct RowDesign {
    QPoint picture;
    QPoint label;
};

// Row 2 stands 2 pixels further left.
const RowDesign kRows[5] = {
    {{121, 66}, {31, 101}}, {{121, 178}, {31, 213}}, {{119, 286}, {29, 316}},
    {{121, 394}, {31, 429}}, {{121, 498}, {31, 533}},
};
const int kStrip24Top[5] = {113, 220, 337, 442, 545};

// Tops of cmdPiston(row * 24 + piston) by design.
int top24(int row, int piston)
{
    // Most rows put every button at one top, but rows 1 to 3 have a few buttons one pixel lower.
    // For example, row 3 gives 452 for piston 11 and 451 for piston 5. Any row other than 0 to 3
    // falls through to 555, which is row 4's top.
    switch (row) {
    case 0: return 123;
    case 1: return piston == 23 ? 231 : 230;
    case 2: return piston == 22 ? 348 : 347;
    case 3: return (piston == 0 || piston == 11 || piston == 14 || piston == 22) ? 452 : 451;
    default: return 555;
    }
}

// Sets numKeyboards and heldKeyboards to the same count, and writes each row's MCU_EE_IDENT. Tests
// expect a row whose ident is anything but 20 to use its 20-button strip.
void setModel(int numKeyboards, const std::array<int, 5>& idents)
{
    // Opening the window starts the model, which would undo what is set here.
    mainWindow();
    modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = numKeyboards;
    for (int r = 0; r < 5; ++r)
        modMcuGlobals::keyboardArray[static_cast<std::size_t>(r)].MCU_EE_IDENT = static_cast<std::uint8_t>(idents[r]);
}

void showManuals()
{
    // Runs the row operation on all five rows and asks to show only those below numKeyboards. With
    // 3 keyboards, rows 0 to 2 are shown and rows 3 and 4 are hidden.
    for (int r = 0; r < 5; ++r)
        createControls(r, r < modMcuGlobals::numKeyboards);
}

// Checks one row against what the row operation must have made of it.
void expectRow(int r, bool shown, bool twenty, int numKeyboards)
{
    SCOPED_TRACE(testing::Message() << "row " << r);
    frmMain* w = mainWindow();
    EXPECT_EQ(w->picKeyboard(r)->isVisible(), shown);
    EXPECT_EQ(w->lblKeyboards(r)->isVisible(), shown);
    // Labels count down from the top. With 3 keyboards, row 0 reads Manual #3 and row 2 reads
    // Manual #1. Hidden rows still get a number, so row 4 reads Manual #-1.
    EXPECT_EQ(w->lblKeyboards(r)->text(), QStringLiteral("Manual #%1").arg(numKeyboards - r));

    // The strip the row uses and the one it does not. The unused strip must be hidden and disabled
    // even when the row is shown.
    Canvas* on = twenty ? w->recPistons20(r) : w->recPistons(r);
    Canvas* off = twenty ? w->recPistons(r) : w->recPistons20(r);
    EXPECT_EQ(on->isVisible(), shown);
    EXPECT_EQ(on->isEnabled(), shown);
    EXPECT_FALSE(off->isVisible());
    EXPECT_FALSE(off->isEnabled());
    // Buttons are indexed row * 24 + p and row * 20 + p. So row 2's first 24-button is
    // cmdPiston(48) and its first 20-button is cmdPiston20(40).
    for (int p = 0; p < 24; ++p)
        EXPECT_EQ(w->cmdPiston(r * 24 + p)->isVisible(), shown && !twenty) << "cmdPiston piston " << p;
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(w->cmdPiston20(r * 20 + p)->isVisible(), shown && twenty) << "cmdPiston20 piston " << p;
}

// The 20-button strip of row r has moved to the 24-button strip's place.
void expectMovedTwenty(int r)
{
    SCOPED_TRACE(testing::Message() << "moved row " << r);
    frmMain* w = mainWindow();
    // Only row 0's lefts are pinned here. Row 3's lefts, which are two pixels smaller from the
    // second button on, are checked in their own test below.
    const int leftsOfRow0[20] = {167, 235, 258, 280, 302, 325, 371, 417, 439, 462,
                                 485, 508, 553, 576, 622, 645, 668, 690, 712, 779};
    // The strip moves to x 137 at the 24-button strip's top. Its buttons must stay its children,
    // so they move with it.
    EXPECT_EQ(placeOf(w->recPistons20(r)), QPoint(137, kStrip24Top[r]));
    for (int p = 0; p < 20; ++p) {
        BevelButton* b = w->cmdPiston20(r * 20 + p);
        EXPECT_EQ(b->parentWidget(), w->recPistons20(r));
        // Each 20-button takes the top of the 24-button with the same index in that row.
        EXPECT_EQ(placeOf(b).y(), top24(r, p)) << p;
        if (r == 0)
            EXPECT_EQ(placeOf(b).x(), leftsOfRow0[p]) << p;
    }
}

}  // namespace

TEST(KeyboardRows, PicturesAndLabelsHaveTheirDesign)
{
    frmMain* w = mainWindow();
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        Canvas* pic = w->picKeyboard(r);
        QLabel* label = w->lblKeyboards(r);
        EXPECT_EQ(pic->objectName(), QStringLiteral("picKeyboard_%1").arg(r));
        EXPECT_EQ(label->objectName(), QStringLiteral("lblKeyboards_%1").arg(r));
        // Both rectangles are in content coordinates, with sizes 734x45 for pictures and 118x22
        // for labels.
        EXPECT_EQ(QRect(placeOf(pic), pic->size()), QRect(kRows[r].picture, QSize(734, 45)));
        EXPECT_EQ(QRect(placeOf(label), label->size()), QRect(kRows[r].label, QSize(118, 22)));
        EXPECT_TRUE(label->font().bold());
        EXPECT_FALSE(pic->isVisible());
        EXPECT_FALSE(label->isVisible());
    }
}

TEST(KeyboardRows, PicturesShareOneKeyboardPicture)
{
    frmMain* w = mainWindow();
    const QPixmap first = w->picKeyboard(0)->backdrop();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(734, 45));
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(w->picKeyboard(r)->backdrop().cacheKey(), first.cacheKey()) << r;
}

TEST(KeyboardRows, OpeningHidesEveryRowWithItsLabelCountingDownFromZero)
{
    mainWindow();
    // A freshly opened window is checked as having a keyboard count of 0, so the labels read
    // Manual #0 down to Manual #-4.
    for (int r = 0; r < 5; ++r)
        expectRow(r, false, false, 0);
}

struct RowsCase {
    const char* what;
    int numKeyboards;
    std::array<int, 5> idents;
};

// Any ident other than 20 selects the 20-button strip, including 0, 19 and 255. Some cases also
// put such an ident on a row past the keyboard count.
const RowsCase kRowsCases[] = {
    {"one keyboard", 1, {20, 20, 20, 20, 20}},
    {"three keyboards", 3, {20, 20, 20, 20, 20}},
    {"five keyboards", 5, {20, 20, 20, 20, 20}},
    {"one 20-piston keyboard", 1, {19, 20, 20, 20, 20}},
    {"idents 0 and 255 take the 20-button strip", 2, {0, 255, 20, 20, 20}},
    {"mixed five", 5, {20, 19, 20, 18, 19}},
    {"four, all 20-piston", 4, {19, 19, 19, 19, 19}},
    {"two with a hidden 20-piston row", 2, {20, 20, 19, 20, 19}},
};

TEST(KeyboardRows, ShowManualsShowsOneRowPerKeyboard)
{
    for (const RowsCase& c : kRowsCases) {
        SCOPED_TRACE(c.what);
        setModel(c.numKeyboards, c.idents);
        showManuals();
        for (int r = 0; r < 5; ++r) {
            const bool twenty = c.idents[r] != 20;
            expectRow(r, r < c.numKeyboards, twenty, c.numKeyboards);
            // Hidden or shown, a row that uses its 20-button strip has moved it.
            if (twenty)
                expectMovedTwenty(r);
        }
    }
}

TEST(KeyboardRows, TwentyButtonRowKeepsItsLeftsAndTakesTheTopsOfTheFirstTwentyButtons)
{
    // Row 3 has its own Tops: 452 for pistons 0, 11 and 14.
    setModel(4, {20, 20, 20, 19, 20});
    showManuals();
    frmMain* w = mainWindow();
    // Row 3's 20-button strip is cmdPiston20(60) to (79), since 3 * 20 = 60.
    const int lefts[20] = {167, 233, 256, 278, 300, 323, 369, 415, 437, 460,
                           483, 506, 551, 574, 620, 643, 666, 688, 710, 777};
    for (int p = 0; p < 20; ++p) {
        const int expectedTop = (p == 0 || p == 11 || p == 14) ? 452 : 451;
        EXPECT_EQ(placeOf(w->cmdPiston20(60 + p)), QPoint(lefts[p], expectedTop)) << p;
    }
    // Moving the strip keeps its 683x37 size.
    EXPECT_EQ(w->recPistons20(3)->size(), QSize(683, 37));
}

TEST(KeyboardRows, SwitchingBackToTwentyFourLeavesTheMovedStripWhereItIs)
{
    frmMain* w = mainWindow();
    setModel(1, {19, 20, 20, 20, 20});
    showManuals();
    // Switching row 0 back to ident 20 shows its 24-button strip, but the 20-button strip is not
    // moved back.
    setModel(1, {20, 20, 20, 20, 20});
    showManuals();
    expectRow(0, true, false, 1);
    expectMovedTwenty(0);
    // isHidden checks each button's own hidden flag, so the buttons must be hidden themselves, not
    // only through a hidden parent.
    for (int p = 0; p < 20; ++p)
        EXPECT_TRUE(w->cmdPiston20(p)->isHidden());
}

TEST(KeyboardRows, CallingTwiceGivesTheSameState)
{
    // Rows 0 and 2 have ident 19. A second call must not move their strips again or flip any
    // visibility.
    setModel(3, {19, 20, 19, 20, 20});
    showManuals();
    showManuals();
    for (int r = 0; r < 5; ++r) {
        expectRow(r, r < 3, r == 0 || r == 2, 3);
        if (r == 0 || r == 2)
            expectMovedTwenty(r);
    }
}

TEST(KeyboardRows, RowsOutsideZeroToFourChangeNothing)
{
    frmMain* w = mainWindow();
    setModel(5, {19, 19, 19, 19, 19});
    // Indexes below 0 or above 4 are ignored even when asked to show. Nothing appears, labels keep
    // reading Manual #-r rather than counting the 5 keyboards set, and the 20-button strips stay
    // away from the 24-button tops.
    for (int row : {5, 6, -1, 1000, -1000})
        createControls(row, true);
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(w->picKeyboard(r)->isHidden());
        EXPECT_EQ(w->lblKeyboards(r)->text(), QStringLiteral("Manual #%1").arg(-r));
        EXPECT_EQ(placeOf(w->recPistons20(r)).y(), QList<int>({150, 257, 370, 479, 582})[r]);
    }
}

TEST(KeyboardRows, LabelCountsTheKeyboardsOfTheConsoleHeldNotThoseOfARead)
{
    setModel(5, {20, 20, 20, 20, 20});
    // A read's count reply comes in long before its console does.
    modMcuGlobals::numKeyboards = 2;
    createControls(1, true);
    EXPECT_EQ(mainWindow()->lblKeyboards(1)->text(), QStringLiteral("Manual #4"));
}

TEST(KeyboardRows, LabelTextIsWrittenAlsoForAHiddenRow)
{
    setModel(2, {20, 20, 20, 20, 20});
    // With 2 keyboards, hidden row 4 still gets its label text: 2 - 4 gives Manual #-2.
    createControls(4, false);
    EXPECT_EQ(mainWindow()->lblKeyboards(4)->text(), QStringLiteral("Manual #-2"));
}

TEST(KeyboardRows, RowOperationKeepsHighlightsAndHelpTags)
{
    frmMain* w = mainWindow();
    // Row 0's fourth 20-button gets a highlight and a help tag before the row operation runs. The
    // operation must keep both and leave the button enabled.
    w->cmdPiston20(3)->setHasBackColor(true);
    w->setHelpTag20(0, 3, QStringLiteral("Cancel #1 MIDI Channel 1"));
    setModel(1, {19, 20, 20, 20, 20});
    showManuals();
    EXPECT_TRUE(w->cmdPiston20(3)->hasBackColor());
    EXPECT_EQ(w->cmdPiston20(3)->toolTip(), QStringLiteral("Cancel #1 MIDI Channel 1"));
    EXPECT_TRUE(w->cmdPiston20(3)->isEnabled());
}
