// A JACK server that dies or stalls under the editor: each test starts a
// server of its own, opens the chain over it and kills or stops it (never
// the suite's server).
// Nothing may crash, up to and including the process's exit; sends report
// the failure; and a server that comes back is used again.

#include "chain_fixture.h"

#include "app/frmStatus.h"

#include <QTimer>

#include <atomic>
#include <cstdlib>

using namespace CoreMIDImodule_3_21;
using namespace miditest;
namespace g = modMcuGlobals;

namespace {

class DeadServer : public ChainFixture {
protected:
    void SetUp() override
    {
        server = std::make_unique<zultest::PrivateJackServer>();
        ASSERT_TRUE(server->start()) << "jackd -n " << server->name() << " did not start";
        // Only what this process opens goes to the private server.
        setenv("JACK_DEFAULT_SERVER", server->name().c_str(), 1);
        startChain();
    }

    void TearDown() override
    {
        ChainFixture::TearDown();
        server.reset();
    }

    void killServer()
    {
        server->kill();
        face->serverKilled();
    }

    // The server comes back once the editor has tidied up after its end
    // (which it does by itself soon after; here it is made sure of).
    void restartServer()
    {
        face.reset();
        CM_MIDIRestart();
        ASSERT_TRUE(server->start());
        face = std::make_unique<zultest::ZulChainJack>(*chain);
        ASSERT_TRUE(face->isOpen());
    }

    // A row of the chain in either list.
    bool chainListed() const
    {
        for (int i = 1; i < w->ComboMidiIn()->count(); ++i)
            if (w->ComboMidiIn()->itemText(i).endsWith(":out"))
                return true;
        return false;
    }

    std::unique_ptr<zultest::PrivateJackServer> server;
};

const char* kIdentityRequest = "f0 7e 7f 06 01 f7 ";

enum class Step { Send, Rescan, Poll, Activate, Dispose, Cancel };

struct KillCase {
    const char* name;
    std::vector<Step> after;  // what the editor does once the server is dead
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.name;
}

class KillWhileOpen : public DeadServer, public ::testing::WithParamInterface<KillCase> {};

}  // namespace

