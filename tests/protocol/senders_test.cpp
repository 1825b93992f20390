/*
 * Checks the protocol senders by what they leave on the outgoing queue. It covers the constant
 * prefixes as bytes, the keyboard found in a block write, the exact hex text each sender queues,
 * and the states and status texts the senders set. It also covers the marker row that comes before
 * the first message once both device rows are chosen and the ports are open, and the four 89-byte
 * chunks of a program update. Most tests use ProtocolTest, so each starts in Idle with an empty
 * queue. Expected bytes are built with bytes(), apart from the code under test.
 */
#include "protocol_fixture.h"

#include "app/transfer_control.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>

using namespace zultest;
namespace g = modMcuGlobals;

// There is no fixture here, so init_TVQ is called directly before the constants are read. Each
// expected value stops short of an F7 end byte.
TEST(MessageConstants, HoldTheirBytesWithoutEndByte) {
    modSysex::init_TVQ();
    EXPECT_EQ(modSysex::CHR_QZ, bytes("F0 00 20 1C"));
    EXPECT_EQ(modSysex::CHR_TAG_MESSAGE, bytes("F0 00 20 1C 7F 04 02"));
    EXPECT_EQ(modSysex::CHR_LOOPBACK_MESSAGE, bytes("F0 00 20 1C 7F 04 03"));
    EXPECT_EQ(modSysex::CHR_GLOBAL_ID_REQUEST, bytes("F0 7E 00 06 01"));
    EXPECT_EQ(modSysex::CHR_GLOBAL_ID_RESPONSE, bytes("F0 7E 00 06 02"));
    EXPECT_EQ(modSysex::CHR_MCU_PROGRAM_REQUEST, bytes("04 01 03"));
    EXPECT_EQ(modSysex::CHR_MCU_PROGRAM_RESPONSE, bytes("04 01 04"));
    EXPECT_EQ(modSysex::CHR_MCU_PROGRAM_UPDATE, bytes("04 01 08"));
    EXPECT_EQ(modSysex::CHR_MCU_REBOOT, bytes("04 01 20"));
}

// One message, and the keyboard that blockWriteKeyboard is expected to find in it.
struct BlockWriteCase {
    const char* message;
    int keyboard;   // 0: the message carries no keyboard's block
};

class BlockWriteKeyboard : public ::testing::TestWithParam<BlockWriteCase> {};

// The hex goes through bytes() first, so blockWriteKeyboard receives raw bytes and not text.
TEST_P(BlockWriteKeyboard, IsTheDeviceOfAProgramUpdateOrAKeyboardsRestart) {
    EXPECT_EQ(modSysex::blockWriteKeyboard(bytes(GetParam().message)), GetParam().keyboard);
}

// Program updates (04 01 08) to devices 1 and 5, and a restart (04 01 20) of device 3, give that
// device. A 7F restart, a truncated update, device 00, the tag, an identity request, a program
// request, a message cut before its command byte and a lone byte all give 0.
INSTANTIATE_TEST_SUITE_P(
    Messages, BlockWriteKeyboard,
    ::testing::Values(BlockWriteCase{"F0 00 20 1C 01 04 01 08 00 00 00 00 00 4A 00 F7", 1},
                      BlockWriteCase{"F0 00 20 1C 05 04 01 08 00 00 00 01 40 4A 00 F7", 5},
                      BlockWriteCase{"F0 00 20 1C 03 04 01 20 F7", 3},
                      // The restart of the whole chain writes no block.
                      BlockWriteCase{"F0 00 20 1C 7F 04 01 20 F7", 0},
                      BlockWriteCase{"F0 00 20 1C 06 04 01 08 00 F7", 0},
                      BlockWriteCase{"F0 00 20 1C 00 04 01 20 F7", 0},
                      BlockWriteCase{"F0 00 20 1C 7F 04 02 01 F7", 0},
                      BlockWriteCase{"F0 7E 02 06 01 F7", 0},
                      BlockWriteCase{"F0 00 20 1C 02 04 01 03 00 00 00 00 02 F7", 0},
                      BlockWriteCase{"F0 00 20 1C 02 04 01", 0},
                      BlockWriteCase{"00", 0}),
    [](const auto& info) { return "Message" + std::to_string(info.index); });

