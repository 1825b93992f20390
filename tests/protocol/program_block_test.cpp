/*
 * Tests the reader and writer of the controller's 256-byte program block:
 * modSysex::handleMcuProgram fills the global model (keyboardArray, pistonArray2 and the
 * per-channel transposeArray, velocityArray and shoeArray) for g::currentKeyboard, and
 * composeZulConfig writes that model back into a caller's buffer. Blocks are built from hex at
 * 1-based positions; the ident byte chooses the 24-piston layout at 209-256 or the 20-piston one
 * at 211-250, with bank-select MSB and LSB pairs at 51 and 99 plus twice the piston number.
 * Keyboard k uses array index k − 1 and the sixteen channel slots from 16 × (k − 1).
 */
#include "protocol_fixture.h"
#include "support/main_window.h"

#include <QtGlobal>
#include <algorithm>
#include <map>

using namespace zultest;
namespace g = modMcuGlobals;
using modSysex::convertCharStringToText;

namespace {

// Block positions count from 1, as in the controller's documentation.
void put(std::string& block, int pos, const std::string& hex) {
    const std::string b = bytes(hex);
    // Overwrites exactly the given bytes without changing the block's length, as long as pos − 1
    // plus their count stays within it.
    block.replace(static_cast<size_t>(pos - 1), b.size(), b);
}

// Keyboard-wide and channel bytes in the form the writer gives them back.
std::string keyboardPart(int ident) {
    // Bytes not set below stay FF. Ident 20 selects the 24-piston layout; idents 255, 0 and 7 are
    // written back as 19 in the tests below. Bytes 28-29 and 30-31 hold channels and
    // MidiChOffVel_EE low byte first, so 01 80 reads as 8001 hex. Byte 27 holds the archive
    // channel in its high nibble and the archive input in bits 2-3, so 5C reads as channel 5,
    // input 3.
    std::string b(256, '\xFF');
    put(b, 1, ident == 20 ? "14" : "13");
    put(b, 3, "5C 86 0E D9 40 21 A8 00");
    put(b, 11, "24 00 7F 28 30 18 FF 80 01 02 03 04 05 06 07 48");
    put(b, 27, "5C 01 80 02 01 81 83");
    put(b, 37, "A5 06");
    put(b, 193, "81 7F 40 FF 01 C5 64 20 10 08 04 02 90 A0 B0 E7");
    return b;
}

// Every function group, both bank-select pairs, and pistons the editor
// cannot interpret (which must come back as they were).
std::string block24() {
    std::string b = keyboardPart(20);
    put(b, 209,
        "FF FF 04 17 01 58 02 A0 03 5C 04 9E 05 5E 06 5F "  // 0-7: unassigned, Ahlborn 1-6
        "17 7F 28 29 12 05 FF FF 8B 81 8C 00 7D 3C 7E C0 "  // 8-15
        "7F 80 93 31 85 1C 80 80 3F 12 00 00 10 90 2F 00");  // 16-23
    put(b, 51 + 2 * 10, "42 85");   // piston 10: MSB 5
    put(b, 99 + 2 * 10, "42 10");   // piston 10: LSB 16
    put(b, 99 + 2 * 11, "4A 7F");   // piston 11: LSB only, no program change
    put(b, 51 + 2 * 19, "41 05");   // piston 19: an MSB pair below 80, not bank select
    return b;
}

std::string block20() {
    // Ident 19 picks the 20-piston layout, whose function pairs start two bytes later, at 211, and
    // fill 40 bytes.
    std::string b = keyboardPart(19);
    put(b, 211,
        "1F 00 80 80 7A 7F 9F 00 04 81 FF FF 23 3B 00 5A 8F FF 70 00 "
        "FF FF 12 7F 4F 00 88 2C 02 59 01 19 60 00 03 57 FF FF 15 13");
    put(b, 51 + 2 * 19, "45 FF");   // piston 19: MSB 127, over a Program Change pair
    put(b, 99 + 2 * 5, "40 00");    // piston 5: LSB 0 over FF FF
    put(b, 51 + 2 * 10, "40 80");   // piston 10: MSB 0 over FF FF
    return b;
}

struct Expect {
    int group, type, channel, program;
};

// k is the 0-based keyboard index and p the piston index; each mismatch names the piston.
void expectPiston(int k, int p, Expect e) {
    const pistonInfo& r = g::pistonArray2[static_cast<size_t>(k)][static_cast<size_t>(p)];
    EXPECT_EQ(r.functionGroup(), e.group) << "piston " << p;
    EXPECT_EQ(r.functionType(), e.type) << "piston " << p;
    EXPECT_EQ(r.midiChannel(), e.channel) << "piston " << p;
    EXPECT_EQ(r.programNumber(), e.program) << "piston " << p;
}

// The buffer is prefilled with FF, so any byte the writer leaves alone shows as FF; 260 covers the
// block plus four trailing bytes.
std::string compose(int keyboard, size_t size = 260) {
    g::currentKeyboard = keyboard;
    std::string buf(size, '\xFF');
    modSysex::composeZulConfig(buf);
    return buf;
}

// The keyboard is set first because the reader works on g::currentKeyboard only.
void read(int keyboard, const std::string& block) {
    g::currentKeyboard = keyboard;
    modSysex::handleMcuProgram(block, 0);
}

// Shared between calls; DiagnosticLines clears it before each phase it counts.
std::vector<QString> debugLines;
void collectDebug(QtMsgType, const QMessageLogContext&, const QString& msg) {
    debugLines.push_back(msg);
}

}  // namespace

