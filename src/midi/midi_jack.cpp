// The JACK back end: one client per server, kept for listing, checks and
// every port the editor opens there. A server that ends takes its client
// with it: from the shutdown call (or the first request it leaves
// unanswered) on, that client is never called again, and its ports, ways
// and sends only report the server gone.
//
// libjack comes in with RtMidi; it is reached by name so that nothing here
// needs linking against it directly.

#include "midi/midi_platform_internal.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace midiPlatform::detail::jack {

namespace {

using namespace std::chrono_literals;

#define ZUL_JACK_CALLS(X)                                                                          \
    X(jack_client_open) X(jack_client_close) X(jack_activate) X(jack_on_shutdown)                  \
    X(jack_set_process_callback) X(jack_get_client_name) X(jack_get_uuid_for_client_name)          \
    X(jack_port_register) X(jack_port_unregister) X(jack_port_name) X(jack_port_by_name)           \
    X(jack_port_is_mine) X(jack_port_connected_to) X(jack_connect) X(jack_get_ports) X(jack_free)  \
    X(jack_port_get_buffer) X(jack_midi_get_event_count) X(jack_midi_event_get)                    \
    X(jack_midi_clear_buffer) X(jack_midi_event_reserve) X(jack_set_error_function)                \
    X(jack_set_info_function)

struct Calls {
#define ZUL_JACK_MEMBER(f) decltype(&::f) f = nullptr;
    ZUL_JACK_CALLS(ZUL_JACK_MEMBER)
#undef ZUL_JACK_MEMBER
    bool complete = true;
};

const Calls& J()
{
    static const Calls calls = [] {
        Calls c;
#define ZUL_JACK_RESOLVE(f)                                                                        \
    c.f = reinterpret_cast<decltype(&::f)>(dlsym(RTLD_DEFAULT, #f));                               \
    c.complete = c.complete && c.f != nullptr;
        ZUL_JACK_CALLS(ZUL_JACK_RESOLVE)
#undef ZUL_JACK_RESOLVE
        return c;
    }();
    return calls;
}

void quiet(const char*) {}

// Set by libjack's word, in the thread that made the request, that a client
// of this process lost its server: from then on no client here is heard
// until the next opening, which tidies up every client the process has.
thread_local bool requestsRefusedHere = false;

void onError(const char* message)
{
    if (message && std::strstr(message, "Server is not running"))
        requestsRefusedHere = true;
}

// Bytes from the sender thread to the process thread, as events of a
// 16-bit length and its bytes: one writer, one reader, no lock.
class EventRing {
public:
    explicit EventRing(size_t size) : bytes_(size) {}

    bool write(const uint8_t* data, uint16_t length)
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t used = head - tail_.load(std::memory_order_acquire);
        if (bytes_.size() - used < size_t{2} + length)
            return false;
        put(head, static_cast<uint8_t>(length & 0xFF));
        put(head + 1, static_cast<uint8_t>(length >> 8));
        for (uint16_t i = 0; i < length; ++i)
            put(head + 2 + i, data[i]);
        head_.store(head + 2 + length, std::memory_order_release);
        return true;
    }

    // Length of the next whole event, or false when none is there.
    bool next(uint16_t& length) const
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t available = head_.load(std::memory_order_acquire) - tail;
        if (available < 2)
            return false;
        length = static_cast<uint16_t>(at(tail) | (at(tail + 1) << 8));
        return available >= size_t{2} + length;
    }

    // On any thread: every event written has been taken.
    bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

    void take(uint8_t* out, uint16_t length)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        for (uint16_t i = 0; i < length; ++i)
            out[i] = at(tail + 2 + i);
        tail_.store(tail + 2 + length, std::memory_order_release);
    }

private:
    void put(size_t position, uint8_t b) { bytes_[position % bytes_.size()] = b; }
    uint8_t at(size_t position) const { return bytes_[position % bytes_.size()]; }

    std::vector<uint8_t> bytes_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

constexpr size_t kOutputRingBytes = 1 << 16;
// Longer messages leave as several events, which fit any period's buffer.
constexpr size_t kEventBytes = 256;

// One port of ours on the server, seen by the process thread.
struct Slot {
    jack_port_t* port = nullptr;
    bool input = true;
    InputTarget target;
    MIDIPacketList list;
    std::unique_ptr<EventRing> ring;
};

struct Session {
    explicit Session(jack_client_t* c) : client(c) {}
    ~Session();