// One sender call and the single row it must queue. Rows are lowercase hex with a space after
// every byte, the last one included.
struct SenderCase {
    const char* name;
    std::function<void()> send;
    const char* row;  // the queued hex text, exactly
};

class SenderTable : public ProtocolTest, public ::testing::WithParamInterface<SenderCase> {};

// takeRows gives text rows, so this compares spacing and case exactly, and a vector of one row
// also proves that nothing else was queued.
TEST_P(SenderTable, QueuesOneRowOfExactHexText) {
    GetParam().send();
    EXPECT_EQ(takeRows(), std::vector<std::string>{GetParam().row});
}

// The device number goes into the third byte of an identity request and the fifth byte of the
// other messages, and 127 (7F) addresses the whole chain. Page 1 of a program request shows as
// address 02 00 instead of 00 00. An empty string given to ConvertMessageAndSend still queues 00
// f7.
INSTANTIATE_TEST_SUITE_P(
    Senders, SenderTable,
    ::testing::Values(
        SenderCase{"IdRequest3", [] { modSysex::sendGlobalIDRequest(3); }, "f0 7e 03 06 01 f7 "},
        SenderCase{"IdRequest5", [] { modSysex::sendGlobalIDRequest(5); }, "f0 7e 05 06 01 f7 "},
        SenderCase{"RestartAll", [] { modSysex::sendMcuReboot(127); }, "f0 00 20 1c 7f 04 01 20 f7 "},
        SenderCase{"Restart2", [] { modSysex::sendMcuReboot(2); }, "f0 00 20 1c 02 04 01 20 f7 "},
        SenderCase{"Tag", [] { modSysex::sendStartTagging(false); }, "f0 00 20 1c 7f 04 02 01 f7 "},
        SenderCase{"TagLoopback",
                   [] {
                       // With loopbackFlag set, the tag's last data byte is expected as 02 instead
                       // of 01.
                       g::loopbackFlag = true;
                       modSysex::sendStartTagging(false);
                   },
                   "f0 00 20 1c 7f 04 02 02 f7 "},
        SenderCase{"ProgramRequest2",
                   [] { modSysex::sendMcuProgramRequest(2, 0); },
                   "f0 00 20 1c 02 04 01 03 00 00 00 00 02 f7 "},
        SenderCase{"ProgramRequestPage1",
                   [] { modSysex::sendMcuProgramRequest(1, 1); },
                   "f0 00 20 1c 01 04 01 03 00 02 00 00 02 f7 "},
        SenderCase{"ConvertAndSendKeepsF7",
                   [] { modSysex::ConvertMessageAndSend("f0 43 f7"); }, "f0 43 f7 "},
        SenderCase{"ConvertAndSendEmpty", [] { modSysex::ConvertMessageAndSend(""); }, "00 f7 "}),
    [](const auto& info) { return std::string(info.param.name); });

