// A loaded file on the main window: the rows of the keyboards it holds with
// their labels, the strip each keyboard's layout asks for, and each piston
// button's highlight and help tag from the file's piston pairs.

#include "file_test_util.h"

using namespace filetest;
using zultest::fileOf;
using zultest::normalBlock;
using zultest::pistonPairOf;

namespace {

struct RowsCase {
    int keyboards;
    bool layout24;
};

// Google Test finds this by argument lookup and uses it to print the parameter in failure
// messages; for example {3, true} prints as "3 x 24".
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.keyboards << (c.layout24 ? " x 24" : " x 20");
}

}  // namespace

class LoadedRows : public ConfigFile, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(LoadedRows, ShowTheKeyboardsStripsLabelsAndHelpTagsTheFileHolds)
{
    const RowsCase& c = GetParam();
    // Before: five keyboards of the other layout, with other pistons.
    std::vector<std::string> before;
    // The earlier load uses the opposite layout and seed 2 for all five keyboards. Any row, strip,
    // label or help tag that the new load failed to update would still show this earlier state and
    // fail the checks below.
    for (int k = 1; k <= 5; ++k)
        before.push_back(normalBlock(k, !c.layout24, 2));
    loadBlocks(before);

    std::vector<std::string> blocks;
    for (int k = 1; k <= c.keyboards; ++k)
        blocks.push_back(normalBlock(k, c.layout24));
    writeFile(QStringLiteral("rows.zul"), fileOf(blocks));
    loadFrom(QStringLiteral("rows.zul"));
    // The status text is streamed only on failure, to show why the load did not finish.
    ASSERT_EQ(g::state, g::Finished) << frmStatus::statusText().toStdString();

    EXPECT_FALSE(w->lblInstructions()->isVisible());
    EXPECT_FALSE(w->shaInstructions()->isVisible());
    // Every one of the kRows rows is checked. Rows at or past the file's keyboard count must hide
    // the picture, the label and both strips.
    for (int r = 0; r < frmMain::kRows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const bool shown = r < c.keyboards;
        EXPECT_EQ(w->picKeyboard(r)->isVisible(), shown);
        EXPECT_EQ(w->lblKeyboards(r)->isVisible(), shown);
        EXPECT_EQ(w->recPistons(r)->isVisible(), shown && c.layout24);
        EXPECT_EQ(w->recPistons20(r)->isVisible(), shown && !c.layout24);
        if (!shown)
            continue;
        // Labels count down the rows: with 3 keyboards, rows 0, 1 and 2 read Manual #3, #2 and #1.
        EXPECT_EQ(w->lblKeyboards(r)->text(), QStringLiteral("Manual #%1").arg(c.keyboards - r));
        const int count = c.layout24 ? frmMain::kPistons24 : frmMain::kPistons20;
        for (int p = 0; p < count; ++p) {
            SCOPED_TRACE("piston " + std::to_string(p));
            // pistonPairOf gives the pair that normalBlock put at piston p of block r + 1. An
            // empty help tag there means the button must have no back colour.
            const zultest::PistonPair pair = pistonPairOf(r + 1, p);
            // Buttons are numbered row by row, so row 2 piston 5 is cmdPiston(53) in the 24 layout
            // and cmdPiston20(45) in the 20 layout.
            BevelButton* b = c.layout24 ? w->cmdPiston(r * 24 + p) : w->cmdPiston20(r * 20 + p);
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->hasBackColor(), !pair.helpTag.isEmpty());
            EXPECT_EQ(b->toolTip(), pair.helpTag);
        }
        // The other strip's buttons stay out of sight.
        for (int p = 0; p < (c.layout24 ? frmMain::kPistons20 : frmMain::kPistons24); ++p) {
            BevelButton* other = c.layout24 ? w->cmdPiston20(r * 20 + p) : w->cmdPiston(r * 24 + p);
            EXPECT_FALSE(other->isVisible()) << p;
        }
    }
}

// Each layout is tried with 1, 3 and 5 keyboards. The name function turns {3, true} into
// "3KeyboardsOf24".
INSTANTIATE_TEST_SUITE_P(Consoles, LoadedRows,
                         ::testing::Values(RowsCase{1, true}, RowsCase{3, true}, RowsCase{5, true},
                                           RowsCase{1, false}, RowsCase{3, false}, RowsCase{5, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.keyboards) +
                                    (info.param.layout24 ? "KeyboardsOf24" : "KeyboardsOf20");
                         });

TEST_F(ConfigFile, EachRowFollowsItsOwnKeyboardsLayout)
{
    loadBlocks({normalBlock(1, false), normalBlock(2, true), normalBlock(3, false), normalBlock(4, true)});
    for (int r = 0; r < 4; ++r) {
        // Rows 1 and 3 hold blocks 2 and 4, the ones built with the 24-button layout.
        const bool layout24 = r % 2 == 1;
        EXPECT_EQ(w->recPistons(r)->isVisible(), layout24) << r;
        EXPECT_EQ(w->recPistons20(r)->isVisible(), !layout24) << r;
        EXPECT_EQ(w->lblKeyboards(r)->text(), QStringLiteral("Manual #%1").arg(4 - r));
    }
    // With four keyboards loaded, the fifth row stays hidden.
    EXPECT_FALSE(w->picKeyboard(4)->isVisible());
}
