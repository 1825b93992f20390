#pragma once
// The simulated controller chain behind real JACK MIDI ports, so the editor
// reaches it through the JACK server like any device: the chain's MIDI-IN is
// the JACK input port "in", its MIDI-OUT the JACK output port "out". Bytes
// that arrive are fed to the chain on a worker thread; what the chain answers
// leaves as one MIDI event per message.
//
// The JACK client itself runs in a child process (zul_chain_client, beside
// the test program), as a device's would: libjack's state is per process,
// and an opening after any client of the process lost its server frees
// every client the process has, which the editor's own clients must come
// through but a second client of the test's could not.

#include "zul_chain.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace zultest {

// What jack_wait says of the JACK server JACK_DEFAULT_SERVER names (asked
// by it, so that this process opens no client); never starts one. A test
// that counts on either answer fails on CouldNotAsk: jack_wait missing,
// failing or not answering in time tells nothing about the server.
enum class JackServer { Running, NotRunning, CouldNotAsk };
// Asked again once when the first try does not say Running.
JackServer jackServerState();
std::ostream& operator<<(std::ostream& os, JackServer state);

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
    // Stops it where it stands (SIGSTOP), as a stalled server, and waits
    // until every thread of it has stopped; resume() lets it run on (SIGCONT),
    // as it does by itself before it is ended.
    bool pause();
    void resume();

private:
    void end(int signal);

    std::string name_;
    pid_t pid_ = -1;
    bool killed_ = false;
    bool paused_ = false;
};

class ZulChainJack {
public:
    // Starts the chain's JACK client (named clientName, or a variant the
    // server chooses when that name is taken) with its two ports, in a
    // process of its own; see isOpen().
    explicit ZulChainJack(ZulChain& chain, const std::string& clientName = "zulchain");
    // Ends the client's process, at once when its server is gone.
    ~ZulChainJack();
    ZulChainJack(const ZulChainJack&) = delete;
    ZulChainJack& operator=(const ZulChainJack&) = delete;

    bool isOpen() const { return open_; }
    // True once the server has told the client it ends; its process then
    // ends by itself.
    bool serverGone() const { return serverGone_.load(); }
    // For a test that killed the server itself: the client is given up at
    // once, and its process is killed instead of waited for.
    void serverKilled() { serverGone_.store(true); }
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
    bool start(const std::string& clientName);
    void work();
    // One frame from the child.
    void take(char kind, std::string_view payload);
    void arrived(const std::string& bytes);
    void queueOut(const std::string& bytes);
    void wake();
    void reap();

    ZulChain& chain_;
    pid_t pid_ = -1;
    int toChild_ = -1;    // its stdin, written by the worker only
    int fromChild_ = -1;  // its stdout
    int wake_[2] = {-1, -1};
    std::string fromChildBuffer_;  // what came after the name, for the worker
    bool open_ = false;
    std::string clientName_;
    std::atomic<bool> serverGone_{false};
    std::atomic<bool> answering_{true};
    std::atomic<bool> running_{true};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string received_;
    std::string outFrames_;  // events for the child, in order
    std::size_t queuedOut_ = 0;
    std::size_t sentOut_ = 0;
    std::mutex chainMutex_;
    std::thread worker_;
};

}  // namespace zultest
