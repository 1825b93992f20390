// The ten piston strips, their 220 piston buttons and the help-tag setters.

#include "ui/main_window/frmMain.h"
#include "support/main_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Each test fetches the window through this helper, so which window it is, and whether tests share
// one, is up to zultest::openMainWindow.
frmMain* mainWindow()
{
    return zultest::openMainWindow();
}

// Gives the widget's position in the coordinates of the window's content area, so buttons parented
// to a strip and buttons parented to the content can be checked against the same design
// coordinates.
QPoint placeOf(QWidget* w)
{
    return controls::contentPos(w, mainWindow()->content());
}

// Design Lefts of the 24-button strips' buttons, [piston][row].
const int kLeft24[24][5] = {
    {167, 167, 167, 166, 166}, {211, 211, 213, 211, 211}, {230, 232, 234, 231, 231}, {250, 252, 255, 252, 252},
    {271, 272, 276, 274, 274}, {292, 293, 297, 295, 295}, {313, 314, 318, 316, 316}, {333, 335, 337, 335, 335},
    {371, 371, 373, 371, 371}, {413, 413, 415, 413, 413}, {434, 434, 436, 434, 434}, {455, 455, 457, 455, 455},
    {475, 476, 478, 476, 476}, {495, 496, 497, 495, 495}, {515, 515, 517, 515, 515}, {553, 553, 555, 553, 553},
    {576, 576, 578, 576, 576}, {616, 616, 618, 616, 616}, {636, 637, 639, 637, 637}, {657, 657, 659, 656, 656},
    {678, 678, 679, 676, 676}, {699, 698, 700, 697, 697}, {720, 720, 722, 720, 720}, {779, 779, 781, 779, 779},
};

// Design Lefts of the 20-button strips' buttons, [piston][row].
const int kLeft20[20][5] = {
    {167, 169, 169, 167, 169}, {235, 235, 235, 233, 235}, {258, 258, 258, 256, 258}, {280, 280, 280, 278, 280},
    {302, 302, 302, 300, 302}, {325, 325, 325, 323, 325}, {371, 371, 371, 369, 371}, {417, 417, 417, 415, 417},
    {439, 439, 439, 437, 439}, {462, 462, 462, 460, 462}, {485, 485, 485, 483, 485}, {508, 508, 508, 506, 508},
    {553, 553, 553, 551, 553}, {576, 576, 576, 574, 576}, {622, 622, 622, 620, 622}, {645, 645, 645, 643, 645},
    {668, 668, 668, 666, 668}, {690, 690, 690, 688, 690}, {712, 712, 712, 710, 712}, {779, 779, 779, 777, 779},
};

// Tops of the 24-button buttons: one per row, with the listed exceptions.
struct TopRule {
    // The top every piston of the row gets unless the piston is listed in exceptions.
    int top;
    std::vector<std::pair<int, int>> exceptions;   // piston, top
};
// Indexed by row; for example row 3 puts pistons 0, 11, 14 and 22 at 452 and all its other pistons
// at 451.
const TopRule kTop24[5] = {
    {123, {}},
    {230, {{23, 231}}},
    {347, {{22, 348}}},
    {451, {{0, 452}, {11, 452}, {14, 452}, {22, 452}}},
    {555, {}},
};
// Used for the 20-button buttons, which are parented to the content area rather than to a strip,
// so these tops are window positions taken at creation.
const TopRule kTop20AtCreation[5] = {
    {160, {}}, {267, {{0, 266}}}, {380, {{0, 379}}}, {487, {{0, 486}}}, {489, {{0, 488}}},
};

// Scans the exceptions in order and returns the first one whose piston matches, else the row's own
// top; for example topOf(kTop24[1], 23) gives 231 while piston 22 of that row gives 230.
int topOf(const TopRule& rule, int piston)
{
    for (auto [p, top] : rule.exceptions)
        if (p == piston)
            return top;
    return rule.top;
}

// Every 24-button strip sits at left 137 and is 683 by 37; against these tops a button's top lies
// 9 to 11 pixels down, e.g. row 3 gives 451 - 442 = 9 and row 1's piston 23 gives 231 - 220 = 11.
const int kStrip24Top[5] = {113, 220, 337, 442, 545};
const int kStrip20Top[5] = {150, 257, 370, 479, 582};

}  // namespace