class ProgramBlock : public ProtocolTest {};

// Keyboard 2 fills keyboardArray[1] and channel slots 16-31; the write-back must equal the block
// read and leave the four extra bytes FF.
TEST_F(ProgramBlock, TwentyFourPistonBlockReadsAndWritesBackByteForByte) {
    const std::string b = block24();
    read(2, b);
    const keyboardInfo& kb = g::keyboardArray[1];
    EXPECT_EQ(kb.MCU_EE_IDENT, 20);
    EXPECT_EQ(kb.channels(), 0x8001);
    EXPECT_EQ(kb.MidiChOffVel_EE, 0x0102);
    EXPECT_EQ(kb.archiveChannel(), 5);
    EXPECT_EQ(kb.archiveInput(), 3);
    EXPECT_EQ(kb.ANALOG_SUSTAIN_EE, 0x81);
    EXPECT_EQ(kb.RX_MIDI_CHANNEL_ID_EE, 0x83);
    EXPECT_EQ(kb.keyboardConfig(), 0xA5);
    EXPECT_EQ(kb.ConfigEnable_NEW_EE, 0x06);
    EXPECT_EQ(g::transposeArray[16], 0x24);
    EXPECT_EQ(g::transposeArray[31], 0x48);
    EXPECT_EQ(g::velocityArray[16], 0x81);
    EXPECT_EQ(g::velocityArray[31], 0xE7);
    // byte 3 = 5C: channel 1 input 1 on, expression; channel 2 input 2 on, volume
    EXPECT_EQ(g::shoeArray[16].channel(), 0);
    EXPECT_TRUE(g::shoeArray[16].expressionOn());
    EXPECT_FALSE(g::shoeArray[16].volumeControl());
    EXPECT_EQ(g::shoeArray[17].channel(), 1);
    EXPECT_TRUE(g::shoeArray[17].expressionOn());
    EXPECT_TRUE(g::shoeArray[17].volumeControl());

    // Piston 14 reads 7D 3C as Note On/Off on channel 14 with program 61, the byte holding 60.
    // Piston 23 reads 2F 00 as group 8 with -36, since that group's byte holds the value plus 36
    // (GroupRoundTrip writes 11 as 2F).
    const std::map<int, Expect> pistons = {
        {0, {0, 0, 0, 0}},    {1, {1, 3, 5, 3}},      {2, {2, 1, 2, 1}},   {3, {3, 0, 3, 0}},
        {4, {3, 3, 4, 3}},    {5, {4, 29, 5, 29}},    {6, {5, 0, 6, 0}},   {7, {6, 0, 7, 0}},
        {8, {7, 128, 8, 128}}, {9, {8, 5, 9, 5}},     {10, {9, 6, 3, 6}},  {11, {9, 0, 11, 0}},
        {12, {10, 1, 12, 1}}, {13, {11, 0, 13, 0}},   {14, {12, 61, 14, 61}}, {15, {13, 0, 15, 0}},
        {16, {13, 0, 16, 0}}, {17, {14, 0x31, 3, 0x31}}, {18, {99, 28, 6, 28}}, {19, {0, 0, 1, 0}},
        {20, {0, 0, 0, 0}},   {21, {0, 0, 1, 0}},     {22, {0, 0, 0, 0}},  {23, {8, -36, 16, -36}},
    };
    for (const auto& [p, e] : pistons) expectPiston(1, p, e);
    // Piston 10 carries both bank pairs; 42 85 gives MSB 5 once the high bit of 85 is dropped.
    // Piston 11 has only an LSB pair, so it is bank select without a program change.
    const pistonInfo& bank = g::pistonArray2[1][10];
    EXPECT_TRUE(bank.bankSelProgramFlag && bank.bankSelMSBFlag && bank.bankSelLSBFlag);
    EXPECT_EQ(bank.bankSelMSB, 5);
    EXPECT_EQ(bank.bankSelLSB, 16);
    EXPECT_FALSE(g::pistonArray2[1][11].bankSelProgramFlag);
    EXPECT_TRUE(g::pistonArray2[1][11].bankSelLSBFlag);
    EXPECT_EQ(g::pistonArray2[1][11].bankSelLSB, 127);
    // Pistons 15 and 16 are both All Notes Off (group 13); this flag is what separates C0 from 80
    // in the second byte.
    EXPECT_TRUE(g::pistonArray2[1][15].bankSelProgramFlag);
    EXPECT_FALSE(g::pistonArray2[1][16].bankSelProgramFlag);

    const std::string back = compose(2);
    EXPECT_EQ(convertCharStringToText(back.substr(0, 256)), convertCharStringToText(b));
    EXPECT_EQ(back.substr(256), bytes("FF FF FF FF"));
}

