/*
 * Checks the global transfer steps. These are when the MIDI set-up counts as valid, the one-time
 * marker row from checkMIDIPorts, and resetGlobals. They also include what raiseQuestionBox does
 * for a read, a write and any other operation, and the guard in checkMidiSetup on which window
 * asked. Each TEST_F starts from ProtocolTest's Idle state and empty queue, while ValidSetup uses
 * no fixture and sets every global it reads itself.
 */
#include "protocol_fixture.h"

#include "app/transfer_control.h"

using namespace zultest;
namespace g = modMcuGlobals;

// The globals to set, and whether validMidiSetup should then hold.
struct SetupCase {
    bool loopback;
    int in, out;
    bool midiSetup;
    bool valid;
};

class ValidSetup : public ::testing::TestWithParam<SetupCase> {};

// Both rows non-zero with the flag set is valid, and either row at 0 or the flag false is not.
// Loopback alone is valid even with both rows at 0 and the flag false.
TEST_P(ValidSetup, NeedsBothRowsAndTheFlagOrLoopback) {
    const SetupCase& c = GetParam();
    g::loopbackFlag = c.loopback;
    g::MIDIinDevice = c.in;
    g::MIDIoutDevice = c.out;
    g::midiSetup = c.midiSetup;
    EXPECT_EQ(g::validMidiSetup(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidSetup,
                         ::testing::Values(SetupCase{false, 1, 1, true, true},
                                           SetupCase{false, 0, 1, true, false},
                                           SetupCase{false, 1, 0, true, false},
                                           SetupCase{false, 2, 3, false, false},
                                           SetupCase{true, 0, 0, false, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Calling twice shows that the marker r is queued only once, because the first call sets
// midiSetup. The row r converts to the single byte 00.
TEST_F(ProtocolTest, CheckMidiPortsQueuesTheMarkerOnce) {
    portsOpened();
    g::midiSetup = false;
    g::MIDIinDevice = 2;
    g::MIDIoutDevice = 1;
    g::checkMIDIPorts();
    g::checkMIDIPorts();
    EXPECT_EQ(takeRows(), std::vector<std::string>{"r"});
    EXPECT_TRUE(g::midiSetup);
    EXPECT_EQ(modSysex::ConvertMessage("r"), bytes("00"));
}

TEST_F(ProtocolTest, ResetGlobals) {
    g::state = g::TagSent;
    g::midiSetup = true;
    g::MIDIinDevice = 3;
    g::MIDIoutDevice = 4;
    g::resetGlobals();
    EXPECT_EQ(g::state, g::Idle);
    EXPECT_FALSE(g::midiSetup);
    EXPECT_EQ(g::MIDIinDevice, 0);
    EXPECT_EQ(g::MIDIoutDevice, 0);
}

// Read step for keyboard 2: it records frmMain as the caller and queues the page-0 program request
// for device 02. It then adds ok to the request line, moves to ProgramRequested and clears
// readyFlag.
TEST_F(ProtocolTest, ReadStepRequestsTheBlockAndSaysOk) {
    g::organOperation = g::LoadFromDevice;
    g::currentKeyboard = 2;
    g::memoryValue = 1;
    g::readyFlag = true;
    g::midiSetupParent.clear();
    frmStatus::transferText("t");
    g::raiseQuestionBox();
    EXPECT_EQ(g::midiSetupParent, "frmMain");
    EXPECT_EQ(takeQueued(), std::vector<std::string>{bytes("F0 00 20 1C 02 04 01 03 00 00 00 00 02 F7")});
    EXPECT_EQ(status(), "t\nRequesting ZUL Program Data from Manual #2... ok");
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Loading Program Data from ZUL");
    EXPECT_EQ(g::state, g::ProgramRequested);
    EXPECT_FALSE(g::readyFlag);
}

// The keyboard being written, the keyboard count, and the state and window title expected after
// the step.
struct WriteStepCase {
    int current, num;
    int state;
    const char* title;
};

class WriteStep : public ProtocolTest, public ::testing::WithParamInterface<WriteStepCase> {};

// Every case expects four update chunks addressed to the current keyboard, then its restart, then
// currentKeyboard raised by one, with the status text unchanged.
TEST_P(WriteStep, QueuesUpdatesAndRestartThenMovesOn) {
    const WriteStepCase& c = GetParam();
    g::organOperation = g::WriteToDevice;
    g::currentKeyboard = c.current;
    g::numKeyboards = c.num;
    g::memoryValue = 1;
    frmStatus::transferText("t");
    g::raiseQuestionBox();
    const auto rows = takeQueued();
    ASSERT_EQ(rows.size(), 5u);
    // Byte 4 of each message is its device number.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(rows[static_cast<size_t>(i)][4]), c.current);
    EXPECT_EQ(rows[4], bytes("F0 00 20 1C") + static_cast<char>(c.current) + bytes("04 01 20 F7"));
    EXPECT_EQ(g::currentKeyboard, c.current + 1);
    EXPECT_EQ(g::state, c.state);
    EXPECT_EQ(status(), "t");
    // The step's title shows at once, and goes with the write's next line.
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), c.title);
    frmStatus::transferLine("next");
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), c.title);
}

// While more keyboards remain (1 of 2, 4 of 5), the state becomes 61 with the title Write. After
// the last one (2 of 2, 5 of 5), it becomes 11 with Writing.
INSTANTIATE_TEST_SUITE_P(Cases, WriteStep,
                         ::testing::Values(WriteStepCase{1, 2, 61, "Write Program Data to ZUL"},
                                           WriteStepCase{2, 2, 11, "Writing Program Data to ZUL"},
                                           WriteStepCase{5, 5, 11, "Writing Program Data to ZUL"},
                                           WriteStepCase{4, 5, 61, "Write Program Data to ZUL"}),
                         [](const auto& info) {
                             return "Keyboard" + std::to_string(info.param.current) + "Of" +
                                    std::to_string(info.param.num);
                         });

// Any operation other than load or write, 0 and 9 included, queues nothing, ends in Idle, leaves
// currentKeyboard at 1 and adds the interrupted line. The state and text are reset on each pass so
// the cases stay apart.
TEST_F(ProtocolTest, StepForAnyOtherOperationWritesNothingAndEnds) {
    for (int op : {0, int{g::LoadFromFile}, int{g::SaveToFile}, 9}) {
        g::organOperation = op;
        g::currentKeyboard = 1;
        g::numKeyboards = 2;
        g::state = g::ProgramRequestDelay;
        frmStatus::transferText("t");
        g::raiseQuestionBox();
        EXPECT_TRUE(takeRows().empty()) << op;
        EXPECT_EQ(g::state, g::Idle);
        EXPECT_EQ(g::currentKeyboard, 1);
        EXPECT_EQ(status(), "t\nZUL data transfer interrupted!");
    }
}

// The parent name matches frmMain regardless of case, and the first argument does not decide the
// outcome: x still queues, while frmMain under another parent queues nothing.
TEST_F(ProtocolTest, StepActsOnlyForTheMainWindow) {
    g::organOperation = g::LoadFromDevice;
    g::midiSetupParent = "FRMMAIN";
    g::checkMidiSetup("x", true);
    EXPECT_EQ(takeRows().size(), 1u);
    g::midiSetupParent = "frmOther";
    g::checkMidiSetup("frmMain", true);
    EXPECT_TRUE(takeRows().empty());
}
