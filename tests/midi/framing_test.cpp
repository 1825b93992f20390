// The receive poll's framing: byte sequences as they arrive, polls between.

#include "midi_test_util.h"

#include "app/frmStatus.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <gtest/gtest.h>

#include <variant>

using namespace CoreMIDImodule_3_21;
using namespace miditest;

namespace {

// Bytes handed to arrive() in one go, written into the ring before the next step runs; several
// Arrive steps in a case show a message coming in over separate deliveries.
struct Arrive {
    Bytes bytes;
};
// One poll; the message it takes out of the ring (empty for none).
struct Poll {
    Bytes message;
};
using Step = std::variant<Arrive, Poll>;

// Steps run in order on a freshly opened ring; unreadAtEnd is what CM_MIDIEventsNumber(0) must
// report afterwards, e.g. 1 for "lone F0 waits", whose F0 stays in the ring because no poll can
// frame it yet.
struct FramingCase {
    const char* name;
    std::vector<Step> steps;
    int unreadAtEnd;
};

// The expected result of a poll that frames nothing; str(none) gives the empty string that
// takeMessage returns then.
const Bytes none;

frmMIDISetup* window()
{
    return frmMIDISetup::frmMIDISetup_();
}

}  // namespace

TEST(Framing, OnePollTakesAtMostOneMessage)
{
    // Worked trace of "channel status inside a message discards it": F0 01 90 3C 40 F0 05 F7
    // arrives; the first poll drops F0 01 and returns nothing, and the second drops the strays 90
    // 3C 40 and returns F0 05 F7, leaving 0 unread.
    const FramingCase cases[] = {
        {"whole message",
         {Arrive{{0xF0, 0x00, 0x20, 0x1C, 0x01, 0x04, 0x01, 0x20, 0xF7}},
          Poll{{0xF0, 0x00, 0x20, 0x1C, 0x01, 0x04, 0x01, 0x20, 0xF7}}},
         0},
        {"stray byte first: dropped by the poll that frames the message",
         {Arrive{{0xFE, 0xF0, 0x7E, 0x7F, 0xF7}}, Poll{{0xF0, 0x7E, 0x7F, 0xF7}}, Poll{none}},
         0},
        {"message waits for its end",
         {Arrive{{0xF0, 0x00, 0x20}}, Poll{none}, Arrive{{0xF7}}, Poll{{0xF0, 0x00, 0x20, 0xF7}}},
         0},
        {"split across packets",
         {Arrive{{0xF0, 0x00}}, Poll{none}, Arrive{{0x20, 0x1C}}, Poll{none}, Arrive{{0x01, 0xF7}},
          Poll{{0xF0, 0x00, 0x20, 0x1C, 0x01, 0xF7}}},
         0},
        {"two messages, two polls",
         {Arrive{{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7}}, Poll{{0xF0, 0x01, 0xF7}},
          Poll{{0xF0, 0x02, 0x03, 0xF7}}, Poll{none}},
         0},
        {"lone F0 waits",
         {Arrive{{0xF0}}, Poll{none}, Poll{none}},
         1},
        {"F0 before the end starts again there",
         {Arrive{{0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}}, Poll{{0xF0, 0x03, 0xF7}}},
         0},
        {"truncated message, then a whole one in a later packet",
         {Arrive{{0xF0, 0x01, 0x02}}, Poll{none}, Arrive{{0xF0, 0x03, 0xF7}}, Poll{{0xF0, 0x03, 0xF7}}},
         0},
        {"truncated message is dropped while the next one is still arriving",
         {Arrive{{0xF0, 0x01, 0xF0, 0x02}}, Poll{none}, Arrive{{0xF7}}, Poll{{0xF0, 0x02, 0xF7}}},
         0},
        {"real-time bytes inside a message are dropped from it",
         {Arrive{{0xF0, 0x01, 0xF8, 0x02, 0xFE, 0xFA, 0xFF, 0xF7}}, Poll{{0xF0, 0x01, 0x02, 0xF7}}},
         0},
        {"real-time bytes between messages are stray bytes",
         {Arrive{{0xF8, 0xF0, 0x01, 0xF7, 0xFE}}, Poll{{0xF0, 0x01, 0xF7}}, Poll{none}},
         0},
        {"a message of real-time bytes only waits",
         {Arrive{{0xF0, 0xF8, 0xF8}}, Poll{none}, Arrive{{0xF7}}, Poll{{0xF0, 0xF7}}},
         0},
        {"channel status inside a message discards it; the rest are stray",
         {Arrive{{0xF0, 0x01, 0x90, 0x3C, 0x40, 0xF0, 0x05, 0xF7}}, Poll{none},
          Poll{{0xF0, 0x05, 0xF7}}},
         0},
        {"system common status inside a message discards it",
         {Arrive{{0xF0, 0x01, 0x02, 0xF4, 0xF0, 0x09, 0xF7}}, Poll{none}, Poll{{0xF0, 0x09, 0xF7}}},
         0},
        {"each of F1 to F6 and 80 to EF ends a message",
         {Arrive{{0xF0, 0xF1}}, Poll{none}, Poll{none}, Arrive{{0xF0, 0xF6}}, Poll{none}, Poll{none},
          Arrive{{0xF0, 0x80}}, Poll{none}, Poll{none}, Arrive{{0xF0, 0xEF, 0xF7}}, Poll{none},
          Poll{none}},
         0},
        {"a run of stray bytes goes in one poll",
         {Arrive{{0x05, 0x06, 0xF7, 0xF0, 0xF7}}, Poll{{0xF0, 0xF7}}},
         0},
        {"stray bytes without a message all go",
         {Arrive{{0x05, 0xF8, 0x90, 0x3C, 0x40, 0xF7}}, Poll{none}},
         0},
        {"strays after an unfinished message wait behind it",
         {Arrive{{0xF0, 0x01, 0x02}}, Poll{none}, Arrive{{0x03, 0xF7, 0x44, 0x45}},
          Poll{{0xF0, 0x01, 0x02, 0x03, 0xF7}}, Poll{none}},
         0},
    };

    // Each case reopens the ring, so no bytes or indices carry over from the case before;
    // SCOPED_TRACE puts the case's name on any failure inside it.
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        openRing();
        int poll = 0;
        for (const Step& s : c.steps) {
            if (const Arrive* a = std::get_if<Arrive>(&s)) {
                arrive(a->bytes);
            } else {
                const Bytes& want = std::get<Poll>(s).message;
                // The poll counter names the failing poll within its case; hex() makes a mismatch
                // readable byte by byte.
                EXPECT_EQ(hex(frmMIDISetupTestAccess::takeMessage(window())), hex(str(want)))
                    << "poll " << poll;
                ++poll;
            }
        }
        EXPECT_EQ(CM_MIDIEventsNumber(0), c.unreadAtEnd);
    }
}