// Several senders run in turn on one fixture, so each check also relies on the state left by the
// sends before it.
TEST_F(ProtocolTest, SenderStatesAndTexts) {
    // An identity request for keyboard 3 clears ConfigId in array slot 2, so keyboard numbers are
    // 1-based against zero-based slots.
    g::keyboardArray[2].ConfigId = 9;
    modSysex::sendGlobalIDRequest(3);
    EXPECT_EQ(g::keyboardArray[2].ConfigId, 0);
    EXPECT_EQ(g::state, g::IdentityRequested);

    modSysex::sendGlobalIDRequest(6);  // no record: queued all the same
    EXPECT_EQ(g::state, g::IdentityRequested);

    // A plain tag replaces the status text, while the true argument leaves the old text in place.
    frmStatus::transferText("old");
    modSysex::sendStartTagging(false);
    EXPECT_EQ(status(), "Testing cabling set-up...");
    EXPECT_EQ(g::state, g::TagSent);
    frmStatus::transferText("kept");
    modSysex::sendStartTagging(true);
    EXPECT_EQ(status(), "kept");

    // A single-keyboard restart leaves the state as it was, unlike the identity request and the
    // tag, which set it.
    g::state = g::TagSent;
    modSysex::sendMcuReboot(1);
    EXPECT_EQ(g::state, g::TagSent);

    // The program request is expected to append its line under the existing text, not replace it.
    g::currentKeyboard = 2;
    frmStatus::transferText("x");
    modSysex::sendMcuProgramRequest(2, 0);
    EXPECT_EQ(status(), "x\nRequesting ZUL Program Data from Manual #2...");
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Loading Program Data from ZUL");
    EXPECT_EQ(g::ExpectedMessageSize, 256);
    EXPECT_EQ(g::state, g::ProgramRequested);
    // Six rows, one from each of the six sends above, since nothing took rows off in between.
    EXPECT_EQ(takeRows().size(), 6u);
}

// With the ports open, midiSetup false and both device rows chosen, the first send queues the
// marker r before its own message. The second send repeats no marker because midiSetup is now
// true.
TEST_F(ProtocolTest, MarkerRowPrecedesFirstMessageAfterDevicesChosen) {
    portsOpened();
    g::midiSetup = false;
    g::MIDIinDevice = 1;
    g::MIDIoutDevice = 2;
    modSysex::sendStartTagging(false);
    modSysex::sendMcuReboot(127);
    EXPECT_EQ(takeRows(), (std::vector<std::string>{"r", "f0 00 20 1c 7f 04 02 01 f7 ",
                                                   "f0 00 20 1c 7f 04 01 20 f7 "}));
    EXPECT_TRUE(g::midiSetup);
}

// An output row of 0 counts as not chosen, so no marker is queued and midiSetup stays false.
TEST_F(ProtocolTest, NoMarkerRowWhileADeviceRowIsMissing) {
    g::midiSetup = false;
    g::MIDIinDevice = 1;
    g::MIDIoutDevice = 0;
    modSysex::sendMcuReboot(127);
    EXPECT_EQ(takeRows(), std::vector<std::string>{"f0 00 20 1c 7f 04 01 20 f7 "});
    EXPECT_FALSE(g::midiSetup);
}

// Rows chosen, but the ports are not open: a send must not take the set-up
// for valid, or a read or write would run without ports instead of asking
// for the set-up.
struct ClosedPortsCase {
    // Printed by PrintTo and used as the test name suffix.
    const char* name;
    // Puts the ports that portsOpened left open into one particular closed state.
    void (*close)(frmMIDISetup*);
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ClosedPortsCase& c, std::ostream* os) { *os << c.name; }

class ASendWithClosedPorts : public ProtocolTest, public ::testing::WithParamInterface<ClosedPortsCase> {};

