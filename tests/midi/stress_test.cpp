// Thousands of messages with stray and real-time bytes between and inside
// them, appended by the read procedure on one thread while the poll drains
// them on this one. Also run under ThreadSanitizer.

#include "midi_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace CoreMIDImodule_3_21;
using namespace miditest;

namespace {

struct Traffic {
    std::vector<Bytes> packets;       // as they arrive
    std::vector<std::string> expect;  // the messages, real-time bytes taken out
};

Traffic makeTraffic(unsigned seed, int messages)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const uint8_t realTime[] = {0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF};
    const uint8_t strays[] = {0x00, 0x42, 0x7F, 0xF7, 0x90, 0xB0, 0xE0, 0xF1, 0xF3, 0xF6};

    Bytes stream;
    Traffic t;
    for (int m = 0; m < messages; ++m) {
        // Between messages: stray and real-time bytes, each a poll of its own.
        for (int s = pick(0, 2); s > 0; --s)
            stream.push_back(pick(0, 1) ? strays[pick(0, 9)] : realTime[pick(0, 5)]);
        std::string message(1, '\xF0');
        stream.push_back(0xF0);
        for (int n = pick(0, 70); n > 0; --n) {
            if (pick(0, 9) == 0)
                stream.push_back(realTime[pick(0, 5)]);
            const auto b = static_cast<uint8_t>(pick(0, 0x7F));
            stream.push_back(b);
            message.push_back(static_cast<char>(b));
        }
        stream.push_back(0xF7);
        message.push_back('\xF7');
        t.expect.push_back(message);
    }
    // Cut anywhere: messages split across packets and packets holding several.
    for (size_t at = 0; at < stream.size();) {
        const size_t n = std::min(stream.size() - at, static_cast<size_t>(pick(1, 90)));
        t.packets.emplace_back(stream.begin() + static_cast<long>(at),
                               stream.begin() + static_cast<long>(at + n));
        at += n;
    }
    return t;
}

constexpr long kMaxPolls = 10'000'000;

// Polls until the sender is done and a poll neither hands over a message nor
// consumes a byte (an unfinished message at the end waits for ever).
long drain(frmMIDISetup* w, const std::atomic<bool>& done, std::vector<std::string>& got)
{
    long polls = 0;
    while (polls < kMaxPolls) {
        const bool finished = done.load();
        const int32_t before = CM_MIDIEventsNumber(0);
        const std::string m = frmMIDISetupTestAccess::takeMessage(w);
        ++polls;
        if (!m.empty())
            got.push_back(m);
        else if (finished && CM_MIDIEventsNumber(0) == before)
            break;
    }
    return polls;
}

}  // namespace

TEST(Stress, EveryMessageTheRingCouldHoldIsHandedOverOnceInOrder)
{
    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    openRing();
    const Traffic traffic = makeTraffic(20240611u, 5000);
    const int64_t droppedBefore = DroppedBytes.load();
    std::atomic<bool> done{false};

    std::thread midiThread([&] {
        for (const Bytes& packet : traffic.packets) {
            // A sender that never overruns the ring: all its bytes fit.
            while (CM_MIDIEventsNumber(0) + static_cast<int32_t>(packet.size()) > BufferSize)
                std::this_thread::yield();
            arrive(packet);
        }
        done.store(true);
    });

    std::vector<std::string> got;
    got.reserve(traffic.expect.size());
    const long polls = drain(w, done, got);
    midiThread.join();
    ASSERT_LT(polls, kMaxPolls) << "the poll stopped making progress";
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);

    EXPECT_EQ(DroppedBytes.load(), droppedBefore);
    ASSERT_EQ(got.size(), traffic.expect.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(hex(got[i]), hex(traffic.expect[i])) << "message " << i;
}

TEST(Stress, AnOverrunRingDropsBytesButNeverCorruptsAMessage)
{
    frmMIDISetup* w = frmMIDISetup::frmMIDISetup_();
    openRing();
    const Traffic traffic = makeTraffic(7u, 3000);
    const int64_t droppedBefore = DroppedBytes.load();
    std::atomic<bool> done{false};

    // No pacing: the ring overflows and drops, the poll must go on framing.
    std::thread midiThread([&] {
        for (const Bytes& packet : traffic.packets)
            arrive(packet);
        done.store(true);
    });
    std::vector<std::string> got;
    const long polls = drain(w, done, got);
    midiThread.join();
    ASSERT_LT(polls, kMaxPolls) << "the poll stopped making progress";
    ASSERT_GT(DroppedBytes.load(), droppedBefore) << "the ring never overran";

    // Whatever came through was sent, byte for byte and in order: each
    // message is the next sent one that equals it, none is made of parts.
    size_t next = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        while (next < traffic.expect.size() && traffic.expect[next] != got[i])
            ++next;
        ASSERT_LT(next, traffic.expect.size()) << "message " << i << " was never sent: " << hex(got[i]);
        ++next;
    }
    EXPECT_GT(got.size(), 0u);
}