// For each row the test checks the strip's place and size, its object name with the row appended,
// and that Index() returns the row.
TEST(PistonStrips, StripsHaveTheirDesignPlace)
{
    frmMain* w = mainWindow();
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        // Comparing whole QRects checks position and size together, so a strip that moved or was
        // resized fails on one line.
        EXPECT_EQ(QRect(placeOf(w->recPistons(r)), w->recPistons(r)->size()), QRect(137, kStrip24Top[r], 683, 37));
        EXPECT_EQ(w->recPistons(r)->objectName(), QStringLiteral("recPistons_%1").arg(r));
        EXPECT_EQ(w->recPistons20(r)->objectName(), QStringLiteral("recPistons20_%1").arg(r));
        EXPECT_EQ(w->recPistons(r)->Index(), r);
        EXPECT_EQ(w->recPistons20(r)->Index(), r);
        // Before any row is arranged for it, a 20-button strip is where it was made.
        EXPECT_EQ(QRect(placeOf(w->recPistons20(r)), w->recPistons20(r)->size()),
                  QRect(137, kStrip20Top[r], 683, 37));
    }
}

TEST(PistonStrips, AfterOpeningEveryStripIsHiddenAndDisabledAndEveryButtonHidden)
{
    frmMain* w = mainWindow();
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(w->recPistons(r)->isHidden());
        EXPECT_FALSE(w->recPistons(r)->isEnabled());
        EXPECT_TRUE(w->recPistons20(r)->isHidden());
        EXPECT_FALSE(w->recPistons20(r)->isEnabled());
    }
    // 120 is five rows of 24 buttons and 100 is five rows of 20.
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(w->cmdPiston(i)->isHidden()) << i;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(w->cmdPiston20(i)->isHidden()) << i;
}

// Buttons are numbered row by row, so row r piston p is r * 24 + p; row 2 piston 5 is button 53.
TEST(PistonStrips, Buttons24StandAtTheirDesignPlaceOnTheirStrip)
{
    frmMain* w = mainWindow();
    for (int r = 0; r < 5; ++r)
        for (int p = 0; p < 24; ++p) {
            SCOPED_TRACE(testing::Message() << "row " << r << " piston " << p);
            BevelButton* b = w->cmdPiston(r * 24 + p);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->objectName(), QStringLiteral("cmdPiston_%1").arg(r * 24 + p));
            EXPECT_EQ(b->Index(), r * 24 + p);
            // The left table is indexed [piston][row], the reverse of the loop order, so the two
            // indices must not be swapped.
            EXPECT_EQ(placeOf(b), QPoint(kLeft24[p][r], topOf(kTop24[r], p)));
            EXPECT_EQ(b->size(), QSize(16, 16));
            EXPECT_EQ(b->parentWidget(), w->recPistons(r));
            // Within its strip, 9 to 11 pixels below its top.
            EXPECT_GE(b->y(), 9);
            EXPECT_LE(b->y(), 11);
            // geometry().right() is the last pixel column, so this holds while the button ends
            // inside the strip.
            EXPECT_LE(b->geometry().right(), w->recPistons(r)->width());
        }
}

// These buttons are children of the content area rather than of a strip, so their creation place
// is checked directly in window coordinates.
TEST(PistonStrips, Buttons20StandAtTheirCreationPlaceOnTheWindow)
{
    frmMain* w = mainWindow();
    for (int r = 0; r < 5; ++r)
        for (int p = 0; p < 20; ++p) {
            SCOPED_TRACE(testing::Message() << "row " << r << " piston " << p);
            BevelButton* b = w->cmdPiston20(r * 20 + p);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->objectName(), QStringLiteral("cmdPiston20_%1").arg(r * 20 + p));
            EXPECT_EQ(placeOf(b), QPoint(kLeft20[p][r], topOf(kTop20AtCreation[r], p)));
            EXPECT_EQ(b->size(), QSize(16, 16));
            EXPECT_EQ(b->parentWidget(), w->content());
        }
}