// The ports are closed before the rows are chosen, so port state is the only difference from the
// marker test above.
TEST_P(ASendWithClosedPorts, NeverMakesTheSetUpValid) {
    GetParam().close(portsOpened());
    g::midiSetup = false;
    g::MIDIinDevice = 1;
    g::MIDIoutDevice = 2;
    modSysex::sendMcuReboot(127);
    EXPECT_EQ(takeRows(), std::vector<std::string>{"f0 00 20 1c 7f 04 01 20 f7 "});
    EXPECT_FALSE(g::midiSetup);
    EXPECT_FALSE(g::validMidiSetup());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, ASendWithClosedPorts,
    ::testing::Values(
        // The set-up window closes them as it comes up; its Cancel leaves them closed.
        ClosedPortsCase{"ClosedByTheSetUpWindow", [](frmMIDISetup* w) { w->CloseDevices(); }},
        ClosedPortsCase{"InputNotOpened", [](frmMIDISetup* w) { w->sr = 0; }},
        ClosedPortsCase{"OutputNotOpened", [](frmMIDISetup* w) { w->sw = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

// An activation that reaches the set-up window after OK has hidden it (the
// window system's event, late) leaves the ports OK opened and the status
// window alone.
TEST_F(ProtocolTest, ALateActivationOfTheHiddenSetUpWindowChangesNothing) {
    // portsOpened hides the window first, so the activation below reaches a hidden window.
    frmMIDISetup* w = portsOpened();
    frmStatus::transferText("Testing cabling set-up...");
    frmStatus::showStatus();
    // sendEvent delivers at once, so the checks that follow see what the handler did.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_TRUE(frmMIDISetup::portsOpen());
    EXPECT_TRUE(frmStatus::isShown());
}

// The values set here land at known offsets in the composed block: transpose slot 0 at byte 10,
// and piston 23 of keyboard 1 at bytes 254–255 as 11 09.
TEST_F(ProtocolTest, ProgramUpdateQueuesFourChunksOfTheComposedBlock) {
    g::currentKeyboard = 1;
    g::keyboardArray[0].MCU_EE_IDENT = 20;
    g::transposeArray[0] = 0x90;  // a byte above 7F in the first chunk
    g::pistonArray2[0][23].functionGroup(7);
    g::pistonArray2[0][23].midiChannel(2);
    g::pistonArray2[0][23].programNumber(10);
    modSysex::sendMcuProgramUpdate(1, 0);
    const auto msgs = takeQueued();
    ASSERT_EQ(msgs.size(), 4u);
    // The block starts as 260 bytes of FF, so any byte that composeZulConfig leaves unwritten
    // still reads FF. Only the first 256 bytes are compared, as four 64-byte pieces.
    std::string block(260, '\xFF');
    modSysex::composeZulConfig(block);
    const char* addresses[] = {"00 00 00", "40 00 00", "00 01 00", "40 01 00"};
    // Each chunk has 10 header bytes (device 01, command 04 01 08), a 3-byte address, 4A, 74
    // encoded bytes that decode87 must turn back into 64, and F7: 10+3+1+74+1 = 89.
    for (int i = 0; i < 4; ++i) {
        const std::string& m = msgs[static_cast<size_t>(i)];
        ASSERT_EQ(m.size(), 89u);
        EXPECT_EQ(m.substr(0, 10), bytes("F0 00 20 1C 01 04 01 08 00 00"));
        EXPECT_EQ(m.substr(10, 3), bytes(addresses[i]));
        EXPECT_EQ(static_cast<unsigned char>(m[13]), 0x4A);
        EXPECT_EQ(static_cast<unsigned char>(m[88]), 0xF7);
        EXPECT_EQ(decode87(m.substr(14, 74)), block.substr(static_cast<size_t>(i) * 64, 64));
    }
    // The block is also checked directly, so a wrong offset on both sides of the comparison above
    // cannot pass.
    EXPECT_EQ(static_cast<unsigned char>(block[10]), 0x90);
    EXPECT_EQ(block.substr(254, 2), bytes("11 09"));
}

// A 3-byte block still gives four full 89-byte chunks, padded with FF after its data, and the
// caller's string stays unchanged.
TEST_F(ProtocolTest, ProgramUpdateOfShortBlockStaysWellFormed) {
    std::string block = bytes("01 02 03");
    modSysex::sendOneProgramUpdate(2, 0, block);
    const auto msgs = takeQueued();
    ASSERT_EQ(msgs.size(), 4u);
    for (const auto& m : msgs) EXPECT_EQ(m.size(), 89u);
    EXPECT_EQ(decode87(msgs[0].substr(14, 74)).substr(0, 4), bytes("01 02 03 FF"));
    EXPECT_EQ(block, bytes("01 02 03"));
}
