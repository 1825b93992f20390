// libjack keeps one "server running" flag per process: a client told that
// its server ended, or whose opening a busy server refused, clears it, and
// the next opening of a client closes and frees every client the process
// has. Here a bystander client on a private server clears the flag; the
// simulated chain, whose client runs in a process of its own as a device's
// would, must still be reached both ways after the editor's next opening.

#include "chain_fixture.h"

#include <jack/jack.h>

#include <atomic>

using namespace CoreMIDImodule_3_21;
using namespace miditest;
namespace g = modMcuGlobals;

namespace {

std::atomic<bool> bystanderTold{false};
void bystanderShutdown(void*) { bystanderTold.store(true); }

class OneProcess : public ChainFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zultest::jackServerState(), zultest::JackServer::Running) << "these tests need a running JACK server";
        startChain();
    }

    void TearDown() override
    {
        ChainFixture::TearDown();
        other.reset();
    }

    // Never closed: libjack frees it at the next opening.
    void loseABystander()
    {
        other = std::make_unique<zultest::PrivateJackServer>();
        ASSERT_TRUE(other->start());
        jack_status_t status{};
        jack_client_t* bystander = jack_client_open(
            "bystander", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
            other->name().c_str());
        ASSERT_NE(bystander, nullptr);
        jack_on_shutdown(bystander, bystanderShutdown, nullptr);
        ASSERT_EQ(jack_activate(bystander), 0);
        other->kill();
        for (int i = 0; i < 1000 && !bystanderTold.load(); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(bystanderTold.load());
    }

    std::unique_ptr<zultest::PrivateJackServer> other;
};

}  // namespace

// The process's exit is part of the test: a crash there fails it.
TEST_F(OneProcess, AnOpeningAfterAnotherClientsEndLeavesTheChainUsable)
{
    openChain();
    loseABystander();

    // The editor's next listing opens a client of its own.
    w->show();
    w->Event_Activate();
    chooseChain();
    w->CmdOk()->click();
    ASSERT_NE(w->sw, 0);
    ASSERT_NE(w->sr, 0);

    // Both ways: the tag reaches the chain, and its answer comes back. (The
    // server may still be tidying up after the clients libjack freed.)
    g::state = g::TagSent;
    w->writeSysex(kTag, true);
    ASSERT_TRUE(face->waitForReceived(kTag.size(), 10s));
    EXPECT_EQ(hex(face->received()), hex(kTag));
    EXPECT_EQ(hex(nextMessage(10s)), hex(kTag.substr(0, 7) + std::string("\x03\xF7", 2)));
    EXPECT_FALSE(face->serverGone());
}
