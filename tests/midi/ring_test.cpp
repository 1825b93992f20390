// The receive ring and the read procedure, on packet lists built here.

#include "midi_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using namespace CoreMIDImodule_3_21;
using namespace miditest;

// Before any initialisation, the array holds 2048 bytes and BufferSize is 2047. There are 16 index
// slots, and both flags are clear.
TEST(ReceiveRing, StartsWithItsProgramLoadValues)
{
    EXPECT_EQ(BufferSize, 2047);
    EXPECT_EQ(IndexSize, 0);
    ASSERT_EQ(MIDIEvent.size(), 1u);
    EXPECT_EQ(MIDIEvent[0].size(), 2048u);
    ASSERT_EQ(WriteIndex.size(), 16u);
    ASSERT_EQ(ReadIndex.size(), 16u);
    EXPECT_EQ(WriteIndex[0], 0);
    EXPECT_EQ(ReadIndex[0], 0);
    EXPECT_FALSE(Busy.load());
    EXPECT_FALSE(ShortBreak.load());
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

struct InitCase {
    int32_t type, indexSize, bufferSize, status;
};

TEST(ReceiveRing, InitialisationChecksTypeIndexSizeAndMask)
{
    // For type 0, the buffer sizes 1000, 65535 and -1 give 1060, while 127, 1023 and 32767 pass. A
    // bad buffer size gives 1060 even with the bad type 5; otherwise types 5 and -1 give 1061. An
    // index size of 16 or -1 gives 1062 for types 0 and 1, but types 2 and 3 accept 16 and 99.
    const InitCase cases[] = {
        {0, 0, 1000, 1060}, {0, 16, 1023, 1062}, {5, 0, 1023, 1061}, {2, 0, 0, 0},
        {1, 0, 0, 0},       {3, 0, 1023, 0},     {1, 16, 0, 1062},   {2, 16, 0, 0},
        {3, 99, 127, 0},    {0, -1, 1023, 1062}, {-1, 0, 127, 1061}, {0, 0, 65535, 1060},
        {0, 0, 32767, 0},   {0, 0, -1, 1060},    {5, 0, 1000, 1060},
    };
    for (const InitCase& c : cases)
        EXPECT_EQ(CM_CoreMIDImoduleInit(c.type, c.indexSize, c.bufferSize), c.status)
            << c.type << ", " << c.indexSize << ", " << c.bufferSize;
}

TEST(ReceiveRing, RefusedInitialisationLeavesTheRingAlone)
{
    // The two stored bytes show that neither refused call below resets or resizes the ring.
    openRing();
    arrive({0xF0, 0x01});
    EXPECT_EQ(CM_CoreMIDImoduleInit(0, 0, 1000), 1060);
    EXPECT_EQ(CM_CoreMIDImoduleInit(0, 16, 1023), 1062);
    EXPECT_EQ(BufferSize, 1023);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 2);
    EXPECT_EQ(CM_MIDIEvent(0, 0), 0xF0);
}

TEST(ReceiveRing, OpeningEmptiesTheRing)
{
    // Opening gives a 1024-byte array, one index slot and both indices at -1; equal indices mean
    // the ring is empty.
    openRing();
    EXPECT_EQ(BufferSize, 1023);
    EXPECT_EQ(MIDIEvent[0].size(), 1024u);
    EXPECT_EQ(WriteIndex.size(), 1u);
    EXPECT_EQ(WriteIndex[0], -1);
    EXPECT_EQ(ReadIndex[0], -1);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

TEST(ReceiveRing, OnePacketIsStoredInOrder)
{
    openRing();
    arrive({0xF0, 0x7E, 0x7F});
    // WriteIndex is the position of the last byte written and ReadIndex that of the last byte
    // read. So three bytes after -1 give WriteIndex 2 and a count of 2 - (-1) = 3.
    EXPECT_EQ(WriteIndex[0], 2);
    EXPECT_EQ(ReadIndex[0], -1);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 3);
    EXPECT_EQ(CM_MIDIEvent(0, 0), 240);
    EXPECT_EQ(CM_MIDIEvent(0, 2), 0x7F);
}