// The process's exit after each case is part of it: a crash there fails it.
TEST_P(KillWhileOpen, NothingCrashesAndSendsFail)
{
    openChain();
    face->setAnswering(false);
    ASSERT_EQ(CM_SendSysExHex(w->sw, kIdentityRequest, 12345), 0);
    ASSERT_TRUE(face->waitForReceived(6, 3s));
    killServer();

    for (Step step : GetParam().after) {
        switch (step) {
        case Step::Send:
            EXPECT_NE(CM_SendSysExHex(w->sw, kIdentityRequest, 12345), 0);
            w->writeSysex(kTag, true);
            break;
        case Step::Rescan:
            EXPECT_EQ(CM_MIDIRestart(), 0);
            EXPECT_NE(CM_MIDIGetScanStatus(), 0);
            break;
        case Step::Poll:
            w->receiveData();
            break;
        case Step::Activate:
            w->show();
            w->Event_Activate();
            EXPECT_FALSE(chainListed());
            EXPECT_TRUE(frmStatus::statusText().contains("could not be reached"));
            break;
        case Step::Dispose:
            w->CloseDevices();
            break;
        case Step::Cancel:
            w->CmdCancel()->click();
            break;
        }
    }
    midiPlatform::MIDIFlushSends();
    EXPECT_EQ(pendingSendCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DeadServer, KillWhileOpen,
    ::testing::Values(
        KillCase{"rescan_activate_dispose_exit",
                 {Step::Send, Step::Rescan, Step::Activate, Step::Dispose, Step::Cancel}},
        KillCase{"dispose_at_once_then_exit", {Step::Dispose}},
        KillCase{"exit_with_the_client_open", {Step::Poll, Step::Send}},
        KillCase{"send_rescan_send_exit", {Step::Send, Step::Rescan, Step::Poll, Step::Send}},
        KillCase{"activate_twice", {Step::Activate, Step::Activate, Step::Cancel, Step::Dispose}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_F(DeadServer, AfterARestartThePortsAreListedAndOpenAgain)
{
    openChain();
    killServer();
    face.reset();
    w->show();
    w->Event_Activate();
    EXPECT_FALSE(chainListed());
    EXPECT_NE(w->sw, 0);
    EXPECT_NE(CM_SendSysExHex(w->sw, kIdentityRequest, 12345), 0);

    // The server comes back, and the chain with it.
    restartServer();
    openChain();
    EXPECT_EQ(CM_MIDIGetScanStatus(), 0);
    g::midiSetup = true;
    EXPECT_TRUE(g::validMidiSetup());

    // A message sent after "OK" arrives byte for byte, and the answer
    // comes back framed.
    g::state = g::TagSent;
    w->writeSysex(kTag, true);
    ASSERT_TRUE(face->waitForReceived(kTag.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(kTag));
    EXPECT_EQ(hex(nextMessage()), hex(kTag.substr(0, 7) + std::string("\x03\xF7", 2)));
}

TEST_F(DeadServer, AClientOfADeadServerStaysDeadWhenTheServerReturns)
{
    openChain();
    killServer();
    EXPECT_NE(CM_SendSysExHex(w->sw, kIdentityRequest, 12345), 0);
    restartServer();
    // Only a new "OK" makes a client on the server that came back.
    EXPECT_NE(CM_SendSysExHex(w->sw, kIdentityRequest, 12345), 0);
    w->writeSysex(kTag, true);
    midiPlatform::MIDIFlushSends();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(face->received(), "");
}

TEST_F(DeadServer, TheSameRowsOpenAgainWithoutAnotherChoice)
{
    // The rows remembered from the first "OK" preselect the chain's ports
    // once the server is back, as after a restart of the editor.
    openChain();
    const int in = inRow, out = outRow;
    killServer();
    restartServer();
    w->show();
    w->Event_Activate();
    EXPECT_EQ(w->ComboMidiIn()->currentIndex(), in);
    EXPECT_EQ(w->ComboMidiOut()->currentIndex(), out);
    w->CmdOk()->click();
    face->setAnswering(false);
    w->writeSysex(kTag, true);
    ASSERT_TRUE(face->waitForReceived(kTag.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(kTag));
}

namespace {

// Requests to the server that fail while it runs on: the client whose
// process callback still runs is kept, and a client given up never repeats
// what its output carried. The chain's client is the reader that counts
// what arrives.
class WhileTheCallbackRuns : public DeadServer, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(WhileTheCallbackRuns, TheClientIsKeptAndEachMessageArrivesOnce)
{
    openChain();
    face->setAnswering(false);
    const std::string first("\xF0\x7E\x7F\x06\x01\xF7", 6);
    w->writeSysex(first, true);
    ASSERT_TRUE(face->waitForReceived(first.size(), 3s));

    midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::ServerRequest, GetParam());
    EXPECT_EQ(CM_MIDIPortCheckSource(w->MyMIDIInPortRef, w->sr), 0);
    EXPECT_EQ(w->writeSysex(kTag, true), 0);
    // Sent last: anything arriving again would show before it.
    const std::string last("\xF0\x00\x20\x1C\x7F\x04\x01\x20\xF7", 9);
    EXPECT_EQ(w->writeSysex(last, true), 0);
    const std::string expected = first + kTag + last;
    EXPECT_TRUE(face->waitForReceived(expected.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(expected));
}

// Failed requests in a row: one check's two, and those of several checks.
INSTANTIATE_TEST_SUITE_P(DeadServer, WhileTheCallbackRuns, ::testing::Values(2, 8));

TEST_F(DeadServer, AClientGivenUpWhileItsServerStalledRepeatsNothingOnceItRunsOn)
{
    openChain();
    face->setAnswering(false);
    // A stream long enough to be still under way when the server stalls,
    // so that its output buffer holds events then.
    std::string stream;
    for (int i = 0; i < 256; ++i) {
        std::string m("\xF0\x00\x20\x1C", 4);
        m += static_cast<char>(i & 0x7F);
        for (int j = 0; j < 4090; ++j)
            m += static_cast<char>((i + j) & 0x7F);
        m += '\xF7';
        ASSERT_EQ(w->writeSysex(m, true), 0);
        stream += m;
    }
    ASSERT_TRUE(face->waitForReceived(1, 10s));
    if (!server->pause()) {
        server->resume();
        FAIL() << "the server did not stop";
    }

    // Given up at a send, whose check asks the server: neither request is
    // answered, nor does its callback run. A cycle the server began before
    // it stopped may still end here late on a busy machine, which keeps the
    // client once; the next check sees none.
    std::int32_t status = 0;
    for (int check = 0; check < 5 && status == 0; ++check) {
        midiPlatform::MIDIInjectFailures(midiPlatform::InjectedFailure::ServerRequest, 2);
        status = CM_SendSysExHex(w->sw, kIdentityRequest, 12345);
    }
    EXPECT_NE(status, 0);
    EXPECT_EQ(CM_MIDIPortCheckSource(w->MyMIDIInPortRef, w->sr), midiPlatform::statusNoServer);
    server->resume();

    // A new set-up on the same server: a message from it comes after
    // whatever the old client's ports still carry.
    w->show();
    openChain();
    const std::string marker("\xF0\x00\x20\x1C\x7F\x04\x01\x20\xF7", 9);
    EXPECT_EQ(w->writeSysex(marker, true), 0);
    const auto end = std::chrono::steady_clock::now() + 10s;
    std::string got = face->received();
    while (got.find(marker) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
        got = face->received();
    }
    const std::size_t markerAt = got.find(marker);
    ASSERT_NE(markerAt, std::string::npos);
    EXPECT_EQ(markerAt + marker.size(), got.size());
    // Never any of the stream twice (on a machine slow enough for the stream
    // to end before the stall, there was nothing to repeat).
    EXPECT_LE(markerAt, stream.size());
    EXPECT_TRUE(got.compare(0, markerAt, stream, 0, markerAt) == 0)
        << markerAt << " bytes of the stream arrived before the marker, of " << stream.size();
}

// The idle editor's ticks ask the server nothing: stopped under them, it
// holds none of them up, and running on, it finds the client as it was.
TEST_F(DeadServer, AnIdleEditorsTicksDoNotWaitForAStoppedServer)
{
    openChain();
    face->setAnswering(false);
    g::midiSetup = true;
    ASSERT_TRUE(g::validMidiSetup());
    frmMain* main = frmMain::frmMain_();
    main->Timer1()->stop();
    main->Timer1_Action();
    if (!server->pause()) {
        server->resume();
        FAIL() << "the server did not stop";
    }

    // Lets the server run on only when a tick waits for it, so that the
    // test ends either way.
    std::atomic<bool> ticked{false};
    std::atomic<bool> waited{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!ticked.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        if (!ticked.load()) {
            waited.store(true);
            server->resume();
        }
    });
    for (int tick = 0; tick < 50; ++tick)
        main->Timer1_Action();
    ticked.store(true);
    watchdog.join();
    EXPECT_FALSE(waited.load()) << "a tick waited for the stopped server";
    server->resume();

    face->sendRaw(kTag);
    EXPECT_EQ(hex(nextMessage()), hex(kTag));
    EXPECT_EQ(CM_MIDIPortCheckSource(w->MyMIDIInPortRef, w->sr), 0);
    w->writeSysex(kTag, true);
    ASSERT_TRUE(face->waitForReceived(kTag.size(), 3s));
    EXPECT_EQ(hex(face->received()), hex(kTag));
}