TEST_F(ProgramBlock, TwentyPistonBlockReadsAndWritesBackByteForByte) {
    const std::string b = block20();
    read(4, b);
    EXPECT_EQ(g::keyboardArray[3].MCU_EE_IDENT, 19);
    const std::map<int, Expect> pistons = {
        {0, {7, 1, 16, 1}},   {1, {0, 0, 1, 0}},    {2, {12, 128, 11, 128}}, {3, {14, 0, 15, 0}},
        {4, {4, 0, 5, 0}},    {5, {9, 0, 1, 0}},    {6, {8, 23, 4, 23}},  {7, {3, 1, 1, 1}},
        {8, {10, 127, 16, 127}}, {9, {12, 1, 1, 1}}, {10, {9, 0, 1, 0}},  {11, {7, 128, 3, 128}},
        {12, {0, 0, 0, 0}},   {13, {99, 44, 9, 44}}, {14, {2, 2, 3, 2}},  {15, {1, 5, 2, 5}},
        {16, {0, 0, 0, 0}},   {17, {2, 0, 4, 0}},   {18, {0, 0, 0, 0}},   {19, {9, 20, 6, 20}},
    };
    for (const auto& [p, e] : pistons) expectPiston(3, p, e);
    EXPECT_TRUE(g::pistonArray2[3][19].bankSelProgramFlag);
    EXPECT_EQ(g::pistonArray2[3][19].bankSelMSB, 127);
    EXPECT_EQ(g::pistonArray2[3][5].bankSelLSB, 0);
    EXPECT_TRUE(g::pistonArray2[3][10].bankSelMSBFlag);

    const std::string back = compose(4);
    EXPECT_EQ(convertCharStringToText(back.substr(0, 256)), convertCharStringToText(b));
    // Positions 209-210 and 251-256 lie outside the 20-piston layout and stay FF.
    EXPECT_EQ(back.substr(208, 2), bytes("FF FF"));
    EXPECT_EQ(back.substr(250, 6), bytes("FF FF FF FF FF FF"));
}

// An all-FF block reads as ident 255, words of 65535, shoes off and every piston unassigned. The
// write-back differs: the ident becomes 19, each shoe byte 88, and byte 27 FC (channel 15 shifted
// to F0 plus input 3 shifted to 0C), while the transposes at 11-26 and everything from 28 on stay
// FF.
TEST_F(ProgramBlock, AllFFBlock) {
    read(1, std::string(256, '\xFF'));
    const keyboardInfo& kb = g::keyboardArray[0];
    EXPECT_EQ(kb.MCU_EE_IDENT, 255);
    EXPECT_EQ(kb.channels(), 65535);
    EXPECT_EQ(kb.MidiChOffVel_EE, 65535);
    EXPECT_EQ(kb.archiveChannel(), 15);
    EXPECT_EQ(kb.archiveInput(), 3);
    EXPECT_EQ(kb.keyboardConfig(), 255);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(g::transposeArray[c], 255);
        EXPECT_EQ(g::velocityArray[c], 255);
        EXPECT_FALSE(g::shoeArray[c].expressionOn());
        EXPECT_EQ(g::shoeArray[c].channel(), 0);
        EXPECT_FALSE(g::shoeArray[c].volumeControl());
    }
    for (int p = 0; p < 20; ++p) expectPiston(0, p, {0, 0, 0, 0});
    const std::string back = compose(1);
    EXPECT_EQ(static_cast<unsigned char>(back[0]), 19);
    EXPECT_EQ(back.substr(2, 8), std::string(8, '\x88'));
    EXPECT_EQ(static_cast<unsigned char>(back[26]), 0xFC);
    EXPECT_EQ(back.substr(10, 16), std::string(16, '\xFF'));
    EXPECT_EQ(back.substr(27, 230), std::string(230, '\xFF'));
}

// The expected block starts from zeros and sets FF where the writer writes FF: 51-146 are the MSB
// area 51-98 and the LSB area 99-146, 24 pairs each. Unknown 00 00 function pairs come back
// together with their bank pairs, so 00 00 is put back in both areas for each of the 20 pistons.
TEST_F(ProgramBlock, AllZeroBlock) {
    read(1, std::string(256, '\0'));
    const keyboardInfo& kb = g::keyboardArray[0];
    EXPECT_EQ(kb.MCU_EE_IDENT, 0);
    EXPECT_EQ(kb.channels(), 0);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(g::transposeArray[c], 0);
        EXPECT_EQ(g::velocityArray[c], 127);
        EXPECT_TRUE(g::shoeArray[c].volumeControl());
    }
    const std::string back = compose(1);
    std::string expected(256, '\0');
    put(expected, 1, "13");
    put(expected, 2, "FF");
    expected.replace(33, 3, 3, '\xFF');    // 34-36
    expected.replace(38, 12, 12, '\xFF');  // 39-50
    expected.replace(50, 96, 96, '\xFF');  // bank areas: nothing to write
    expected.replace(146, 46, 46, '\xFF'); // 147-192
    expected.replace(192, 16, 16, '\x7F');
    expected.replace(208, 48, 48, '\xFF'); // 20-piston layout
    // Ahlborn pairs 00 00 are not understood and therefore come back as read.
    for (int p = 0; p < 20; ++p) put(expected, 211 + 2 * p, "00 00");
    for (int p = 0; p < 20; ++p) put(expected, 51 + 2 * p, "00 00");
    for (int p = 0; p < 20; ++p) put(expected, 99 + 2 * p, "00 00");
    EXPECT_EQ(convertCharStringToText(back.substr(0, 256)), convertCharStringToText(expected));
}