// With both indices at 1019, the 12 bytes go to slots 1020 to 1023 (4 bytes) and then 0 to 7 (8
// bytes), so the ring has 1024 slots and the F7 lands at 7; after the take, ReadIndex points at
// that last byte read.
TEST(Framing, AMessageIsReadAcrossTheEndOfTheRing)
{
    openRing();
    WriteIndex[0] = 1019;
    ReadIndex[0] = 1019;
    const Bytes message{0xF0, 0x00, 0x20, 0x1C, 0x01, 0x04, 0x01, 0x04, 0x11, 0x22, 0x33, 0xF7};
    arrive(message);
    EXPECT_EQ(MIDIEvent[0][1020], 0xF0);
    EXPECT_EQ(MIDIEvent[0][7], 0xF7);
    EXPECT_EQ(hex(frmMIDISetupTestAccess::takeMessage(window())), hex(str(message)));
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    EXPECT_EQ(ReadIndex[0], 7);
}

// Slots 2 and 4 are poked so that, with the old 03 still in slot 3, a scan past the written bytes
// would find F0 01 02 03 F7; only slots 0 and 1 are written, so no message is framed and both
// bytes stay unread.
TEST(Framing, OldBytesPastTheWrittenOnesAreNeverScanned)
{
    openRing();
    arrive({0xF0, 0x01, 0x02, 0x03, 0xF7});
    ASSERT_EQ(frmMIDISetupTestAccess::takeMessage(window()).size(), 5u);
    // A new opening: indices back to -1, old bytes still in the slots.
    openRing();
    MIDIEvent[0][2] = 0x02;
    MIDIEvent[0][4] = 0xF7;
    arrive({0xF0, 0x01});
    EXPECT_EQ(frmMIDISetupTestAccess::takeMessage(window()), "");
    EXPECT_EQ(CM_MIDIEventsNumber(0), 2);
}

