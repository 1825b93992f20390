// The receive ring under more traffic than it holds: whatever is dropped,
// every message handed over is one the wire carried, byte for byte; steady
// traffic outside messages never keeps a reply out; and a loss during a
// transfer is told.

#include "midi_test_util.h"

#include "app/frmStatus.h"
#include "midi/frmDebug.h"
#include "model/modMcuGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <variant>

using namespace CoreMIDImodule_3_21;
using namespace miditest;
namespace g = modMcuGlobals;

namespace {

Bytes run(size_t n, uint8_t b)
{
    return Bytes(n, b);
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A message of n bytes in all, F0 and F7 included, its data all b.
Bytes message(size_t n, uint8_t b)
{
    return cat({{0xF0}, run(n - 2, b), {0xF7}});
}

struct Arrive {
    Bytes bytes;
};
struct PollOnce {};
// Arrives in packets of `packet` bytes, with `polls` polls after each.
struct Trickle {
    Bytes bytes;
    size_t packet;
    int polls;
};
using Step = std::variant<Arrive, PollOnce, Trickle>;

struct OverrunCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Bytes> handedOver;  // in order
    bool dropped;                   // whether the ring had to drop bytes
};

std::string poll()
{
    return frmMIDISetupTestAccess::takeMessage(frmMIDISetup::frmMIDISetup_());
}

void PrintTo(const OverrunCase& c, std::ostream* os)
{
    *os << c.name;
}

class Overrun : public ::testing::TestWithParam<OverrunCase> {};

const Bytes kReply{0xF0, 0x00, 0x20, 0x1C, 0x01, 0x04, 0x02, 0x04, 0xF7};

}  // namespace