TEST_F(ProgramBlock, ChannelFieldQuirks) {
    // velocity 128 and 0 read as 255 and 127; others unchanged
    std::string b = keyboardPart(20);
    put(b, 193, "80 00 01 7F 81 FF");
    read(1, b);
    EXPECT_EQ(g::velocityArray[0], 255);
    EXPECT_EQ(g::velocityArray[1], 127);
    EXPECT_EQ(g::velocityArray[2], 1);
    EXPECT_EQ(g::velocityArray[3], 127);
    EXPECT_EQ(g::velocityArray[4], 0x81);
    EXPECT_EQ(g::velocityArray[5], 255);

    // nibble 7: input off, channel 0, volume; written back as 0.
    // nibble 6: input 3 on, volume.  byte 27 = 5F comes back 5C.
    put(b, 3, "67");
    put(b, 27, "5F");
    read(1, b);
    EXPECT_FALSE(g::shoeArray[0].expressionOn());
    EXPECT_EQ(g::shoeArray[0].channel(), 0);
    EXPECT_TRUE(g::shoeArray[0].volumeControl());
    EXPECT_TRUE(g::shoeArray[1].expressionOn());
    EXPECT_EQ(g::shoeArray[1].channel(), 2);
    std::string back = compose(1);
    EXPECT_EQ(static_cast<unsigned char>(back[2]), 0x60);
    EXPECT_EQ(static_cast<unsigned char>(back[26]), 0x5C);

    // model values the block cannot hold
    g::shoeArray[0].channel(5);
    g::shoeArray[0].expressionOn(1);
    g::shoeArray[0].volumeControl(1);
    g::keyboardArray[0].archiveChannel(2);
    g::keyboardArray[0].archiveInput(4);
    g::keyboardArray[0].MidiChOffVel_EE = 258;
    g::keyboardArray[0].channels(0x8001);
    g::keyboardArray[0].MCU_EE_IDENT = 7;
    // Input 4 shifted left by two is 10, which spills into the channel nibble: channel 2 as 20
    // plus 10 gives 30, read back as channel 3 and input 0. Ident 7 is written as 19, and 258 as
    // 02 01.
    back = compose(1);
    EXPECT_EQ(static_cast<unsigned char>(back[0]), 19);
    EXPECT_EQ(static_cast<unsigned char>(back[2]) & 0x0F, 4);
    EXPECT_EQ(static_cast<unsigned char>(back[26]), 0x30);
    EXPECT_EQ(back.substr(27, 4), bytes("01 80 02 01"));
    // Reading the written block back shows the loss: the shoe's channel 5 returns as 0.
    read(1, back);
    EXPECT_EQ(g::shoeArray[0].channel(), 0);
    EXPECT_EQ(g::keyboardArray[0].archiveChannel(), 3);
    EXPECT_EQ(g::keyboardArray[0].archiveInput(), 0);
}

// Keyboard 3 changes only index 2 and channel slots 32-47, which the loop skips.
TEST_F(ProgramBlock, WorksOnCurrentKeyboardOnly) {
    const std::string b = block24();
    read(3, b);
    // everything else of the model keeps its start-up values
    for (int k : {0, 1, 3, 4}) {
        EXPECT_EQ(g::keyboardArray[static_cast<size_t>(k)].MCU_EE_IDENT, 20);
        EXPECT_EQ(g::keyboardArray[static_cast<size_t>(k)].channels(), 0);
        for (int p = 0; p < 24; ++p)
            EXPECT_EQ(g::pistonArray2[static_cast<size_t>(k)][static_cast<size_t>(p)].functionGroup(), 0);
    }
    for (int s = 0; s < 80; ++s) {
        if (s >= 32 && s < 48) continue;
        EXPECT_EQ(g::transposeArray[static_cast<size_t>(s)], 36);
        EXPECT_EQ(g::velocityArray[static_cast<size_t>(s)], 0);
    }
    EXPECT_EQ(g::transposeArray[32], 0x24);
    EXPECT_EQ(g::pistonArray2[2][1].functionGroup(), 1);
}

// A 260-byte line reads like the block alone, so the trailing bytes change nothing and both writes
// match.
TEST_F(ProgramBlock, ConfigurationLineReadsAsItsFirst256Bytes) {
    std::string line = block24() + bytes("FF FF FF FF");
    read(1, line);
    const std::string a = compose(1);
    read(1, block24());
    EXPECT_EQ(compose(1), a);
}

