#include "zul_chain_jack.h"

#include <jack/midiport.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zultest {

namespace {

constexpr std::size_t kRingBytes = 1 << 16;

// Takes one length-prefixed event, when a whole one is there.
bool takeEvent(jack_ringbuffer_t* rb, std::string& bytes)
{
    if (jack_ringbuffer_read_space(rb) < sizeof(std::uint32_t))
        return false;
    std::uint32_t length = 0;
    jack_ringbuffer_peek(rb, reinterpret_cast<char*>(&length), sizeof(length));
    if (jack_ringbuffer_read_space(rb) < sizeof(length) + length)
        return false;
    jack_ringbuffer_read_advance(rb, sizeof(length));
    bytes.resize(length);
    if (length > 0)
        jack_ringbuffer_read(rb, bytes.data(), length);
    return true;
}

// Runs a program with its output discarded; its pid, or -1.
pid_t spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

}  // namespace

PrivateJackServer::PrivateJackServer()
{
    const char* suite = std::getenv("JACK_DEFAULT_SERVER");
    name_ = std::string(suite && *suite ? suite : "zul") + "-kill";
}

PrivateJackServer::~PrivateJackServer()
{
    if (pid_ < 0 && killed_)
        start();
    end(SIGTERM);
}

bool PrivateJackServer::start()
{
    if (pid_ > 0)
        return false;
    pid_ = spawn({"jackd", "-n", name_, "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p",
                  "256"});
    if (pid_ < 0)
        return false;
    const pid_t waiter = spawn({"jack_wait", "-s", name_, "-w", "-t", "15"});
    if (waiter > 0 && waitFor(waiter) == 0) {
        killed_ = false;
        return true;
    }
    end(SIGTERM);
    return false;
}

void PrivateJackServer::kill()
{
    if (pid_ > 0)
        killed_ = true;
    end(SIGKILL);
}

void PrivateJackServer::end(int signal)
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    waitFor(pid_);
    pid_ = -1;
}

bool jackServerRunning()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        jack_status_t status{};
        if (jack_client_t* c = jack_client_open("zulprobe", JackNoStartServer, &status)) {
            jack_client_close(c);
            return true;
        }
    }
    return false;
}

ZulChainJack::ZulChainJack(ZulChain& chain, const std::string& clientName)
    : chain_(chain), shared_(new Shared)
{
    shared_->fromJack = jack_ringbuffer_create(kRingBytes);
    shared_->toJack = jack_ringbuffer_create(kRingBytes);
    if (!shared_->fromJack || !shared_->toJack)
        return;
    // Tried twice: while other servers start and stop on the machine, an
    // opening may fail for a moment.
    for (int attempt = 0; attempt < 2 && !client_; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        open(clientName);
    }
    if (client_)
        worker_ = std::thread([this] { work(); });
}

void ZulChainJack::open(const std::string& clientName)
{
    jack_status_t status{};
    client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (!client_)
        return;
    clientName_ = jack_get_client_name(client_);
    jack_on_shutdown(client_, &ZulChainJack::shutdown, shared_);
    shared_->in = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    shared_->out = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!shared_->in || !shared_->out ||
        jack_set_process_callback(client_, &ZulChainJack::process, shared_) != 0 ||
        jack_activate(client_) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

ZulChainJack::~ZulChainJack()
{
    running_.store(false);
    if (worker_.joinable())
        worker_.join();
    // A client of a server that has gone is never called again.
    if (client_ && shared_->serverGone.load()) {
        static auto* parked = new std::vector<Shared*>;
        parked->push_back(shared_);
        return;
    }
    if (client_) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    if (shared_->fromJack)
        jack_ringbuffer_free(shared_->fromJack);
    if (shared_->toJack)
        jack_ringbuffer_free(shared_->toJack);
    delete shared_;
}

void ZulChainJack::shutdown(void* shared)
{
    static_cast<Shared*>(shared)->serverGone.store(true);
}

int ZulChainJack::process(jack_nframes_t frames, void* arg)
{
    auto* self = static_cast<Shared*>(arg);
    void* inBuffer = jack_port_get_buffer(self->in, frames);
    const std::uint32_t count = jack_midi_get_event_count(inBuffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, inBuffer, i) != 0)
            continue;
        const auto length = static_cast<std::uint32_t>(event.size);
        if (jack_ringbuffer_write_space(self->fromJack) < sizeof(length) + length)
            continue;
        jack_ringbuffer_write(self->fromJack, reinterpret_cast<const char*>(&length), sizeof(length));
        jack_ringbuffer_write(self->fromJack, reinterpret_cast<const char*>(event.buffer), length);
    }

    void* outBuffer = jack_port_get_buffer(self->out, frames);
    jack_midi_clear_buffer(outBuffer);
    for (;;) {
        if (jack_ringbuffer_read_space(self->toJack) < sizeof(std::uint32_t))
            break;
        std::uint32_t length = 0;
        jack_ringbuffer_peek(self->toJack, reinterpret_cast<char*>(&length), sizeof(length));
        if (jack_ringbuffer_read_space(self->toJack) < sizeof(length) + length)
            break;
        // What does not fit into this cycle waits for the next.
        jack_midi_data_t* data = jack_midi_event_reserve(outBuffer, 0, length);
        if (!data)
            break;
        jack_ringbuffer_read_advance(self->toJack, sizeof(length));
        jack_ringbuffer_read(self->toJack, reinterpret_cast<char*>(data), length);
        self->sentOut.fetch_add(1);
    }
    return 0;
}

void ZulChainJack::work()
{
    std::string bytes;
    while (running_.load()) {
        bool any = false;
        while (takeEvent(shared_->fromJack, bytes)) {
            any = true;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_ += bytes;
            }
            arrived_.notify_all();
            if (!answering_.load())
                continue;
            std::vector<std::string> answers;
            {
                std::lock_guard<std::mutex> lock(chainMutex_);
                chain_.feed(bytes);
                answers = chain_.takeMessages();
            }
            for (const std::string& a : answers)
                queueOut(a);
        }
        if (!any)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ZulChainJack::queueOut(const std::string& bytes)
{
    if (bytes.empty())
        return;
    std::lock_guard<std::mutex> lock(toJackWriter_);
    const auto length = static_cast<std::uint32_t>(bytes.size());
    while (jack_ringbuffer_write_space(shared_->toJack) < sizeof(length) + length)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queuedOut_.fetch_add(1);
    jack_ringbuffer_write(shared_->toJack, reinterpret_cast<const char*>(&length), sizeof(length));
    jack_ringbuffer_write(shared_->toJack, bytes.data(), length);
}

std::string ZulChainJack::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool ZulChainJack::waitForReceived(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
}

void ZulChainJack::sendRaw(const std::string& bytes)
{
    queueOut(bytes);
}

bool ZulChainJack::waitForSent(std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (shared_->sentOut.load() < queuedOut_.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ZulChainJack::withChain(const std::function<void(ZulChain&)>& f)
{
    std::lock_guard<std::mutex> lock(chainMutex_);
    f(chain_);
}

}  // namespace zultest
