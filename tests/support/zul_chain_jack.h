#pragma once
// The simulated controller chain behind real JACK MIDI ports, so the editor
// reaches it through the JACK server like any device: the chain's MIDI-IN is
// the JACK input port "in", its MIDI-OUT the JACK output port "out". Bytes
// that arrive are fed to the chain on a worker thread; what the chain answers
// leaves as one MIDI event per message.

#include "zul_chain.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zultest {

// True when a JACK server answers (asked twice); never starts one.
bool jackServerRunning();

// A JACK server of the test's own (jackd -n name, dummy driver, synchronous),
// which the test may kill and start again; never the suite's server. Checks
// run in a separate process: a client opened here after a server died makes
// libjack free the clients this process still had on it.
//
// libjack keeps a machine-wide table of eight servers, and a killed server
// keeps its entry until a server of the same name starts. So the name is
// the same for every test of a suite (the suite's server name + "-kill";
// the suite's MIDI tests run one at a time), and the last end is a clean one.
class PrivateJackServer {
public:
    PrivateJackServer();
    // Stops the server; a killed one is started once more and stopped
    // cleanly, which frees its entry.
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    const std::string& name() const { return name_; }
    // Starts it and waits until it answers.
    bool start();
    // Ends it at once (SIGKILL), as a crash would, and waits for its end.
    void kill();

private:
    void end(int signal);

    std::string name_;
    pid_t pid_ = -1;
    bool killed_ = false;
};

class ZulChainJack {
public:
    // Opens the JACK client (named clientName, or a variant the server
    // chooses when that name is taken) with its two ports; see isOpen().
    explicit ZulChainJack(ZulChain& chain, const std::string& clientName = "zulchain");
    ~ZulChainJack();
    ZulChainJack(const ZulChainJack&) = delete;
    ZulChainJack& operator=(const ZulChainJack&) = delete;

    bool isOpen() const { return client_ != nullptr; }
    // True once the server has told the client it ends; the client is then
    // never called again.
    bool serverGone() const { return shared_->serverGone.load(); }
    // For a test that killed the server itself: the client is forgotten at
    // once. libjack may free it at the next opening of any client in this
    // process, before its shutdown call comes.
    void serverKilled() { shared_->serverGone.store(true); }
    std::string clientName() const { return clientName_; }
    // Full JACK port names, as MIDI port lists show them.
    std::string inPortName() const { return clientName_ + ":in"; }
    std::string outPortName() const { return clientName_ + ":out"; }

    // Every byte that has arrived on "in" so far.
    std::string received() const;
    // Waits until at least n bytes have arrived on "in".
    bool waitForReceived(std::size_t n, std::chrono::milliseconds timeout) const;
    // Sends bytes as one MIDI event on "out", in order with the chain's answers.
    void sendRaw(const std::string& bytes);
    // Waits until everything sent so far has left on "out".
    bool waitForSent(std::chrono::milliseconds timeout) const;
    // Runs f on the chain while the worker leaves it alone.
    void withChain(const std::function<void(ZulChain&)>& f);
    // Whether arriving bytes are fed to the chain (they are recorded anyway).
    void setAnswering(bool on) { answering_.store(on); }

private:
    void open(const std::string& clientName);
    static int process(jack_nframes_t frames, void* self);
    static void shutdown(void* self);
    void work();
    void queueOut(const std::string& bytes);

    // What JACK's threads use. A client of a server that has gone is never
    // closed, so its threads are never known to have ended: this part then
    // stays allocated for the rest of the run.
    struct Shared {
        jack_port_t* in = nullptr;
        jack_port_t* out = nullptr;
        jack_ringbuffer_t* fromJack = nullptr;  // length-prefixed events that arrived
        jack_ringbuffer_t* toJack = nullptr;    // length-prefixed events to send
        std::atomic<std::size_t> sentOut{0};
        std::atomic<bool> serverGone{false};
    };

    ZulChain& chain_;
    jack_client_t* client_ = nullptr;
    Shared* shared_;
    std::string clientName_;
    std::mutex toJackWriter_;
    std::atomic<std::size_t> queuedOut_{0};
    std::atomic<bool> answering_{true};
    std::atomic<bool> running_{true};

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::string received_;
    std::mutex chainMutex_;
    std::thread worker_;
};

}  // namespace zultest