// 1023 bytes fill the ring, so the closing F7 finds no room and is lost; the poll then throws away
// the unterminated content (unread count 0) so the next message can be framed normally.
TEST(Framing, AFullRingWithoutAnEndIsDiscardedSoItCanFillAgain)
{
    openRing();
    Bytes endless(1023, 0x11);
    endless[0] = 0xF0;
    arrive(endless);
    arrive({0xF7});  // no room: dropped
    ASSERT_EQ(CM_MIDIEventsNumber(0), 1023);
    EXPECT_EQ(frmMIDISetupTestAccess::takeMessage(window()), "");
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    arrive({0xF0, 0x05, 0xF7});
    EXPECT_EQ(hex(frmMIDISetupTestAccess::takeMessage(window())), "F0 05 F7");
}

// A message that fills all 1023 usable slots, F0 first and F7 last, is still framed and handed
// over whole.
TEST(Framing, TheLongestMessageTheRingHoldsIsHandedOver)
{
    openRing();
    Bytes longest(1023, 0x22);
    longest.front() = 0xF0;
    longest.back() = 0xF7;
    arrive(longest);
    EXPECT_EQ(frmMIDISetupTestAccess::takeMessage(window()), str(longest));
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

// A tag reply carrying the value 4 gives numKeyboards 3 (value minus one); the poll dispatches it,
// moving the state from TagSent to IdentifyKeyboard and emptying the ring.
TEST(ReceivePoll, HandsTheMessageToTheDispatcher)
{
    modSysex::init_TVQ();
    openRing();
    modMcuGlobals::state = modMcuGlobals::TagSent;
    modMcuGlobals::numKeyboards = 0;
    // Tag reply of a chain of three: value 4.
    arrive({0xF0, 0x00, 0x20, 0x1C, 0x7F, 0x04, 0x02, 0x04, 0xF7});
    frmMIDISetup::frmMIDISetup_()->receiveData();
    EXPECT_EQ(modMcuGlobals::numKeyboards, 3);
    EXPECT_EQ(modMcuGlobals::state, modMcuGlobals::IdentifyKeyboard);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    EXPECT_FALSE(ShortBreak.load());
}

// While the polling flag is set, receiveData leaves all 3 bytes in the ring; once cleared, the
// same call consumes them.
TEST(ReceivePoll, APollStartedInsideAnotherReturnsAtOnce)
{
    openRing();
    arrive({0xF0, 0x01, 0xF7});
    frmMIDISetup* w = window();
    frmMIDISetupTestAccess::setPolling(w, true);
    w->receiveData();
    EXPECT_EQ(CM_MIDIEventsNumber(0), 3);
    frmMIDISetupTestAccess::setPolling(w, false);
    w->receiveData();
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
}

// On an empty ring a poll moves neither index, so both stay at -1, the value openRing leaves them
// at before any byte is written.
TEST(ReceivePoll, AnEmptyRingHandsNothingAndKeepsItsIndices)
{
    openRing();
    window()->receiveData();
    EXPECT_EQ(ReadIndex[0], -1);
    EXPECT_EQ(WriteIndex[0], -1);
}