// Outside 1-5 the writer leaves the buffer untouched and the reader stores nothing; the checks
// after the loop show that no keyboard took the block.
TEST_F(ProgramBlock, KeyboardOutsideOneToFiveDoesNothing) {
    for (int keyboard : {0, 6, -1, 100}) {
        std::string buf(260, '\xFF');
        g::currentKeyboard = keyboard;
        modSysex::composeZulConfig(buf);
        EXPECT_EQ(buf, std::string(260, '\xFF'));
        modSysex::handleMcuProgram(block24(), 0);
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g::keyboardArray[static_cast<size_t>(k)].channels(), 0);
    EXPECT_EQ(g::pistonArray2[0][1].functionGroup(), 0);
}

// Velocity 0 becomes 127, and piston 0's 00 00 is an unknown code; the empty read afterwards sets
// ident 0.
TEST_F(ProgramBlock, ShortBlockReadsMissingBytesAsZeroAndKeepsNothing) {
    read(1, bytes("14"));
    EXPECT_EQ(g::keyboardArray[0].MCU_EE_IDENT, 20);
    EXPECT_EQ(g::velocityArray[0], 127);
    expectPiston(0, 0, {0, 0, 1, 0});  // 00 00: an unknown Ahlborn code
    // bytes that were never read are not handed back to the controller
    const std::string back = compose(1);
    EXPECT_EQ(back.substr(208, 2), bytes("FF FF"));
    read(1, std::string());
    EXPECT_EQ(g::keyboardArray[0].MCU_EE_IDENT, 0);
}

// Piston 23's pair would sit at 255-256. The writer stops at the buffer's end, so 100 and 0 bytes
// keep their size, and 256 bytes end in 80 00, group 11 on channel 1.
TEST_F(ProgramBlock, WriterNeverGrowsTheBuffer) {
    g::keyboardArray[0].MCU_EE_IDENT = 20;
    g::pistonArray2[0][23].functionGroup(11);
    g::pistonArray2[0][23].midiChannel(1);
    EXPECT_EQ(compose(1, 100).size(), 100u);
    EXPECT_EQ(compose(1, 0).size(), 0u);
    EXPECT_EQ(compose(1, 256).substr(254), bytes("80 00"));
}

// The read must reset every bank-select flag and value even when the block has no bank pair for
// the piston, so nothing is written to 51-146.
TEST_F(ProgramBlock, ReadClearsStaleBankSelectFields) {
    pistonInfo& r = g::pistonArray2[0][0];
    r.bankSelMSBFlag = r.bankSelLSBFlag = r.bankSelProgramFlag = true;
    r.bankSelMSB = 9;
    r.bankSelLSB = 8;
    std::string b = keyboardPart(20);
    put(b, 209, "10 04");  // Program Change 5, no bank-select pair
    read(1, b);
    expectPiston(0, 0, {7, 5, 1, 5});
    EXPECT_FALSE(r.bankSelMSBFlag || r.bankSelLSBFlag || r.bankSelProgramFlag);
    EXPECT_EQ(r.bankSelMSB, 0);
    EXPECT_EQ(r.bankSelLSB, 0);
    EXPECT_EQ(compose(1).substr(50, 96), std::string(96, '\xFF'));
}

// The uninterpreted 80 80 is kept with its MSB pair and written back unchanged while the record
// still reads as unassigned. Once the record is edited, the writer encodes the record instead and
// drops the kept bank pair.
TEST_F(ProgramBlock, UninterpretedPistonIsWrittenAsReadUntilEdited) {
    std::string b = keyboardPart(20);
    put(b, 209, "80 80 3F 12");
    put(b, 51, "41 05");
    read(1, b);
    expectPiston(0, 0, {0, 0, 1, 0});
    expectPiston(0, 1, {0, 0, 0, 0});
    std::string back = compose(1);
    EXPECT_EQ(back.substr(208, 4), bytes("80 80 3F 12"));
    EXPECT_EQ(back.substr(50, 2), bytes("41 05"));

    // the user makes piston 0 a Program Change: written as set
    pistonInfo& r = g::pistonArray2[0][0];
    r.functionGroup(7);
    r.midiChannel(2);
    r.programNumber(3);
    back = compose(1);
    // A Program Change pair is 10 plus channel − 1, then program − 1, so channel 2 and program 3
    // give 11 02; piston 1's kept 3F 12 is untouched.
    EXPECT_EQ(back.substr(208, 4), bytes("11 02 3F 12"));
    EXPECT_EQ(back.substr(50, 2), bytes("FF FF"));

    // the user unassigns piston 1 with a channel: no longer what was read
    g::pistonArray2[0][1].midiChannel(4);
    // Channel 4 no longer matches the record read from 3F 12, so the kept pair is dropped and the
    // unassigned piston writes FF FF.
    EXPECT_EQ(compose(1).substr(210, 2), bytes("FF FF"));

    // a new read of other bytes forgets the kept ones
    read(1, keyboardPart(20));
    EXPECT_EQ(compose(1).substr(208, 4), bytes("FF FF FF FF"));
}