// The 24-button buttons never take focus, whereas a 20-button one may have any policy except
// NoFocus.
TEST(PistonStrips, ButtonsHaveNoCaptionAndOnlyTheTwentyButtonOnesTakeFocus)
{
    frmMain* w = mainWindow();
    for (int i = 0; i < 120; ++i) {
        EXPECT_TRUE(w->cmdPiston(i)->text().isEmpty());
        EXPECT_TRUE(w->cmdPiston(i)->icon().isNull());
        EXPECT_EQ(w->cmdPiston(i)->focusPolicy(), Qt::NoFocus);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(w->cmdPiston20(i)->text().isEmpty());
        EXPECT_NE(w->cmdPiston20(i)->focusPolicy(), Qt::NoFocus);
    }
}

// Each button already holds the highlight colour at start, but the flag that shows it is off.
TEST(PistonStrips, StartUpColoursEveryButtonWithTheColourSwitchedOff)
{
    frmMain* w = mainWindow();
    const QColor highlight(0xFF, 0x80, 0x80);
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(w->cmdPiston(i)->backColor(), highlight) << i;
        EXPECT_FALSE(w->cmdPiston(i)->hasBackColor()) << i;
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(w->cmdPiston20(i)->backColor(), highlight) << i;
        EXPECT_FALSE(w->cmdPiston20(i)->hasBackColor()) << i;
    }
}

