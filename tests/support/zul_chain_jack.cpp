/*
 * Runs the simulated chain's JACK client in a child process and a private jackd for tests, talking
 * to the child through two pipes in the frames of zul_chain_pipe.h. The constructor spawns the
 * child and waits for its Name frame before it starts the worker thread. The worker writes queued
 * Event frames to the child's stdin and reads Event, Sent and Gone frames back, feeding arrived
 * bytes to the chain under chainMutex_ and queuing the chain's answers the same way. mutex_ guards
 * the received bytes, the outgoing frames and the queued and sent counts, and changed_ wakes tests
 * waiting on them. The destructor stops the worker through the wake pipe before it reaps the
 * child.
 */
#include "zul_chain_jack.h"

#include "zul_chain_pipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zultest {

namespace {

namespace wire = chainpipe;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs a program, its stdin `in` (or this process's), its stdout `out` (or
// nothing) and its errors shown or discarded; its pid, or -1.
pid_t spawn(const std::vector<std::string>& args, int in = -1, int out = -1,
            bool showErrors = false)
{
    // posix_spawnp takes a null-terminated char* array; the pointers come from args, which
    // outlives the call.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&files, in, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&files, out, 1);
    else
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (!showErrors)
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH for a bare name such as jackd; any non-zero result leaves pid at
    // -1.
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    // Retried on EINTR; the raw status is returned for WIFEXITED and the like, or -1 on any other
    // error.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// Reads fd into buffer until done(), its end or the deadline; done() then.
template <typename Done>
bool readUntil(int fd, std::string& buffer, Clock::time_point deadline, Done done)
{
    while (!done()) {
        // Rounded up, so 0.4 ms left polls for 1 ms instead of spinning on a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        // At end of stream the answer is whether what was read already satisfies done().
        if (ready > 0 && !wire::readSome(fd, buffer))
            return done();
    }
    return true;
}

// A pair of pipe ends that no other child inherits.
bool makePipe(int (&ends)[2], int flags = 0)
{
    // dup2 in spawn() clears close-on-exec on the child's fd 0 or 1, so only the end handed over
    // survives exec.
    return pipe2(ends, O_CLOEXEC | flags) == 0;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

std::string besideThisProgram(const char* name)
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink does not terminate the path, so n bounds it; on failure self is empty, rfind gives
    // npos, npos + 1 is 0, and the bare name is returned for a PATH search.
    const std::string self(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + name;
}

// How long the child may take to open its client on a busy machine, and to
// close it again once told to end; both only so that a test fails instead
// of hanging.
constexpr auto kOpening = 60s;
constexpr auto kClosing = 15s;

}  // namespace

PrivateJackServer::PrivateJackServer()
{
    const char* suite = std::getenv("JACK_DEFAULT_SERVER");
    // JACK_DEFAULT_SERVER=zultests gives "zultests-kill"; unset or empty gives "zul-kill".
    name_ = std::string(suite && *suite ? suite : "zul") + "-kill";
}

PrivateJackServer::~PrivateJackServer()
{
    // Only when kill() ran and no start() has followed.
    if (pid_ < 0 && killed_)
        start();
    end(SIGTERM);
}

bool PrivateJackServer::start()
{
    // A running server is left as it is.
    if (pid_ > 0)
        return false;
    // -S runs it synchronously and the dummy driver needs no audio device.
    pid_ = spawn({"jackd", "-n", name_, "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p",
                  "256"});
    if (pid_ < 0)
        return false;
    // jack_wait exits with 0 once the server answers, waiting up to 15 s; otherwise the started
    // jackd is terminated again.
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
    // killed_ is set only when there was a server to kill.
    if (pid_ > 0)
        killed_ = true;
    end(SIGKILL);
}

namespace {

// Whether every thread of the process has stopped (or it has gone).
bool allThreadsStopped(pid_t pid)
{
    // One directory per thread; a process already reaped gives an iterator with an error and no
    // entries, so the answer is true.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name's closing parenthesis.
        const std::size_t at = line.rfind(')');
        if (at != std::string::npos && at + 2 < line.size() && line[at + 2] != 'T' &&
            line[at + 2] != 't')
            return false;
    }
    return true;
}

}  // namespace

bool PrivateJackServer::pause()
{
    if (pid_ <= 0 || paused_ || ::kill(pid_, SIGSTOP) != 0)
        return false;
    // Set before the wait, so after a time-out resume() and end() still send SIGCONT.
    paused_ = true;
    const auto end = Clock::now() + 15s;
    while (!allThreadsStopped(pid_)) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void PrivateJackServer::resume()
{
    if (pid_ > 0 && paused_)
        ::kill(pid_, SIGCONT);
    paused_ = false;
}

void PrivateJackServer::end(int signal)
{
    if (pid_ <= 0)
        return;
    // A stopped process acts on SIGTERM only once continued.
    resume();
    ::kill(pid_, signal);
    // Reaped here, so no zombie is left and the pid is not mistaken for another process later.
    waitFor(pid_);
    pid_ = -1;
}


namespace {

JackServer askJackWait()
{
    int out[2];
    if (!makePipe(out))
        return JackServer::CouldNotAsk;
    const pid_t pid = spawn({"jack_wait", "-c"}, -1, out[1]);
    // The parent's write end is closed so that reading sees the end once jack_wait exits.
    closeFd(out[1]);
    std::string said;
    const auto line = [&] { return said.find('\n') != std::string::npos; };
    const bool answered = pid > 0 && readUntil(out[0], said, Clock::now() + 30s, line);
    closeFd(out[0]);
    // Killed so that waitFor cannot hang; the run then counts as failed.
    if (pid > 0 && !answered)
        ::kill(pid, SIGKILL);
    const int status = pid > 0 ? waitFor(pid) : -1;
    // Its answer counts only from a run that ended well.
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return JackServer::CouldNotAsk;
    // rfind at 0 is a prefix test; "not running\n" does not start with "running", so the order of
    // these checks does not matter.
    if (said.rfind("running\n", 0) == 0)
        return JackServer::Running;
    if (said.rfind("not running\n", 0) == 0)
        return JackServer::NotRunning;
    return JackServer::CouldNotAsk;
}

}  // namespace

JackServer jackServerState()
{
    JackServer state = askJackWait();
    // NotRunning is asked again as well as CouldNotAsk, 50 ms later.
    if (state != JackServer::Running) {
        std::this_thread::sleep_for(50ms);
        state = askJackWait();
    }
    return state;
}

std::ostream& operator<<(std::ostream& os, JackServer state)
{
    switch (state) {
    case JackServer::Running:
        return os << "running";
    case JackServer::NotRunning:
        return os << "not running";
    case JackServer::CouldNotAsk:
        return os << "could not ask jack_wait";
    }
    // Reached only for a value outside the enumerators.
    return os;
}

ZulChainJack::ZulChainJack(ZulChain& chain, const std::string& clientName) : chain_(chain)
{
    // Without both a wake pipe and a named client no worker runs and isOpen() stays false.
    if (makePipe(wake_, O_NONBLOCK) && start(clientName))
        worker_ = std::thread([this] { work(); });
}

bool ZulChainJack::start(const std::string& clientName)
{
    int in[2], out[2];
    if (!makePipe(in))
        return false;
    if (!makePipe(out)) {
        closeFd(in[0]);
        closeFd(in[1]);
        return false;
    }
    // The child's errors are shown in the test's output.
    pid_ = spawn({besideThisProgram("zul_chain_client"), clientName}, in[0], out[1], true);
    // The parent keeps only its own ends, so closing toChild_ gives the child end of input and the
    // child's exit gives end of output here.
    closeFd(in[0]);
    closeFd(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (pid_ < 0)
        return false;
    // The worker never waits on a child that stopped reading.
    fcntl(toChild_, F_SETFL, O_NONBLOCK);
    // Its name comes first; a child that could not open its client ends.
    readUntil(fromChild_, fromChildBuffer_, Clock::now() + kOpening, [this] {
        // Frames after the name in the same read, such as early events, are handled here before
        // the worker exists; an incomplete frame stays in fromChildBuffer_ for the worker.
        wire::takeFrames(fromChildBuffer_, [this](wire::Kind kind, std::string_view payload) {
            take(kind, payload);
        });
        return open_;
    });
    return open_;
}

ZulChainJack::~ZulChainJack()
{
    // The worker's poll waits without limit, so the wake pipe is what lets it see running_ fall.
    running_.store(false);
    wake();
    if (worker_.joinable())
        worker_.join();
    // After the join, so the worker no longer touches the pipes reap() closes.
    reap();
    closeFd(wake_[0]);
    closeFd(wake_[1]);
}

void ZulChainJack::reap()
{
    closeFd(toChild_);  // its stdin ends, and with it the child
    if (pid_ > 0) {
        // A child whose server is gone has nothing left to close.
        bool killed = serverGone_.load() || !open_;
        if (killed)
            ::kill(pid_, SIGKILL);
        const auto deadline = Clock::now() + kClosing;
        int status = 0;
        // WNOHANG lets the loop keep the kClosing deadline.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "the simulated chain's JACK client did not end when told to";
                ::kill(pid_, SIGKILL);
                status = waitFor(pid_);
                killed = true;
                break;
            }
            // Its last words are read and dropped, so that it never waits to
            // say them; once they have ended, this is a pause.
            pollfd p{fromChild_, POLLIN, 0};
            std::string dropped;
            // Once fromChild_ is closed, poll skips the negative fd and simply waits 10 ms.
            if (poll(&p, 1, 10) > 0 && !wire::readSome(fromChild_, dropped))
                closeFd(fromChild_);
        }
        // A sanitizer's finding in it would otherwise pass unseen.
        if (!killed && open_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ADD_FAILURE() << "the simulated chain's JACK client ended with "
                          << (WIFEXITED(status) ? "exit code " : "signal ")
                          << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        pid_ = -1;
    }
    closeFd(fromChild_);
}

void ZulChainJack::wake()
{
    if (wake_[1] >= 0) {
        const char c = 0;
        // With the pipe full the write fails, but the bytes already in it wake the poll.
        [[maybe_unused]] const ssize_t n = write(wake_[1], &c, 1);  // a full pipe wakes as well
    }
}

void ZulChainJack::work()
{
    // A child that has ended makes a write fail, instead of ending this process.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    // Blocked for this thread only; a failed write then leaves SIGPIPE pending, which sigtimedwait
    // with a zero wait takes away.
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    const timespec noWait{0, 0};

    std::string out;  // taken from outFrames_, not yet written
    bool reading = true;
    while (running_.load()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Taken under mutex_ and written without it, so queueOut() never waits on the pipe; a
            // partial write keeps the rest in out.
            out += outFrames_;
            outFrames_.clear();
        }
        if (toChild_ < 0) {
            // With the child's stdin closed, queued frames are dropped.
            out.clear();
        } else if (!out.empty()) {
            const ssize_t n = write(toChild_, out.data(), out.size());
            if (n > 0) {
                out.erase(0, static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // The child has ended: nothing more leaves on "out".
                sigtimedwait(&brokenPipe, nullptr, &noWait);
                closeFd(toChild_);
            }
        }
        // poll ignores negative fds: the child's output is left out after its end, its input
        // watched only while bytes wait.
        pollfd fds[3] = {{wake_[0], POLLIN, 0},
                         {reading ? fromChild_ : -1, POLLIN, 0},
                         {out.empty() ? -1 : toChild_, POLLOUT, 0}};
        if (poll(fds, 3, -1) <= 0)
            continue;
        if (fds[0].revents) {
            char drained[64];
            // Drained until the non-blocking read finds nothing.
            while (read(wake_[0], drained, sizeof(drained)) > 0) {
            }
        }
        if (fds[1].revents) {
            // False at the end of the child's output, after which that fd is no longer polled.
            reading = wire::readSome(fromChild_, fromChildBuffer_);
            wire::takeFrames(fromChildBuffer_, [this](wire::Kind kind, std::string_view payload) {
                take(kind, payload);
            });
            // Otherwise only a test's waits would show it, as time-outs.
            if (!reading && !serverGone_.load())
                std::fprintf(stderr, "The simulated chain's JACK client ended early.\n");
        }
    }
}

void ZulChainJack::take(char kind, std::string_view payload)
{
    switch (kind) {
    case wire::Name:
        clientName_ = payload;
        open_ = true;
        break;
    case wire::Event:
        arrived(std::string(payload));
        break;
    case wire::Sent: {
        std::lock_guard<std::mutex> lock(mutex_);
        // One Sent frame per event that left "out", matched against queuedOut_.
        ++sentOut_;
        changed_.notify_all();
        break;
    }
    case wire::Gone:
        serverGone_.store(true);
        break;
    }
}

void ZulChainJack::arrived(const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded even while the chain is not answering.
        received_ += bytes;
        changed_.notify_all();
    }
    if (!answering_.load())
        return;
    std::vector<std::string> answers;
    {
        // Fed under chainMutex_, so withChain() only runs between whole events; messages split
        // across events are joined by the chain itself.
        std::lock_guard<std::mutex> lock(chainMutex_);
        chain_.feed(bytes);
        answers = chain_.takeMessages();
    }
    for (const std::string& a : answers)
        queueOut(a);
}

void ZulChainJack::queueOut(const std::string& bytes)
{
    // Empty bytes are neither framed nor counted in queuedOut_.
    if (bytes.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outFrames_ += wire::frame(wire::Event, bytes);
        ++queuedOut_;
    }
    wake();
}

std::string ZulChainJack::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool ZulChainJack::waitForReceived(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
}

void ZulChainJack::sendRaw(const std::string& bytes)
{
    queueOut(bytes);
}

bool ZulChainJack::waitForSent(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // With 3 events queued and 2 Sent frames it waits; the third Sent makes sentOut_ 3 and ends
    // the wait.
    return changed_.wait_for(lock, timeout, [&] { return sentOut_ >= queuedOut_; });
}

void ZulChainJack::withChain(const std::function<void(ZulChain&)>& f)
{
    std::lock_guard<std::mutex> lock(chainMutex_);
    f(chain_);
}

}  // namespace zultest