// Bytes kept from the 24-piston layout are not put into the 20-piston layout when the ident
// changes.
TEST_F(ProgramBlock, KeptPistonNotWrittenIntoTheOtherLayout) {
    std::string b = keyboardPart(20);
    put(b, 209, "30 30");
    read(1, b);
    g::keyboardArray[0].MCU_EE_IDENT = 19;
    const std::string back = compose(1);
    EXPECT_EQ(back.substr(208, 4), bytes("FF FF FF FF"));
}

// in is the record written into piston 4; out and the three flags are what reading the written
// block gives back; pair is the expected function pair at positions 217-218.
struct GroupCase {
    const char* name;
    pistonInfo in;
    Expect out;
    bool msb, lsb, prog;
    const char* pair;
};

// Builds a record through the same setters as the model; the defaults give no bank select.
pistonInfo piston(int group, int type, int channel, int program, bool msb = false, int msbValue = 0,
                  bool lsb = false, int lsbValue = 0, bool prog = false) {
    pistonInfo r;
    r.functionGroup(group);
    r.functionType(type);
    r.midiChannel(channel);
    r.programNumber(program);
    r.bankSelMSBFlag = msb;
    r.bankSelMSB = msbValue;
    r.bankSelLSBFlag = lsb;
    r.bankSelLSB = lsbValue;
    r.bankSelProgramFlag = prog;
    return r;
}

class GroupRoundTrip : public ProgramBlock, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupRoundTrip, WriteThenRead) {
    const GroupCase& c = GetParam();
    g::keyboardArray[0].MCU_EE_IDENT = 20;
    // Piston 4 is cleared between write and read, so the values read come only from the written
    // block.
    g::pistonArray2[0][4] = c.in;
    const std::string back = compose(1);
    EXPECT_EQ(back.substr(208 + 8, 2), bytes(c.pair));
    g::pistonArray2[0][4] = pistonInfo{};
    read(1, back);
    expectPiston(0, 4, c.out);
    const pistonInfo& r = g::pistonArray2[0][4];
    EXPECT_EQ(r.bankSelMSBFlag, c.msb);
    EXPECT_EQ(r.bankSelLSBFlag, c.lsb);
    EXPECT_EQ(r.bankSelProgramFlag, c.prog);
    if (c.msb) EXPECT_EQ(r.bankSelMSB, c.in.bankSelMSB);
    if (c.lsb) EXPECT_EQ(r.bankSelLSB, c.in.bankSelLSB);
}

// ProgramChange's 15 00 is 10 plus channel 6 − 1, then program 1 − 1. Group 9 writes a Program
// Change pair only with the program flag. With just an MSB it writes no function pair, yet still
// reads back as bank select from the MSB pair; with no flag it is unassigned. A coupler type
// missing from the Ahlborn table writes 00 00, which reads back as unknown. Channel 0 or an
// unknown group writes FF FF.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupRoundTrip,
    ::testing::Values(
        GroupCase{"Unassigned", piston(0, 3, 5, 7), {0, 0, 0, 0}, false, false, false, "FF FF"},
        GroupCase{"Coupler", piston(1, 4, 16, 0), {1, 4, 16, 4}, false, false, false, "0F 18"},
        GroupCase{"CouplerBadType", piston(1, 6, 1, 0), {0, 0, 1, 0}, false, false, false, "00 00"},
        GroupCase{"Tremulant", piston(2, 2, 1, 0), {2, 2, 1, 2}, false, false, false, "00 59"},
        GroupCase{"CancelGeneral", piston(3, 0, 2, 0), {3, 0, 2, 0}, false, false, false, "01 A0"},
        GroupCase{"CancelChoir", piston(3, 3, 2, 0), {3, 3, 2, 3}, false, false, false, "01 5C"},
        GroupCase{"General", piston(4, 17, 3, 0), {4, 17, 3, 17}, false, false, false, "02 92"},
        GroupCase{"Set", piston(5, 0, 4, 9), {5, 0, 4, 0}, false, false, false, "03 5E"},
        GroupCase{"Sfz", piston(6, 0, 5, 0), {6, 0, 5, 0}, false, false, false, "04 5F"},
        GroupCase{"ProgramChange", piston(7, 0, 6, 1), {7, 1, 6, 1}, false, false, false, "15 00"},
        GroupCase{"Scpop", piston(8, 11, 7, 0), {8, 11, 7, 11}, false, false, false, "26 2F"},
        GroupCase{"BankBoth", piston(9, 0, 8, 128, true, 0, true, 127, true), {9, 128, 8, 128},
                  true, true, true, "17 7F"},
        GroupCase{"BankMsbOnly", piston(9, 0, 9, 12, true, 100), {9, 0, 9, 0}, true, false, false,
                  "FF FF"},
        GroupCase{"BankProgramOnly", piston(9, 0, 10, 12, false, 0, false, 0, true),
                  {7, 12, 10, 12}, false, false, false, "19 0B"},
        GroupCase{"BankNothing", piston(9, 0, 10, 12), {0, 0, 0, 0}, false, false, false, "FF FF"},
        GroupCase{"TqTremulant", piston(10, 0, 11, 127), {10, 127, 11, 127}, false, false, false,
                  "8A FF"},
        GroupCase{"TqCancel", piston(11, 0, 12, 0), {11, 0, 12, 0}, false, false, false, "8B 00"},
        GroupCase{"NoteOnOff", piston(12, 0, 13, 128), {12, 128, 13, 128}, false, false, false,
                  "7C 7F"},
        GroupCase{"AllNotesOffAll", piston(13, 0, 14, 0, false, 0, false, 0, true),
                  {13, 0, 14, 0}, false, false, true, "7D C0"},
        GroupCase{"AllNotesOff", piston(13, 0, 14, 0), {13, 0, 14, 0}, false, false, false, "7D 80"},
        GroupCase{"Brambel", piston(14, 0x2A, 15, 0), {14, 0x2A, 15, 0x2A}, false, false, false,
                  "9F 2A"},
        GroupCase{"StopControl", piston(99, 0x7C, 16, 0), {99, 0x7C, 16, 0x7C}, false, false, false,
                  "8F 7C"},
        GroupCase{"ChannelZero", piston(7, 0, 0, 0), {0, 0, 0, 0}, false, false, false, "FF FF"},
        GroupCase{"UnknownGroup", piston(42, 1, 1, 1), {0, 0, 0, 0}, false, false, false, "FF FF"}),
    [](const auto& info) { return std::string(info.param.name); });

