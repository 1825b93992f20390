// An edit made in the keyboard settings window reaches the next file save as
// the block writer composes it, in that keyboard's line only.

#include "file_test_util.h"

#include "ui/keyboard_settings/keyboard_settings_test_util.h"

#include <QComboBox>

using namespace filetest;
using zultest::fileLine;
using zultest::normalBlock;

TEST_F(ConfigFile, AKeyboardSavedInItsWindowIsInItsFileLineAsTheBlockWriterGivesIt)
{
    const std::vector<std::string> blocks = {normalBlock(1, true), normalBlock(2, false), normalBlock(3, true)};
    loadBlocks(blocks);

    frmMIDIChannels* window = kbtest::showFor(1);
    window->cboTransposeInput(0)->setCurrentIndex(79);    // +12
    window->chkChannel(15)->setChecked(true);
    window->chkVelocityOff(8)->setChecked(true);
    window->cboArchiveAnalogInput(0)->setCurrentIndex(2); // Input 2
    window->cboArchiveAnalogInput(1)->setCurrentIndex(9); // channel 10
    window->OKButton()->click();
    ASSERT_FALSE(window->isVisible());

    saveTo(QStringLiteral("edited.zul"));
    const std::string text = readFile(QStringLiteral("edited.zul"));
    ASSERT_EQ(text.size(), 3u * 781u);
    auto lineOf = [&text](int keyboard) { return text.substr(static_cast<std::size_t>(781 * (keyboard - 1)), 780); };
    EXPECT_EQ(lineOf(1), fileLine(blocks[0]));
    EXPECT_EQ(lineOf(3), fileLine(blocks[2]));

    g::currentKeyboard = 2;
    std::string composed(260, '\xFF');
    modSysex::composeZulConfig(composed);
    EXPECT_EQ(lineOf(2), zultest::lowerHex(composed));
    // The edits at their places in the block.
    auto value = [&](int position) { return lineOf(2).substr(static_cast<std::size_t>(3 * (position - 1)), 2); };
    EXPECT_EQ(value(11), "30");                                   // key offset +12 of MIDI channel 1
    EXPECT_EQ(value(27), "94");                                   // archive crescendo: channel 10, input 2
    EXPECT_EQ(std::stoi(value(29), nullptr, 16) & 0x80, 0x80);    // MIDI channel 16 on
    EXPECT_EQ(std::stoi(value(31), nullptr, 16) & 0x01, 0x01);    // velocity off on MIDI channel 9
}
