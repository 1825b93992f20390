// Hex text to bytes and the system-exclusive send request, without MIDI ports.

#include "midi_test_util.h"

#include <gtest/gtest.h>

using namespace CoreMIDImodule_3_21;
using namespace miditest;

struct DecimalCase {
    const char* hex;
    const char* decimal;
};

// Each blank ends a field, so doubled, leading and trailing blanks give empty fields, which read
// as 0. A field is read as hex up to its first non-hex character: "0a1g" gives 0xA1 = 161 and "g0"
// gives 0. There is no byte limit, so "1f0" gives 496.
TEST(HexToDecimal, FieldsAtEveryBlank)
{
    const DecimalCase cases[] = {
        {"", ""},
        {"zz", "0"},
        {"f0 7E 01 f7", "240 126 1 247"},
        {"F0 7e 01 F7", "240 126 1 247"},
        {"f0  f7", "240 0 247"},
        {"1f0", "496"},
        {"f0 ", "240 0"},
        {" f0", "0 240"},
        {" ", "0 0"},
        {"0a1g", "161"},
        {"g0", "0"},
        {"7", "7"},
        {"00 20 1c", "0 32 28"},
        {"ffffffff", "4294967295"},
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(HexToDecimal(c.hex), c.decimal) << '"' << c.hex << '"';
}

struct SendCase {
    const char* hex;
    int32_t status;  // 0: handed to the platform (which refuses destination 0)
    Bytes bytes;
};

TEST(SendSysExHex, BuildsOneRequestPerMessage)
{
    // Only the low byte of each value is sent, so "1f0" gives 0xF0, and an empty inner field gives
    // 0x00. Trailing blanks add no byte, unlike in HexToDecimal, and all-blank text gives kNoBytes
    // without building a request.
    const SendCase cases[] = {
        {"f0 00 20 1c 7f 04 01 20 f7 ", 0, {0xF0, 0x00, 0x20, 0x1C, 0x7F, 0x04, 0x01, 0x20, 0xF7}},
        {"f0  f7", 0, {0xF0, 0x00, 0xF7}},
        {"1f0", 0, {0xF0}},
        {"F0 7E 7F 06 01 F7   ", 0, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
        {"ffffffffffffffffff", 0, {0xFF}},
        {"", kNoBytes, {}},
        {"   ", kNoBytes, {}},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.hex);
        // Kept so the test can show that a kNoBytes call leaves the last request in place.
        const auto before = privateMIDISysexSendRequest;
        const int32_t status = CM_SendSysExHex(0, c.hex, 12345);
        if (c.status == kNoBytes) {
            EXPECT_EQ(status, kNoBytes);
            EXPECT_EQ(privateMIDISysexSendRequest, before);
            continue;
        }
        // No destination 0 exists: the platform refuses, the request stands.
        EXPECT_NE(status, 0);
        ASSERT_TRUE(MIDISysexData);
        EXPECT_EQ(*MIDISysexData, c.bytes);
        // The request's data pointer and MIDISysexDataPtr both point into MIDISysexData's own
        // buffer. The completion procedure and the reference constant 12345 are set on the
        // request.
        EXPECT_EQ(MIDISysexDataPtr, MIDISysexData->data());
        ASSERT_TRUE(privateMIDISysexSendRequest);
        const MIDISysexSendRequest& r = *privateMIDISysexSendRequest;
        EXPECT_EQ(MIDISysexSendRequestPtr, &r);
        EXPECT_EQ(r.destination, 0);
        EXPECT_EQ(r.data, MIDISysexData->data());
        EXPECT_EQ(r.bytesToSend, c.bytes.size());
        EXPECT_FALSE(r.complete.load());
        EXPECT_EQ(r.completionProc, &CM_completionProc);
        EXPECT_EQ(r.completionRefCon, 12345);
        EXPECT_EQ(r.reserved[0] | r.reserved[1] | r.reserved[2], 0);
    }
    // Refused sends keep nothing alive for a completion that never comes.
    EXPECT_EQ(pendingSendCount(), 0);
}

TEST(SendSysExHex, ANonDestinationIsRefused)
{
    int32_t client = 0;
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 0, client), 0);
    // A client handle and a negative number are both refused as destinations, and neither leaves a
    // pending send.
    EXPECT_NE(CM_SendSysExHex(client, "f0 f7 ", 12345), 0);
    EXPECT_NE(CM_SendSysExHex(-5, "f0 f7 ", 12345), 0);
    EXPECT_EQ(pendingSendCount(), 0);
    CM_MIDIClientDispose(client);
}

TEST(SendSysExHex, AddressOfABlock)
{
    auto block = std::make_shared<std::vector<uint8_t>>(3, 0);
    // Address gives the block's data, and null both for no block and for an empty one.
    EXPECT_EQ(Address(block), block->data());
    EXPECT_EQ(Address(nullptr), nullptr);
    EXPECT_EQ(Address(std::make_shared<std::vector<uint8_t>>()), nullptr);
}

TEST(WriteSysex, SendsNothingWhenNotAsked)
{
    // With false, writeSysex builds no request whatever the message. With true, an empty message
    // or a lone 00 is refused too.
    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    const auto before = privateMIDISysexSendRequest;
    w->writeSysex(std::string("\xF0\x01\xF7", 3), false);
    w->writeSysex("", false);
    EXPECT_EQ(privateMIDISysexSendRequest, before);
    // The empty message is refused by the wrapper (1020) and leaves no send.
    w->writeSysex("", true);
    EXPECT_EQ(privateMIDISysexSendRequest, before);
    // Nor is the marker row's lone 00 a message.
    w->writeSysex(std::string(1, '\0'), true);
    EXPECT_EQ(privateMIDISysexSendRequest, before);
    w->writeSysex(std::string("\xF0\x01\xF7", 3), true);
    ASSERT_TRUE(MIDISysexData);
    EXPECT_EQ(*MIDISysexData, (Bytes{0xF0, 0x01, 0xF7}));
    // A real message goes out unchanged to the window's sw.
    EXPECT_EQ(privateMIDISysexSendRequest->destination, w->sw);
}
