// An edit made in the piston settings window reaches the next file save as
// the block writer composes it.

#include "file_test_util.h"

#include "ui/piston_settings/piston_test_util.h"

#include <array>

using namespace filetest;
using zultest::fileLine;
using zultest::fileOf;
using zultest::normalBlock;

TEST_F(ConfigFile, APistonSavedInItsWindowIsInTheFileLineAsTheBlockWriterGivesIt)
{
    // The vector is not const because each edit below also patches the expected bytes into it.
    std::vector<std::string> blocks = {normalBlock(1, true), normalBlock(2, false)};
    loadBlocks(blocks);

    // Program Change #5 on MIDI channel 3: piston 4 of the 24-button row,
    // piston 7 of the 20-button row.
    const struct {
        // manual is the 0-based row, and position is the 1-based place of the piston pair's first
        // byte. Pairs start at 209 in a 24-button block and 211 in a 20-button block, two bytes
        // per piston, so the two edits land at 217 and 225.
        int manual, piston, position;
    } edits[] = {{0, 4, 209 + 2 * 4}, {1, 7, 211 + 2 * 7}};
    for (const auto& e : edits) {
        frmPiston* window = pistontest::showFor(e.manual, e.piston);
        // The popup rows chosen here must produce the pair 12 04 that is patched into the expected
        // block below.
        pistontest::choose(window->cboFunction(), 7);
        pistontest::choose(window->cboProgramChange(7), 123);
        pistontest::choose(window->cboMidiChannel(7), 13);
        window->cmdOK()->click();
        std::string& b = blocks[static_cast<std::size_t>(e.manual)];
        // A 1-based position p is string index p - 1, so the pair at 217 occupies indexes 216 and
        // 217.
        b[static_cast<std::size_t>(e.position - 1)] = '\x12';
        b[static_cast<std::size_t>(e.position)] = '\x04';
    }

    saveTo(QStringLiteral("edited.zul"));
    const std::string text = readFile(QStringLiteral("edited.zul"));
    // The saved text must match both the hand-patched blocks and the blocks the writer composes
    // from the model now.
    EXPECT_EQ(text, fileOf(blocks));
    // Each keyboard's line is fileLine of its composed block followed by a newline.
    EXPECT_EQ(text, fileLine(pistontest::blockOf(0)) + "\n" + fileLine(pistontest::blockOf(1)) + "\n");
}

// An unassigned piston (pair FF FF) given a function group and saved with
// nothing else chosen.
struct NewFunctionCase {
    // The name is used both as the test-name suffix and for PrintTo.
    const char* name;
    // group is the row chosen in the function popup; it must be read back from the record after OK
    // and after the reload.
    int group;
    const char* shown;           // by the group's channel popup
    int channel;                 // saved
    // This is the tooltip the piston button must carry right after OK.
    const char* helpTag;
    std::array<int, 6> pairs;    // piston pair, MSB pair, LSB pair
};