TEST(ReceiveRing, PacketsFollowEachOtherWithoutGapsAndKeepTheirStamps)
{
    openRing();
    const auto list = packets({{0x01, 0x02}, {0x03, 0x04, 0x05}});
    // Count, then 8 + 2 + 2 bytes, then 8 + 2 + 3: no alignment padding.
    ASSERT_EQ(list.bytes().size(), 4u + 12u + 13u);
    CM_MIDIReadProc(&list, 16, 0);
    ASSERT_EQ(CM_MIDIEventsNumber(0), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(CM_MIDIEvent(0, p), p + 1);
    // Each byte keeps its packet's stamp at the same ring position: stamp 1 for bytes 0 and 1,
    // stamp 2 for bytes 2 to 4.
    EXPECT_EQ(MIDITimeStamp[0][0], 1u);
    EXPECT_EQ(MIDITimeStamp[0][1], 1u);
    EXPECT_EQ(MIDITimeStamp[0][2], 2u);
    EXPECT_EQ(MIDITimeStamp[0][4], 2u);
}

TEST(ReceiveRing, CountAfterAWrap)
{
    openRing();
    WriteIndex[0] = 1;
    ReadIndex[0] = 1020;
    // The unread positions are 1021, 1022, 1023, 0 and 1, which is (1 - 1020) & 1023 = 5.
    EXPECT_EQ(CM_MIDIEventsNumber(0), 1023 - 1020 + 1 + 1);
}

TEST(ReceiveRing, PositionsPastTheEndWrap)
{
    openRing();
    MIDIEvent[0][6] = 0x42;
    // Positions are masked with BufferSize, so 1030 & 1023 = 6.
    EXPECT_EQ(CM_MIDIEvent(0, 1030), 0x42);
}

TEST(ReceiveRing, SteppingBackFromZeroCountsLikeMinusOne)
{
    openRing();
    arrive({0x10, 0x11, 0x12});
    ReadIndex[0] = 0;
    // With WriteIndex 2, stepping back from 0 gives 1023 rather than -1. The count (2 - 1023) &
    // 1023 = 3 is the same as it would be from -1.
    EXPECT_EQ(CM_IncrementReadIndex(0, -1), 1023);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 3);
}

TEST(ReceiveRing, AFullRingDropsNewBytesAndKeepsTheUnreadOnes)
{
    openRing();
    Bytes fill(1023);
    for (size_t i = 0; i < fill.size(); ++i)
        fill[i] = static_cast<uint8_t>(i & 0x7F);
    const int64_t droppedBefore = DroppedBytes.load();
    arrive(fill);
    // 1023 bytes fill the ring. One of the 1024 cells stays unused, because equal indices would
    // read as empty.
    EXPECT_EQ(CM_MIDIEventsNumber(0), 1023);
    arrive({0xF0, 0x55, 0xF7, 0x66, 0x77});
    // The whole five-byte packet is dropped and counted, and the unread bytes checked below are
    // untouched.
    EXPECT_EQ(DroppedBytes.load() - droppedBefore, 5);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 1023);
    for (int p = 0; p < 1023; ++p)
        ASSERT_EQ(CM_MIDIEvent(0, p), p & 0x7F) << p;

    // Room made by reading is used again, across the end of the ring.
    CM_IncrementReadIndex(0, 10);
    arrive({0x70, 0x71, 0x72});
    // Reading 10 bytes moves ReadIndex from -1 to 9. The new bytes go to positions 1023, 0 and 1,
    // leaving 1023 - 10 + 3 = 1016 unread.
    EXPECT_EQ(CM_MIDIEventsNumber(0), 1023 - 10 + 3);
    EXPECT_EQ(CM_MIDIEvent(0, 1023), 0x70);
    EXPECT_EQ(CM_MIDIEvent(0, 1024), 0x71);
}

struct RingNumberCase {
    int32_t portRefCon, connRefCon;
    bool stored;
};

