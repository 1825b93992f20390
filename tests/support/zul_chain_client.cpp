// The simulated chain's JACK client, run by ZulChainJack as a child process:
//   zul_chain_client [client name]
// Opens the client (that name, or the variant the server gives) with the
// MIDI ports "in" and "out" on the server JACK_DEFAULT_SERVER names, and
// speaks the frames of zul_chain_pipe.h: its name first, then every event
// that arrives on "in" and an acknowledgement for every event that has left
// on "out"; events read from stdin leave on "out" in order. Ends when stdin
// closes (closing the client) or when the server ends (saying so, and
// leaving the client alone: libjack does not survive calls on it).

#include "zul_chain_pipe.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace wire = zultest::chainpipe;
using namespace std::chrono_literals;

// Events between the process thread and one other thread, as a 32-bit
// length and its bytes: one writer, one reader, no lock, so the process
// thread never waits.
class EventQueue {
public:
    explicit EventQueue(std::size_t size) : bytes_(size) {}

    // False when the event does not fit now.
    bool push(const void* data, std::uint32_t length)
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t used = head - tail_.load(std::memory_order_acquire);
        if (bytes_.size() - used < sizeof(length) + length)
            return false;
        copyIn(head, &length, sizeof(length));
        copyIn(head + sizeof(length), data, length);
        head_.store(head + sizeof(length) + length, std::memory_order_release);
        return true;
    }

    // The length of the next event, when there is one.
    bool next(std::uint32_t& length) const
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (head_.load(std::memory_order_acquire) == tail)
            return false;
        copyOut(tail, &length, sizeof(length));
        return true;
    }

    // Takes the next event into `into`, which holds its length.
    void pop(void* into, std::uint32_t length)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        copyOut(tail + sizeof(length), into, length);
        tail_.store(tail + sizeof(length) + length, std::memory_order_release);
    }

private:
    void copyIn(std::size_t at, const void* from, std::size_t n)
    {
        const auto* p = static_cast<const char*>(from);
        for (std::size_t i = 0; i < n; ++i)
            bytes_[(at + i) % bytes_.size()] = p[i];
    }
    void copyOut(std::size_t at, void* to, std::size_t n) const
    {
        auto* p = static_cast<char*>(to);
        for (std::size_t i = 0; i < n; ++i)
            p[i] = bytes_[(at + i) % bytes_.size()];
    }

    std::vector<char> bytes_;
    std::atomic<std::size_t> head_{0};  // written up to here
    std::atomic<std::size_t> tail_{0};  // read up to here
};

constexpr std::size_t kQueueBytes = 1 << 16;

struct Client {
    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    EventQueue arrived{kQueueBytes};
    EventQueue toSend{kQueueBytes};
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> serverGone{false};
    std::atomic<bool> inputClosed{false};
};

int process(jack_nframes_t frames, void* arg)
{
    auto* c = static_cast<Client*>(arg);
    void* inBuffer = jack_port_get_buffer(c->in, frames);
    const std::uint32_t count = jack_midi_get_event_count(inBuffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        // What does not fit is lost, as on a wire.
        if (jack_midi_event_get(&event, inBuffer, i) == 0)
            c->arrived.push(event.buffer, static_cast<std::uint32_t>(event.size));
    }

    void* outBuffer = jack_port_get_buffer(c->out, frames);
    jack_midi_clear_buffer(outBuffer);
    std::uint32_t length = 0;
    while (c->toSend.next(length)) {
        // What does not fit into this cycle waits for the next.
        jack_midi_data_t* data = jack_midi_event_reserve(outBuffer, 0, length);
        if (!data)
            break;
        c->toSend.pop(data, length);
        c->sent.fetch_add(1);
    }
    return 0;
}

void shutdown(void* arg)
{
    static_cast<Client*>(arg)->serverGone.store(true);
}

bool open(Client& c, const char* name)
{
    jack_status_t status{};
    c.client = jack_client_open(name, JackNoStartServer, &status);
    if (!c.client)
        return false;
    jack_on_shutdown(c.client, shutdown, &c);
    c.in = jack_port_register(c.client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    c.out = jack_port_register(c.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (c.in && c.out && jack_set_process_callback(c.client, process, &c) == 0 &&
        jack_activate(c.client) == 0)
        return true;
    jack_client_close(c.client);
    c.client = nullptr;
    return false;
}

bool writeAll(const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// stdin to "out": each event waits for room, so none is lost.
void readInput(Client& c)
{
    std::string buffer;
    while (wire::readSome(STDIN_FILENO, buffer)) {
        wire::takeFrames(buffer, [&](wire::Kind kind, std::string_view payload) {
            if (kind != wire::Event)
                return;
            const auto length = static_cast<std::uint32_t>(payload.size());
            while (!c.toSend.push(payload.data(), length) && !c.serverGone.load())
                std::this_thread::sleep_for(1ms);
        });
    }
    c.inputClosed.store(true);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* name = argc > 1 ? argv[1] : "zulchain";
    Client c;
    // Tried twice: while other servers start and stop on the machine, an
    // opening may fail for a moment.
    for (int attempt = 0; attempt < 2 && !c.client; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(50ms);
        open(c, name);
    }
    if (!c.client) {
        std::fprintf(stderr, "zul_chain_client: no JACK client \"%s\" could be opened\n", name);
        return 1;
    }
    if (!writeAll(wire::frame(wire::Name, jack_get_client_name(c.client))))
        return 1;

    std::thread input([&c] { readInput(c); });
    std::size_t acknowledged = 0;
    std::string out;
    std::vector<char> event;
    for (;;) {
        // Looked at first, so that every event that came before the end
        // goes out before it is told.
        const bool gone = c.serverGone.load();
        const bool closed = c.inputClosed.load();
        std::uint32_t length = 0;
        while (c.arrived.next(length)) {
            event.resize(length);
            c.arrived.pop(event.data(), length);
            out += wire::frame(wire::Event, std::string_view(event.data(), length));
        }
        for (const std::size_t sent = c.sent.load(); acknowledged < sent; ++acknowledged)
            out += wire::frame(wire::Sent);
        if (gone)
            out += wire::frame(wire::Gone);
        if (!out.empty() && !writeAll(out))
            break;
        out.clear();
        if (gone) {
            // The client and the thread reading stdin are left as they are.
            std::fflush(stderr);
            _exit(0);
        }
        if (closed)
            break;
        std::this_thread::sleep_for(1ms);
    }
    if (c.serverGone.load())
        _exit(0);
    jack_deactivate(c.client);
    jack_client_close(c.client);
    // Once stdout is gone, stdin may still be open.
    if (!c.inputClosed.load())
        _exit(0);
    input.join();
    return 0;
}