// Storing the results as const void* lets accessors that return different types share one table;
// cmdPiston20(119) is a valid index for the 24-button array, yet it must still give null because
// it is past 100.
TEST(PistonStrips, AccessorsGiveNothingOutsideTheirArrays)
{
    frmMain* w = mainWindow();
    const struct {
        const char* what;
        const void* control;
    } cases[] = {
        {"cmdPiston(-1)", w->cmdPiston(-1)},       {"cmdPiston(120)", w->cmdPiston(120)},
        {"cmdPiston20(-1)", w->cmdPiston20(-1)},   {"cmdPiston20(100)", w->cmdPiston20(100)},
        {"cmdPiston20(119)", w->cmdPiston20(119)}, {"recPistons(-1)", w->recPistons(-1)},
        {"recPistons(5)", w->recPistons(5)},       {"recPistons20(5)", w->recPistons20(5)},
        {"picKeyboard(5)", w->picKeyboard(5)},     {"lblKeyboards(-1)", w->lblKeyboards(-1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control, nullptr) << c.what;
}

// Index() counts through all rows, so taking it modulo the buttons per row gives the piston; 47 %
// 24 = 23, and 47 lies on strip 1.
TEST(PistonStrips, IndexGivesRowAndPiston)
{
    frmMain* w = mainWindow();
    const struct {
        BevelButton* button;
        Canvas* strip;
        int piston;
        int pistons;
    } cases[] = {
        {w->cmdPiston(23), w->recPistons(0), 23, 24},
        {w->cmdPiston(24), w->recPistons(1), 0, 24},
        {w->cmdPiston(47), w->recPistons(1), 23, 24},
        {w->cmdPiston(119), w->recPistons(4), 23, 24},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->parentWidget(), c.strip);
        EXPECT_EQ(c.button->Index() % c.pistons, c.piston);
    }
}

struct HelpTagCase {
    bool twenty;
    int keyboard;
    int piston;
    // Either keyboard * 24 + piston or keyboard * 20 + piston, depending on twenty.
    int index;   // the one button that changes; -1 none
};

// For example {false, 2, 5} reaches 2 * 24 + 5 = 53, {true, 2, 5} reaches 2 * 20 + 5 = 45, and
// {true, 4, 19} reaches 99, while keyboard 5 or -1, piston -1, or piston 24 (20 for the twenty
// setter) must change no button.
const HelpTagCase kHelpTagCases[] = {
    {false, 2, 5, 53},  {true, 2, 5, 45},   {false, 0, 0, 0},   {false, 4, 23, 119}, {true, 4, 19, 99},
    {true, 1, 0, 20},   {false, 0, 24, -1}, {false, 5, 0, -1},  {false, -1, 3, -1},  {false, 0, -1, -1},
    {true, 0, 20, -1},  {true, 5, 0, -1},   {true, 4, 20, -1},  {true, -1, 19, -1},  {false, 4, 24, -1},
};

// Each case sets one tag, checks all 220 buttons, and then clears that same button, so the next
// case again starts with every tooltip empty.
TEST(PistonStrips, HelpTagSettersChangeOnlyTheirOneButton)
{
    frmMain* w = mainWindow();
    for (const HelpTagCase& c : kHelpTagCases) {
        SCOPED_TRACE(testing::Message() << (c.twenty ? "setHelpTag20(" : "setHelpTag(") << c.keyboard << ", "
                                        << c.piston << ")");
        const QString tag = QStringLiteral("General #3 MIDI Channel 1");
        if (c.twenty)
            w->setHelpTag20(c.keyboard, c.piston, tag);
        else
            w->setHelpTag(c.keyboard, c.piston, tag);
        for (int i = 0; i < 120; ++i) {
            // A hit counts only in the array that belongs to the setter used, so a 24-button case
            // must leave every 20-button tooltip empty, and the reverse.
            const bool hit = !c.twenty && i == c.index;
            EXPECT_EQ(w->cmdPiston(i)->toolTip(), hit ? tag : QString()) << "cmdPiston " << i;
        }
        for (int i = 0; i < 100; ++i) {
            const bool hit = c.twenty && i == c.index;
            EXPECT_EQ(w->cmdPiston20(i)->toolTip(), hit ? tag : QString()) << "cmdPiston20 " << i;
        }
        // An empty text leaves no help tag.
        if (c.twenty)
            w->setHelpTag20(c.keyboard, c.piston, QString());
        else
            w->setHelpTag(c.keyboard, c.piston, QString());
    }
}

TEST(PistonStrips, HelpTagLeavesTheHighlightAlone)
{
    frmMain* w = mainWindow();
    // Button 53 is keyboard 2, piston 5, the button that setHelpTag(2, 5, ...) reaches.
    w->cmdPiston(53)->setHasBackColor(true);
    w->setHelpTag(2, 5, QString());
    EXPECT_TRUE(w->cmdPiston(53)->hasBackColor());
}

TEST(PistonStrips, HighlightedButtonShowsItsColourAndAPlainOneDoesNot)
{
    frmMain* w = mainWindow();
    BevelButton* b = w->cmdPiston(5);
    const QColor highlight(0xFF, 0x80, 0x80);
    // Samples the centre pixel of a grabbed image of the button, which stays clear of its edges.
    auto centre = [&] {
        const QImage face = b->grab().toImage();
        return QColor(face.pixel(face.width() / 2, face.height() / 2));
    };
    b->setHasBackColor(true);
    EXPECT_EQ(centre(), highlight);
    b->setHasBackColor(false);
    EXPECT_NE(centre(), highlight);
    // The colour alone does not show while the flag is off.
    b->setBackColor(Qt::blue);
    EXPECT_NE(centre(), QColor(Qt::blue));
}

// Each paint handler is given a painter whose pen is set; the strip must come out filled in that
// pen colour everywhere, including the corners (682, 36) and (682, 0) of the 683 by 37 strip.
TEST(PistonStrips, PaintFillsTheWholeStripInTheContextsColour)
{
    frmMain* w = mainWindow();
    for (bool twenty : {false, true}) {
        Canvas* strip = twenty ? w->recPistons20(1) : w->recPistons(1);
        QImage image(strip->size(), QImage::Format_RGB32);
        // White is never the expected colour, so any pixel the handler leaves unpainted makes the
        // check fail.
        image.fill(Qt::white);
        {
            // The painter is scoped so that it ends before the image is read.
            QPainter g(&image);
            g.setPen(QColor(10, 20, 30));
            if (twenty)
                w->recPistons20_Paint(strip, &g);
            else
                w->recPistons_Paint(strip, &g);
        }
        for (QPoint at : {QPoint(0, 0), QPoint(682, 36), QPoint(341, 18), QPoint(682, 0)})
            EXPECT_EQ(QColor(image.pixel(at)), QColor(10, 20, 30)) << twenty;
    }
}

TEST(PistonStrips, ShownStripIsASolidBarInTheDefaultDrawingColour)
{
    frmMain* w = mainWindow();
    Canvas* strip = w->recPistons(0);
    // A strip starts hidden and disabled, so it is enabled and shown before being grabbed.
    strip->setEnabled(true);
    strip->show();
    const QImage image = strip->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(680, 34)), QColor(Qt::black));
}