TEST(ReceiveRing, PacketListsForRingsThatDoNotExistAreIgnored)
{
    // A port constant of 16 or more picks ring (constant - 16), so 21 is ring 5. A port constant
    // of 0 leaves the choice to the connection constant. With only ring 0 open, any other ring
    // number, negative or huge, stores nothing.
    const RingNumberCase cases[] = {
        {16, 0, true},   // the editor's port: ring 0
        {0, 0, true},    // no port ring: the connection's ring 0
        {21, 0, false},  // ring 5, with only ring 0 there
        {31, 0, false},  // ring 15
        {0, 3, false},
        {0, -1, false},
        {0, 1 << 30, false},
        {0x40, -7, false},
    };
    for (const RingNumberCase& c : cases) {
        openRing();
        const auto list = packets({{0xF0, 0x01, 0xF7}});
        CM_MIDIReadProc(&list, c.portRefCon, c.connRefCon);
        EXPECT_EQ(CM_MIDIEventsNumber(0), c.stored ? 3 : 0) << c.portRefCon << "/" << c.connRefCon;
    }
}

TEST(ReceiveRing, RingsBeyondZeroServeTheirOwnPorts)
{
    ASSERT_EQ(CM_CoreMIDImoduleInit(0, 15, 127), 0);
    const auto list = packets({{0xF0, 0x01, 0xF7}});
    CM_MIDIReadProc(&list, 31, 0);
    EXPECT_EQ(CM_MIDIEventsNumber(15), 3);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    EXPECT_EQ(CM_MIDIEvent(15, 2), 0xF7);
}

struct MalformedCase {
    const char* name;
    Bytes image;
    int stored;
};

TEST(ReceiveRing, MalformedPacketListsAreReadOnlyWithinTheirBytes)
{
    // An image is a four-byte little-endian count, then, for each packet, an 8-byte stamp, a
    // 2-byte little-endian length and the data. Reading stops at the end of the image, so a count
    // past the packets or a 0xFFFF length stores only the 2 bytes present. A header with only 2 of
    // its 10 bytes is not read.
    const MalformedCase cases[] = {
        {"no packets", {0, 0, 0, 0}, 0},
        {"shorter than its count", {1, 0, 0}, 0},
        {"packet of length 0", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"count past the packets", {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0xF0, 0xF7}, 2},
        {"length past the end", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xF0, 0x01}, 2},
        {"header cut short", {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x05, 9, 9}, 1},
    };
    for (const MalformedCase& c : cases) {
        openRing();
        MIDIPacketList list;
        list.bytes() = c.image;
        CM_MIDIReadProc(&list, 16, 0);
        EXPECT_EQ(CM_MIDIEventsNumber(0), c.stored) << c.name;
    }
    CM_MIDIReadProc(nullptr, 16, 0);
}

TEST(ReceiveRing, ALongPacketIsSplitAndStoredWhole)
{
    ASSERT_EQ(CM_CoreMIDImoduleInit(0, 0, 32767), 0);
    MIDIPacketList list;
    Bytes huge(65535 + 10, 0x22);
    list.add(7, huge.data(), huge.size());
    // Two packets: 65535 bytes, then 10.
    EXPECT_EQ(list.bytes()[0], 2);
    CM_MIDIReadProc(&list, 16, 0);
    // The ring fills to its 32767 bytes and the rest are dropped rather than written over unread
    // ones.
    EXPECT_EQ(CM_MIDIEventsNumber(0), 32767);
}

TEST(ReceiveRing, TheReadProcedureWaitsForARunningPoll)
{
    openRing();
    std::future<void> appended;
    {
        // While the lock lives, ShortBreak is set and the append on the other thread blocks. Not
        // finishing within 100 ms shows that it is waiting.
        ShortBreakLock poll;
        EXPECT_TRUE(ShortBreak.load());
        appended = std::async(std::launch::async, [] { arrive({0xF0, 0x01, 0xF7}); });
        EXPECT_EQ(appended.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    }
    // Leaving the scope releases the append, which then stores all three bytes; ShortBreak is
    // clear again.
    appended.get();
    EXPECT_FALSE(ShortBreak.load());
    EXPECT_EQ(CM_MIDIEventsNumber(0), 3);
}

TEST(ReceiveRing, ThePollReleasesTheRingWhenAnErrorPassesThrough)
{
    openRing();
    try {
        ShortBreakLock poll;
        throw std::runtime_error("dispatcher failed");
    } catch (const std::runtime_error&) {
    }
    // The lock's destructor ran during unwinding. Without it this append would block, and the
    // 5-second bound turns that into a failure rather than a hang.
    auto appended = std::async(std::launch::async, [] { arrive({0x01}); });
    ASSERT_EQ(appended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 1);
}
