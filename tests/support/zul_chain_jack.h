#pragma once
// The simulated controller chain behind real JACK MIDI ports, so the editor
// reaches it through the JACK server like any device: the chain's MIDI-IN is
// the JACK input port "in", its MIDI-OUT the JACK output port "out". Bytes
// that arrive are fed to the chain on a worker thread; what the chain answers
// leaves as one MIDI event per message.

#include "zul_chain.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zultest {

// True when a JACK server answers; never starts one.
bool jackServerRunning();

class ZulChainJack {
public:
    // Opens the JACK client (named clientName, or a variant the server
    // chooses when that name is taken) with its two ports; see isOpen().
    explicit ZulChainJack(ZulChain& chain, const std::string& clientName = "zulchain");
    ~ZulChainJack();
    ZulChainJack(const ZulChainJack&) = delete;
    ZulChainJack& operator=(const ZulChainJack&) = delete;

    bool isOpen() const { return client_ != nullptr; }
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
    static int process(jack_nframes_t frames, void* self);
    void work();
    void queueOut(const std::string& bytes);

    ZulChain& chain_;
    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    std::string clientName_;
    jack_ringbuffer_t* fromJack_ = nullptr;  // length-prefixed events that arrived
    jack_ringbuffer_t* toJack_ = nullptr;    // length-prefixed events to send
    std::mutex toJackWriter_;
    std::atomic<std::size_t> queuedOut_{0};
    std::atomic<std::size_t> sentOut_{0};
    std::atomic<bool> answering_{true};
    std::atomic<bool> running_{true};

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::string received_;
    std::mutex chainMutex_;
    std::thread worker_;
};

}  // namespace zultest
