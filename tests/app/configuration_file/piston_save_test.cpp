// An edit made in the piston settings window reaches the next file save as
// the block writer composes it.

#include "file_test_util.h"

#include "ui/piston_settings/piston_test_util.h"

using namespace filetest;
using zultest::fileLine;
using zultest::fileOf;
using zultest::normalBlock;

TEST_F(ConfigFile, APistonSavedInItsWindowIsInTheFileLineAsTheBlockWriterGivesIt)
{
    std::vector<std::string> blocks = {normalBlock(1, true), normalBlock(2, false)};
    loadBlocks(blocks);

    // Program Change #5 on MIDI channel 3: piston 4 of the 24-button row,
    // piston 7 of the 20-button row.
    const struct {
        int manual, piston, position;
    } edits[] = {{0, 4, 209 + 2 * 4}, {1, 7, 211 + 2 * 7}};
    for (const auto& e : edits) {
        frmPiston* window = pistontest::showFor(e.manual, e.piston);
        pistontest::choose(window->cboFunction(), 7);
        pistontest::choose(window->cboProgramChange(7), 123);
        pistontest::choose(window->cboMidiChannel(7), 13);
        window->cmdOK()->click();
        std::string& b = blocks[static_cast<std::size_t>(e.manual)];
        b[static_cast<std::size_t>(e.position - 1)] = '\x12';
        b[static_cast<std::size_t>(e.position)] = '\x04';
    }

    saveTo(QStringLiteral("edited.zul"));
    const std::string text = readFile(QStringLiteral("edited.zul"));
    EXPECT_EQ(text, fileOf(blocks));
    EXPECT_EQ(text, fileLine(pistontest::blockOf(0)) + "\n" + fileLine(pistontest::blockOf(1)) + "\n");
}