    jack_client_t* const client;
    std::atomic<bool> alive{true};
    // Process cycles run so far.
    std::atomic<uint64_t> cycles{0};
    // When the server's end was told (steady clock, ns); 0 before.
    std::atomic<int64_t> toldAt{0};
    // Our ports, between the process thread and the rest. Never held across
    // a libjack call: the server may wait for the process thread.
    std::mutex process;
    std::vector<Slot*> ports;
    // Output ports closed after the client was given up: left on the
    // server, which may still run, and cleared every cycle it does.
    std::vector<jack_port_t*> leftOutputs;
};

void forget(std::shared_ptr<Session> s);

struct Sessions {
    ~Sessions()
    {
        {
            std::lock_guard<std::mutex> lock(reapMutex);
            stopping = true;
        }
        reapWake.notify_all();
        if (reaper.joinable())
            reaper.join();
        if (current && !current->alive.load())
            forget(std::move(current));
    }

    // Held around every libjack call outside the process thread, so that no
    // new client opens (which makes libjack clean up after a dead server)
    // while a call on an old one runs.
    std::recursive_mutex calls;
    std::shared_ptr<Session> current;

    // A server's end, told by its client's shutdown call, for the thread
    // that tidies up after it.
    std::mutex reapMutex;
    std::condition_variable reapWake;
    bool reapDue = false;
    bool stopping = false;
    std::thread reaper;
};

// Clients of servers that ended: never called, never freed (libjack may
// still hold their callbacks' argument).
void forget(std::shared_ptr<Session> s)
{
    static auto* forgotten = new std::vector<std::shared_ptr<Session>>;
    forgotten->push_back(std::move(s));
}

Sessions& sessions()
{
    static Sessions s;
    return s;
}

using CallLock = std::lock_guard<std::recursive_mutex>;

Session::~Session()
{
    // Only the client of a live server at exit gets here with alive set.
    if (alive.load())
        J().jack_client_close(client);
}

int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void onShutdown(void* arg)
{
    auto* s = static_cast<Session*>(arg);
    s->alive.store(false);
    s->toldAt.store(steadyNow());
    Sessions& all = sessions();
    {
        std::lock_guard<std::mutex> lock(all.reapMutex);
        all.reapDue = true;
    }
    all.reapWake.notify_all();
}

void deliver(Slot& slot, void* buffer)
{
    const uint32_t count = J().jack_midi_get_event_count(buffer);
    if (count == 0 || !slot.target.readProc)
        return;
    slot.list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (J().jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
            slot.list.add(now(), event.buffer, event.size);
    }
    slot.target.readProc(&slot.list, slot.target.portRefCon, slot.target.connRefCon);
}

void fill(Slot& slot, void* buffer)
{
    J().jack_midi_clear_buffer(buffer);
    uint16_t length = 0;
    while (slot.ring->next(length)) {
        // What does not fit into this period leaves in the next.
        jack_midi_data_t* out = J().jack_midi_event_reserve(buffer, 0, length);
        if (!out)
            break;
        slot.ring->take(out, length);
    }
}

int onProcess(jack_nframes_t frames, void* arg)
{
    auto* s = static_cast<Session*>(arg);
    // A client may still be woken after its server told its end; its ports
    // are gone.
    if (s->toldAt.load() != 0)
        return 0;
    // A client given up while its server runs on still has its ports there:
    // an output buffer left alone would be read again every cycle.
    const bool givenUp = !s->alive.load();
    std::lock_guard<std::mutex> lock(s->process);
    for (Slot* slot : s->ports) {
        void* buffer = J().jack_port_get_buffer(slot->port, frames);
        if (!buffer)
            continue;
        if (slot->input) {
            if (!givenUp)
                deliver(*slot, buffer);
        } else if (givenUp) {
            J().jack_midi_clear_buffer(buffer);
        } else {
            fill(*slot, buffer);
        }
    }
    for (jack_port_t* port : s->leftOutputs)
        if (void* buffer = J().jack_port_get_buffer(port, frames))
            J().jack_midi_clear_buffer(buffer);
    s->cycles.fetch_add(1, std::memory_order_release);
    return 0;
}

// Whether the server runs our process callback again after `since`
// cycles, within a few dozen periods of any size a server is run with.
bool cyclesRunOn(const Session& s, uint64_t since)
{
    const auto end = std::chrono::steady_clock::now() + 500ms;
    while (s.alive.load()) {
        if (s.cycles.load(std::memory_order_acquire) > since)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// A request the server must answer itself: a dead server's shared memory
// still shows its last ports and connections. Asked twice; a request can
// also fail while the server runs on, so the client is given up for good
// only when the server no longer runs its process callback either, or when
// libjack refuses every request of this process until the next opening.
bool answers(Session& s)
{
    const uint64_t cycles = s.cycles.load(std::memory_order_acquire);
    requestsRefusedHere = false;
    for (int attempt = 0; attempt < 2 && s.alive.load(); ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(20ms);
        char* uuid = injectedFailure(InjectedFailure::ServerRequest)
                         ? nullptr
                         : J().jack_get_uuid_for_client_name(s.client,
                                                             J().jack_get_client_name(s.client));
        if (uuid) {
            J().jack_free(uuid);
            return true;
        }
    }
    if (!requestsRefusedHere && cyclesRunOn(s, cycles))
        return true;
    s.alive.store(false);
    return false;
}

std::shared_ptr<Session> liveSession();

// Tidies up after a server's end soon after it is told (see settle): later,
// another server starting meanwhile may have taken over the dead server's
// shared memory, which libjack reads while it tidies up.
void reap()
{
    Sessions& all = sessions();
    std::unique_lock<std::mutex> lock(all.reapMutex);
    for (;;) {
        all.reapWake.wait(lock, [&] { return all.stopping || all.reapDue; });
        if (all.stopping)
            return;
        all.reapDue = false;
        lock.unlock();
        {
            CallLock calls(all.calls);
            liveSession();
        }
        lock.lock();
    }
}

std::shared_ptr<Session> openSession()
{
    if (injectedFailure(InjectedFailure::ClientOpen))
        return nullptr;
    jack_status_t status{};
    jack_client_t* c = J().jack_client_open("MIDI_Control", JackNoStartServer, &status);
    if (!c)
        return nullptr;
    auto s = std::make_shared<Session>(c);
    J().jack_on_shutdown(c, onShutdown, s.get());
    if (J().jack_set_process_callback(c, onProcess, s.get()) != 0 || J().jack_activate(c) != 0) {
        s->alive.store(false);
        J().jack_client_close(c);
        return nullptr;
    }
    Sessions& all = sessions();
    if (!all.reaper.joinable())
        all.reaper = std::thread(reap);
    return s;
}

// libjack tidies up after a dead server at the next opening of a client,
// cancelling the dead clients' threads; one still busy with the server's
// end could be caught holding a lock for good. So that opening waits until
// the end has been told, and a moment more (two seconds at most).
void settle(const Session& dead)
{
    const int64_t deadline = steadyNow() + 2'000'000'000;
    for (;;) {
        const int64_t now = steadyNow();
        const int64_t told = dead.toldAt.load();
        if ((told != 0 && now - told >= 200'000'000) || now >= deadline)
            return;
        std::this_thread::sleep_for(5ms);
    }
}

// The client on the server that answers now; a new one (tried twice) when
// the server of the old one has gone. Null when no server answers. Call
// with the calls lock held.
std::shared_ptr<Session> liveSession()
{
    Sessions& all = sessions();
    if (all.current && answers(*all.current))
        return all.current;
    if (all.current) {
        settle(*all.current);
        forget(std::move(all.current));
    }
    all.current.reset();
    if (!J().complete)
        return nullptr;
    for (int attempt = 0; attempt < 2 && !all.current; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(100ms);
        all.current = openSession();
    }
    return all.current;
}

void attach(Session& s, Slot* slot)
{
    std::lock_guard<std::mutex> lock(s.process);
    s.ports.push_back(slot);
}

// Takes the slot from the process thread and, while the server lives,
// its port from the server; a given-up client's output port stays to be
// cleared.
void detach(Session& s, Slot& slot)
{
    CallLock calls(sessions().calls);
    const bool alive = s.alive.load();
    {
        std::lock_guard<std::mutex> lock(s.process);
        std::erase(s.ports, &slot);
        if (slot.port && !alive && !slot.input)
            s.leftOutputs.push_back(slot.port);
    }
    if (slot.port && alive)
        J().jack_port_unregister(s.client, slot.port);
    slot.port = nullptr;
}

// Our port under the wanted name, or a numbered variant when another
// client of this process holds that name already.
jack_port_t* registerPort(Session& s, const std::string& name, unsigned long flags)
{
    for (int n = 1; n <= 16; ++n) {
        const std::string candidate = n == 1 ? name : name + "-" + std::to_string(n);
        if (jack_port_t* port =
                J().jack_port_register(s.client, candidate.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0))
            return port;
        if (!answers(s))
            return nullptr;
    }
    return nullptr;
}

bool connectedWithin(jack_port_t* ours, const std::string& other, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (J().jack_port_connected_to(ours, other.c_str()))
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

// Connects our port with the other one and checks that the connection is
// there, trying a second time when it is not.
OSStatus connect(Session& s, jack_port_t* ours, const std::string& other, bool ourPortIsInput)
{
    const std::string ourName = J().jack_port_name(ours);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!J().jack_port_by_name(s.client, other.c_str()))
            return answers(s) ? statusUnknownEndpoint : statusNoServer;
        int refused = -1;
        if (!injectedFailure(InjectedFailure::Connect)) {
            refused = ourPortIsInput ? J().jack_connect(s.client, other.c_str(), ourName.c_str())
                                     : J().jack_connect(s.client, ourName.c_str(), other.c_str());
        }
        // A connection the server took shows in our view of the graph only
        // after its next cycle, which a busy machine can hold up for long.
        const bool taken = refused == 0 || refused == EEXIST;
        if (connectedWithin(ours, other, taken ? 2000ms : 50ms))
            return noErr;
    }
    return answers(s) ? statusDriverRefused : statusNoServer;
}

// What libjack's view of the graph, shared with the server, shows of our
// port's connection with the other one, with no request: statusDriverRefused
// when the other port is there but not connected.
OSStatus seenInGraph(Session& s, jack_port_t* ours, const std::string& other)
{
    if (!ours)
        return statusInvalidPort;
    if (!J().jack_port_by_name(s.client, other.c_str()))
        return statusUnknownEndpoint;
    return J().jack_port_connected_to(ours, other.c_str()) ? noErr : statusDriverRefused;
}

// noErr while our port is connected with the other one; when the other
// went and came back under its name, the connection is made again.
OSStatus reconnect(Session& s, jack_port_t* ours, const std::string& other, bool ourPortIsInput)
{
    CallLock lock(sessions().calls);
    if (!answers(s))
        return statusNoServer;
    const OSStatus seen = seenInGraph(s, ours, other);
    return seen == statusDriverRefused ? connect(s, ours, other, ourPortIsInput) : seen;
}

// The poll's look at an input's way: no request, so that an idle editor
// never waits on a server that has stopped. A server's end is told by its
// shutdown call; only a source that came back needs requests, to be
// connected again. `last` is given back while the clients are being tidied
// up after a server's end.
OSStatus watch(Session& s, jack_port_t* ours, const std::string& other, OSStatus last)
{
    std::unique_lock<std::recursive_mutex> calls(sessions().calls, std::try_to_lock);
    if (!s.alive.load())
        return statusNoServer;
    if (!calls.owns_lock())
        return last;
    const OSStatus seen = seenInGraph(s, ours, other);
    return seen == statusDriverRefused ? reconnect(s, ours, other, true) : seen;
}

// Registers the slot's port, shows it to the process thread and connects
// it with the other port.
OSStatus openSlot(Session& s, Slot& slot, const std::string& portName, const std::string& other)
{
    slot.port = registerPort(s, portName, slot.input ? JackPortIsInput : JackPortIsOutput);
    if (!slot.port)
        return answers(s) ? statusDriverRefused : statusNoServer;
    attach(s, &slot);
    return connect(s, slot.port, other, slot.input);
}

class Input : public InputLink {
public:
    Input(std::shared_ptr<Session> s, std::string source)
        : session(std::move(s)), source_(std::move(source))
    {
    }
    ~Input() override { detach(*session, slot); }

    OSStatus check() override { return last_ = watch(*session, slot.port, source_, last_); }

    std::shared_ptr<Session> session;
    Slot slot;

private:
    std::string source_;
    OSStatus last_ = noErr;
};

class Output : public OutputLink {
public:
    Output(std::shared_ptr<Session> s, std::string destination)
        : session(std::move(s)), destination_(std::move(destination))
    {
    }
    ~Output() override
    {
        drain();
        detach(*session, slot);
    }

    OSStatus check() override { return reconnect(*session, slot.port, destination_, false); }

    bool send(const uint8_t* data, size_t size) override
    {
        sent_.store(true);
        for (size_t at = 0; at < size;) {
            const auto length = static_cast<uint16_t>(std::min(size - at, kEventBytes));
            const auto end = std::chrono::steady_clock::now() + 2s;
            while (!slot.ring->write(data + at, length)) {
                if (!session->alive.load() || std::chrono::steady_clock::now() > end)
                    return false;
                std::this_thread::sleep_for(1ms);
            }
            at += length;
        }
        return true;
    }

    std::shared_ptr<Session> session;
    Slot slot;

private:
    // A send taken before the close still leaves: the port goes only once
    // the process thread has taken its bytes and one more cycle has run, so
    // that the cycle that carried them is over for every client.
    void drain()
    {
        if (!sent_.load())
            return;
        const auto end = std::chrono::steady_clock::now() + 2s;
        auto waitFor = [&](auto done) {
            while (!done() && session->alive.load() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(1ms);
        };
        waitFor([&] { return slot.ring->empty(); });
        const uint64_t taken = session->cycles.load(std::memory_order_acquire);
        waitFor([&] { return session->cycles.load(std::memory_order_acquire) >= taken + 2; });
    }

    std::string destination_;
    std::atomic<bool> sent_{false};
};

}  // namespace

void prepare()
{
    sessions();
    // A JACK server is only ever used, never started by us.
    setenv("JACK_NO_START_SERVER", "1", 1);
    // libjack prints every failed request; failures reach the callers as
    // statuses, and printing is only noise when no server runs.
    if (J().jack_set_error_function)
        J().jack_set_error_function(onError);
    if (J().jack_set_info_function)
        J().jack_set_info_function(quiet);
}

bool listPorts(Kind kind, std::vector<std::string>& names)
{
    CallLock lock(sessions().calls);
    const std::shared_ptr<Session> s = liveSession();
    if (!s)
        return false;
    const unsigned long flags = kind == Kind::Source ? JackPortIsOutput : JackPortIsInput;
    const char** ports = J().jack_get_ports(s->client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports)
        return true;
    for (const char** name = ports; *name; ++name) {
        // Our own ports are no devices.
        jack_port_t* port = J().jack_port_by_name(s->client, *name);
        if (port && J().jack_port_is_mine(s->client, port))
            continue;
        names.emplace_back(*name);
    }
    J().jack_free(ports);
    return true;
}

std::unique_ptr<InputLink> openInput(const std::string& source, const std::string& portName,
                                     const InputTarget& target, OSStatus& status)
{
    CallLock lock(sessions().calls);
    std::shared_ptr<Session> s = liveSession();
    status = statusNoServer;
    if (!s)
        return nullptr;
    auto link = std::make_unique<Input>(s, source);
    link->slot.target = target;
    link->slot.list.bytes().reserve(4096);
    status = openSlot(*s, link->slot, portName, source);
    return status == noErr ? std::move(link) : nullptr;
}

std::shared_ptr<OutputLink> openOutput(const std::string& destination, const std::string& portName,
                                       OSStatus& status)
{
    CallLock lock(sessions().calls);
    std::shared_ptr<Session> s = liveSession();
    status = statusNoServer;
    if (!s)
        return nullptr;
    auto link = std::make_shared<Output>(s, destination);
    link->slot.input = false;
    link->slot.ring = std::make_unique<EventRing>(kOutputRingBytes);
    status = openSlot(*s, link->slot, portName, destination);
    return status == noErr ? link : nullptr;
}

}  // namespace midiPlatform::detail::jack