void PrintTo(const NewFunctionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Groups 1 to 14 each appear once. All but BankSelect set only the piston pair and leave the MSB
// and LSB pairs at FF. BankSelect leaves the piston pair at FF FF and sets the MSB and LSB pairs
// instead.
const NewFunctionCase kNewFunctions[] = {
    {"AhlbornCoupler", 1, "1", 1, "Ahlborn Coupler #0 MIDI Channel 1", {0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AhlbornTremulant", 2, "1", 1, "Ahlborn Tremulant #0 MIDI Channel 1", {0x00, 0x57, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AhlbornCancel", 3, "1", 1, "Ahlborn Cancel #0 MIDI Channel 1", {0x00, 0xA0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AhlbornGeneral", 4, "1", 1, "Ahlborn General #0 MIDI Channel 1", {0x00, 0x81, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AhlbornSet", 5, "1", 1, "Ahlborn SET #0 MIDI Channel 1", {0x00, 0x5E, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AhlbornSfz", 6, "1", 1, "Ahlborn SFZ #0 MIDI Channel 1", {0x00, 0x5F, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"ProgramChange", 7, "1", 1, "Program Change #1 MIDI Channel 1", {0x10, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"ScpopFunction", 8, "1", 1, "SCPOP function #0 MIDI Channel 1", {0x20, 0x24, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"BankSelect", 9, "1", 1, "Bank Select #1 MIDI Channel 1", {0xFF, 0xFF, 0x40, 0x80, 0x40, 0x00}},
    {"Tq480Tremulant", 10, "1", 1, "TQ-480 Tremulant #1 MIDI Channel 1", {0x80, 0x81, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"Tq480Cancel", 11, "1", 1, "TQ-480 Cancel #0 MIDI Channel 1", {0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"NoteOnOff", 12, "1", 1, "Note On/Off #0 MIDI Channel 1", {0x70, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AllNotesOff", 13, "1", 1, "All Notes Off #0 MIDI Channel 1", {0x70, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
    // Its second popup is the NUM list, its row stored as it is.
    {"BrambelPiston", 14, "0 - #1", 0, "BRAMBEL Piston #0 MIDI Channel 0", {0x90, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
};

class PistonGivenAFunction : public ConfigFile, public testing::WithParamInterface<NewFunctionCase> {};

TEST_P(PistonGivenAFunction, SavesTheChannelItShowsAndComesBackFromTheFileWithThatFunction)
{
    const NewFunctionCase& c = GetParam();
    // Piston 2 of the 24-button row is unassigned.
    std::string block = normalBlock(1, true);
    // For piston 2 the piston pair is at 213/214, the MSB pair at 55/56 and the LSB pair at
    // 103/104. All six bytes must start as FF.
    const int positions[6] = {209 + 2 * 2, 210 + 2 * 2, 51 + 2 * 2, 52 + 2 * 2, 99 + 2 * 2, 100 + 2 * 2};
    for (int position : positions)
        ASSERT_EQ(static_cast<unsigned char>(block[static_cast<std::size_t>(position - 1)]), 0xFF);
    loadBlocks({block});
    // An unassigned piston reads back channel 0 before any group is chosen.
    ASSERT_EQ(pistontest::record(0, 2).midiChannel(), 0);

    frmPiston* window = pistontest::showFor(0, 2);
    pistontest::choose(window->cboFunction(), c.group);
    // Nothing else is chosen: the channel saved is whatever the group's channel popup shows on its
    // own.
    EXPECT_EQ(window->cboMidiChannel(c.group)->currentText(), QLatin1String(c.shown));
    window->cmdOK()->click();
    EXPECT_EQ(pistontest::record(0, 2).functionGroup(), c.group);
    EXPECT_EQ(pistontest::record(0, 2).midiChannel(), c.channel);
    EXPECT_TRUE(w->cmdPiston(2)->hasBackColor());
    EXPECT_EQ(w->cmdPiston(2)->toolTip(), QLatin1String(c.helpTag));

    // The expected block is the starting block with the six expected bytes put at their 1-based
    // positions.
    for (int i = 0; i < 6; ++i)
        block[static_cast<std::size_t>(positions[i] - 1)] = static_cast<char>(c.pairs[static_cast<std::size_t>(i)]);
    // blockOf composes the block from the model, so the expected bytes must already be there
    // before any save.
    EXPECT_EQ(pistontest::blockOf(0), block);
    saveTo(QStringLiteral("given.zul"));
    EXPECT_EQ(readFile(QStringLiteral("given.zul")), fileOf({block}));

    // Overwriting the record with makeRecord(0, 0, 0, 0) ensures the reload, not stale model
    // state, restores the group and channel.
    pistontest::record(0, 2) = pistontest::makeRecord(0, 0, 0, 0);
    loadFrom(QStringLiteral("given.zul"));
    ASSERT_EQ(g::state, g::Finished);
    EXPECT_EQ(pistontest::record(0, 2).functionGroup(), c.group);
    EXPECT_EQ(pistontest::record(0, 2).midiChannel(), c.channel);
    EXPECT_TRUE(w->cmdPiston(2)->hasBackColor());
    // After the reload, only the channel ending of the help tag is compared.
    EXPECT_TRUE(w->cmdPiston(2)->toolTip().endsWith(QStringLiteral(" MIDI Channel %1").arg(c.channel)))
        << w->cmdPiston(2)->toolTip().toStdString();
}

// Each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Groups, PistonGivenAFunction, testing::ValuesIn(kNewFunctions),
                         [](const testing::TestParamInfo<NewFunctionCase>& info) { return std::string(info.param.name); });