TEST_P(Overrun, EveryMessageHandedOverIsOneTheWireCarried)
{
    const OverrunCase& c = GetParam();
    openRing();
    const int64_t droppedBefore = DroppedBytes.load();
    std::vector<std::string> got;
    auto pollAndKeep = [&] {
        const std::string m = poll();
        if (!m.empty())
            got.push_back(m);
    };
    for (const Step& s : c.steps) {
        if (const Arrive* a = std::get_if<Arrive>(&s)) {
            arrive(a->bytes);
        } else if (const Trickle* t = std::get_if<Trickle>(&s)) {
            for (size_t at = 0; at < t->bytes.size(); at += t->packet) {
                const size_t n = std::min(t->packet, t->bytes.size() - at);
                arrive(Bytes(t->bytes.begin() + static_cast<long>(at),
                             t->bytes.begin() + static_cast<long>(at + n)));
                for (int p = 0; p < t->polls; ++p)
                    pollAndKeep();
            }
        } else {
            pollAndKeep();
        }
    }
    // A few polls take out what is left: at ten polls a second, stray bytes
    // dropped one per poll would keep the reply waiting for minutes.
    for (int i = 0; i < 4; ++i)
        pollAndKeep();
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    ASSERT_EQ(got.size(), c.handedOver.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(hex(got[i]), hex(str(c.handedOver[i]))) << "message " << i;
    EXPECT_EQ(DroppedBytes.load() > droppedBefore, c.dropped);
}

INSTANTIATE_TEST_SUITE_P(
    RingFixtures, Overrun,
    ::testing::Values(
        // 600 + 423 bytes fill the ring; the rest of the second message and
        // all of the third are dropped; after a poll the tail of a fourth
        // arrives. Joined, the second's head and the fourth's tail would
        // make one well-formed message that nobody sent.
        OverrunCase{"a message spliced by an overrun",
                    {Arrive{cat({message(600, 0x11), {0xF0}, run(422, 0x22)})},
                     Arrive{cat({run(40, 0x22), {0xF7}, message(20, 0x33)})}, PollOnce{},
                     Arrive{cat({run(10, 0x44), {0xF7}})}, Arrive{kReply}},
                    {message(600, 0x11), kReply},
                    true},
        // The gap falls on a real-time byte: still a gap.
        OverrunCase{"a spliced message whose tail starts with a clock",
                    {Arrive{cat({message(500, 0x11), {0xF0}, run(522, 0x22)})},
                     Arrive{cat({run(9, 0x22), {0xF7}})}, PollOnce{},
                     Arrive{{0xF8, 0x10, 0xF7}}, Arrive{kReply}},
                    {message(500, 0x11), kReply},
                    true},
        // Dropped bytes that were a whole message cost nothing else.
        OverrunCase{"an overrun between two messages",
                    {Arrive{message(1023, 0x11)}, Arrive{message(30, 0x22)}, PollOnce{},
                     Arrive{kReply}},
                    {message(1023, 0x11), kReply},
                    true},
        OverrunCase{"the message after an over-long one",
                    {Trickle{cat({message(1502, 0x55), kReply}), 300, 1}},
                    {kReply},
                    true},
        OverrunCase{"the message after an over-long one, polled rarely",
                    {Trickle{cat({message(3000, 0x55), kReply, message(40, 0x66)}), 500, 0},
                     PollOnce{}, Arrive{kReply}},
                    {kReply},
                    true},
        // A message whose end was lost, then one that starts again and
        // fills the ring exactly: only the first goes.
        OverrunCase{"a restart at a full ring",
                    {Arrive{cat({{0xF0}, run(899, 0x11), {0xF0, 0x00, 0x20, 0x1C}, run(119, 0x05)})},
                     PollOnce{}, Arrive{cat({run(30, 0x05), {0xF7}})}},
                    {cat({{0xF0, 0x00, 0x20, 0x1C}, run(149, 0x05), {0xF7}})},
                    false},
        OverrunCase{"stray bytes before a message at a full ring",
                    {Arrive{cat({run(100, 0x42), {0xF0}, run(922, 0x07)})}, PollOnce{},
                     Arrive{{0x07, 0xF7}}},
                    {cat({{0xF0}, run(923, 0x07), {0xF7}})},
                    false},
        // 48 clocks a second against a poll every 100 ms, and more: five
        // per poll, for long enough to fill the ring one stray at a time.
        OverrunCase{"a clock stream faster than the polls, then a reply",
                    {Trickle{run(2000, 0xF8), 5, 1},
                     Arrive{{0xF0, 0x00, 0xF8, 0x20, 0x1C, 0x01, 0xF8, 0x04, 0x02, 0x04, 0xF8, 0xF7}}},
                    {kReply},
                    false},
        OverrunCase{"notes played during a read, then a reply",
                    {Trickle{cat({{0x90, 0x3C, 0x40, 0x3E, 0x40, 0xFE, 0x80, 0x3C, 0x00}, run(6, 0xF8)}),
                             15, 1},
                     Trickle{cat({{0x90, 0x3C, 0x40, 0x3E, 0x40, 0xFE, 0x80, 0x3C, 0x00}, run(6, 0xF8)}),
                             15, 0},
                     Trickle{cat({{0x90, 0x3C, 0x40, 0x3E, 0x40, 0xFE, 0x80, 0x3C, 0x00}, run(6, 0xF8)}),
                             15, 1},
                     Arrive{cat({{0x90, 0x3C, 0x40}, kReply, {0xB0, 0x07, 0x64}})}},
                    {kReply},
                    false}),
    [](const ::testing::TestParamInfo<OverrunCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// ---- telling the user ---------------------------------------------------------

namespace {

class LossReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = frmMIDISetup::frmMIDISetup_();
        openRing();
        frmStatus::transferText(QStringLiteral("Loading..."));
        g::state = g::Idle;
        g::organOperation = g::LoadFromDevice;
        w->receiveData();  // the first poll learns the count so far
    }

    // More than the ring holds, then a poll.
    void overrun()
    {
        arrive(run(1100, 0x42));
        w->receiveData();
    }

    int lines(const QString& text) const { return frmStatus::statusText().count(text); }

    frmMIDISetup* w = nullptr;
    const QString lost = QStringLiteral("Received MIDI data was lost!");
};

}  // namespace

TEST_F(LossReport, ALossDuringATransferIsToldOnce)
{
    g::state = g::ProgramPartial;
    overrun();
    EXPECT_EQ(frmStatus::statusText(), "Loading...\n" + lost);
    overrun();
    g::state = g::ProgramRequested;
    overrun();
    EXPECT_EQ(lines(lost), 1);
}

TEST_F(LossReport, ALossBetweenTransfersIsNotTold)
{
    overrun();
    g::state = g::SuccessShown;
    overrun();
    g::state = g::Finished;
    overrun();
    EXPECT_EQ(lines(lost), 0);
    // Nor counted into the next transfer.
    g::state = g::TagSent;
    w->receiveData();
    EXPECT_EQ(lines(lost), 0);
}

TEST_F(LossReport, EachTransferTellsItsOwnLoss)
{
    g::state = g::TagSent;
    overrun();
    g::state = g::Idle;  // the transfer ends
    w->receiveData();
    g::state = g::TagSent;
    overrun();
    EXPECT_EQ(lines(lost), 2);
    // A transfer that takes over another one re-arms through the hook.
    frmMIDISetup::rearmLossReport();
    g::state = g::IdentityRequested;
    overrun();
    EXPECT_EQ(lines(lost), 3);
}

TEST_F(LossReport, NoLossNoReport)
{
    g::state = g::ProgramPartial;
    for (int i = 0; i < 20; ++i) {
        arrive(kReply);
        arrive(run(40, 0xF8));
        w->receiveData();
    }
    EXPECT_EQ(lines(lost), 0);
}

TEST_F(LossReport, AnOpenMonitorListsEveryLoss)
{
    frmDebug* monitor = frmDebug::frmDebug_();
    const int rows = monitor->messages()->rowCount();
    overrun();  // between transfers too
    g::state = g::ProgramPartial;
    overrun();
    ASSERT_EQ(monitor->messages()->rowCount(), rows + 2);
    EXPECT_EQ(monitor->messages()->rowText(rows), "Rx: 77 received bytes lost");
    EXPECT_EQ(monitor->messages()->rowText(rows + 1), "Rx: 77 received bytes lost");
}