// findAhlbornFunction sets group and index only for a code in its table and leaves both untouched
// otherwise, which the -7 and -8 sentinels detect. Codes 81-9E give group 4 with index code − 81.
TEST(AhlbornCodes, EveryCodeOfTheTableAndNoOther) {
    std::map<int, std::pair<int, int>> table = {
        {0x04, {1, 0}}, {0x05, {1, 1}}, {0x10, {1, 2}}, {0x17, {1, 3}}, {0x18, {1, 4}},
        {0x19, {1, 5}}, {0x57, {2, 0}}, {0x58, {2, 1}}, {0x59, {2, 2}}, {0xA0, {3, 0}},
        {0x5A, {3, 1}}, {0x5B, {3, 2}}, {0x5C, {3, 3}}, {0x5E, {5, 0}}, {0x5F, {6, 0}},
    };
    for (int code = 0x81; code <= 0x9E; ++code) table[code] = {4, code - 0x81};
    for (int code = 0; code < 256; ++code) {
        int32_t group = -7;
        int32_t index = -8;
        modSysex::findAhlbornFunction(static_cast<uint8_t>(code), group, index);
        const auto it = table.find(code);
        if (it == table.end()) {
            EXPECT_EQ(group, -7) << code;
            EXPECT_EQ(index, -8) << code;
        } else {
            EXPECT_EQ(group, it->second.first) << code;
            EXPECT_EQ(index, it->second.second) << code;
        }
    }
}

// Each table code comes back as read in both layouts; the byte before the code is channel − 1, so
// 0A means channel 11 and 03 channel 4.
TEST_F(ProgramBlock, EveryAhlbornCodeComesBackAsRead) {
    for (int code : {0x04, 0x05, 0x10, 0x17, 0x18, 0x19, 0x57, 0x58, 0x59, 0xA0, 0x5A, 0x5B, 0x5C,
                     0x5E, 0x5F}) {
        std::string b = keyboardPart(20);
        b[208] = 0x0A;  // channel 11
        b[209] = static_cast<char>(code);
        read(1, b);
        EXPECT_EQ(compose(1).substr(208, 2), b.substr(208, 2)) << code;
    }
    for (int code = 0x81; code <= 0x9E; ++code) {
        std::string b = keyboardPart(19);
        b[210] = 0x03;
        b[211] = static_cast<char>(code);
        read(1, b);
        expectPiston(0, 0, {4, code - 0x81, 4, code - 0x81});
        EXPECT_EQ(compose(1).substr(210, 2), b.substr(210, 2)) << code;
    }
}

// Of the three pairs read, two are Ahlborn codes, giving two "Ahlborn function" lines. Two Sfz
// pistons composed twice give four "It's a SFZ!" lines. The old handler is restored before any
// expectation runs.
TEST_F(ProgramBlock, DiagnosticLines) {
    debugLines.clear();
    const auto old = qInstallMessageHandler(collectDebug);
    std::string b = keyboardPart(20);
    put(b, 209, "04 17 05 5E 10 01");
    read(1, b);
    const auto ahlborn = std::count(debugLines.begin(), debugLines.end(), "Ahlborn function");
    debugLines.clear();
    g::pistonArray2[0][5] = piston(6, 0, 1, 0);
    g::pistonArray2[0][9] = piston(6, 0, 2, 0);
    compose(1);
    compose(1);
    qInstallMessageHandler(old);
    EXPECT_EQ(ahlborn, 2);
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "It's a SFZ!"), 4);
}

struct TagCase {
    const char* name;
    int ident;
    int piston;
    pistonInfo record;
    bool lit;
    const char* tag;
};

class ButtonRule : public ProgramBlock, public ::testing::WithParamInterface<TagCase> {};

// For keyboard index 1, piston p's button is cmdPiston(24 + p) in the 24 layout and cmdPiston20(20
// + p) in the 20 layout.
TEST_P(ButtonRule, HighlightAndHelpTagFollowTheRecord) {
    const TagCase& c = GetParam();
    g::keyboardArray[1].MCU_EE_IDENT = static_cast<uint8_t>(c.ident);
    g::pistonArray2[1][static_cast<size_t>(c.piston)] = c.record;
    modSysex::applyPistonButtonRule(1, c.piston);
    frmMain* w = zultest::openMainWindow();
    BevelButton* b = c.ident == 20 ? w->cmdPiston(24 + c.piston) : w->cmdPiston20(20 + c.piston);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hasBackColor(), c.lit);
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.tag));
}

// A button is lit unless the group is 0. The tag is the group name, " #", the program and the
// channel; Note On/Off shows one less than its program. Groups 15, 42 and -3 have no name but
// still light.
INSTANTIATE_TEST_SUITE_P(
    Tags, ButtonRule,
    ::testing::Values(
        TagCase{"ProgramChange", 20, 3, piston(7, 6, 3, 6), true, "Program Change #6 MIDI Channel 3"},
        TagCase{"NoteOneLess", 20, 23, piston(12, 61, 1, 61), true, "Note On/Off #60 MIDI Channel 1"},
        TagCase{"Unassigned", 20, 0, piston(0, 5, 5, 5), false, ""},
        TagCase{"TwentyLayout", 19, 19, piston(14, 3, 2, 3), true, "BRAMBEL Piston #3 MIDI Channel 2"},
        TagCase{"StopControl", 20, 1, piston(99, 28, 6, 28), true,
                "TQ-480 Stop Control #28 MIDI Channel 6"},
        TagCase{"UnknownGroup", 20, 2, piston(42, 1, 7, 1), true, " #1 MIDI Channel 7"},
        TagCase{"GroupFifteen", 20, 2, piston(15, 1, 7, 1), true, " #1 MIDI Channel 7"},
        TagCase{"NegativeGroup", 20, 2, piston(-3, 1, 7, -1), true, " #-1 MIDI Channel 7"},
        TagCase{"NegativeScpop", 20, 5, piston(8, -36, 16, -36), true,
                "SCPOP function #-36 MIDI Channel 16"}),
    [](const auto& info) { return std::string(info.param.name); });

// Piston 21 lies past the 20 buttons of the strip, and indices 5 and -1 lie past the five rows, so
// none of the 100 and 120 buttons may light.
TEST_F(ProgramBlock, ButtonRuleOutsideTheStripTouchesNoButton) {
    frmMain* w = zultest::openMainWindow();
    g::keyboardArray[0].MCU_EE_IDENT = 19;
    g::pistonArray2[0][21] = piston(7, 1, 1, 1);
    modSysex::applyPistonButtonRule(0, 21);  // 21 of a 20-button strip
    modSysex::applyPistonButtonRule(5, 0);
    modSysex::applyPistonButtonRule(-1, 0);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(w->cmdPiston20(i)->hasBackColor()) << i;
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(w->cmdPiston(i)->hasBackColor()) << i;
}

// Reading keyboard 2 sets every button of row index 1; piston 19, read as unassigned, is dark with
// no tag. A later 20-piston read sets only the 20-button strip.
TEST_F(ProgramBlock, ReaderSetsEveryButtonOfTheStrip) {
    read(2, block24());
    frmMain* w = zultest::openMainWindow();
    EXPECT_FALSE(w->cmdPiston(24 + 0)->hasBackColor());
    EXPECT_TRUE(w->cmdPiston(24 + 10)->hasBackColor());
    EXPECT_EQ(w->cmdPiston(24 + 10)->toolTip(), "Bank Select #6 MIDI Channel 3");
    EXPECT_EQ(w->cmdPiston(24 + 14)->toolTip(), "Note On/Off #60 MIDI Channel 14");
    EXPECT_EQ(w->cmdPiston(24 + 18)->toolTip(), "TQ-480 Stop Control #28 MIDI Channel 6");
    EXPECT_FALSE(w->cmdPiston(24 + 19)->hasBackColor());
    EXPECT_TRUE(w->cmdPiston(24 + 19)->toolTip().isEmpty());

    read(2, block20());
    EXPECT_TRUE(w->cmdPiston20(20 + 0)->hasBackColor());
    EXPECT_EQ(w->cmdPiston20(20 + 0)->toolTip(), "Program Change #1 MIDI Channel 16");
    EXPECT_FALSE(w->cmdPiston20(20 + 1)->hasBackColor());
    // the 24-button strip of the row keeps what it had
    EXPECT_TRUE(w->cmdPiston(24 + 10)->hasBackColor());
}
