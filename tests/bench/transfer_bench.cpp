// How close whole transfers come to the pace the periodic task's schedule
// allows, and what the task costs while nothing happens. Needs a running
// JACK server; the simulated chain stands behind its own JACK ports. Build it
// in a Release tree:
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target zul_benchmarks && build-release/zul_benchmarks
//
// Reported per benchmark:
//   ticks_min    ticks from the command to the success text when every
//                answer is there by the next tick (the schedule's minimum)
//   wall_s       the same transfer run by the 100 ms timer, in seconds
//   ratio        wall_s / (ticks_min * 0.1 s); 1.05 or less is the target
//   cpu_pct_*    CPU time (getrusage) over 60 s idle, as a percentage of one
//                core: the main thread with the task ticking and its user
//                part; the main thread with an empty 100 ms timer instead,
//                and with no timer; the whole process; *_schedstat the
//                same main-thread figures as the scheduler counts them
//   main_thread_switches_per_s  how often the main thread was switched out
//                (each wake-up), with the task, the empty timer and none
//   BM_IdleTick  the task's own work in one idle tick

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/periodic_task.h"
#include "app/transfer_control.h"
#include "midi/CoreMIDImodule_3_21.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "ui/main_window/frmMain.h"
#include "support/modal_answer.h"
#include "support/zul_chain.h"
#include "support/zul_chain_jack.h"

#include <fstream>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QStandardPaths>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

namespace g = modMcuGlobals;
namespace pt = periodicTask;

namespace {

std::unique_ptr<zultest::ZulChain> chain;
std::unique_ptr<zultest::ZulChainJack> face;

void chooseChain(QWidget* modal)
{
    auto* setup = qobject_cast<frmMIDISetup*>(modal);
    if (!setup) {
        zultest::dismissModal(modal);
        return;
    }
    const QString in = QString::fromStdString(face->outPortName());
    const QString out = QString::fromStdString(face->inPortName());
    for (int i = 1; i < setup->ComboMidiIn()->count(); ++i)
        if (setup->ComboMidiIn()->itemText(i).endsWith(QStringLiteral(": ") + in))
            setup->ComboMidiIn()->setCurrentIndex(i);
    for (int i = 1; i < setup->ComboMidiOut()->count(); ++i)
        if (setup->ComboMidiOut()->itemText(i).endsWith(QStringLiteral(": ") + out))
            setup->ComboMidiOut()->setCurrentIndex(i);
    setup->CmdOk()->click();
}

// The schedule starts from the same counters in both runs.
void freshSchedule()
{
    g::state = g::Idle;
    pt::lastState = pt::wait_count = pt::retry_timer = pt::retry_count = pt::n = pt::o = 0;
}

bool successShown() { return g::state == g::SuccessShown; }

// Ticks by hand, each after everything sent has been answered.
int idealTicks(void (*start)())
{
    frmMain* main = frmMain::frmMain_();
    main->Timer1()->stop();
    freshSchedule();
    start();
    int ticks = 0;
    while (!successShown() && ticks < 5000) {
        main->Timer1_Action();
        ++ticks;
        while (CoreMIDImodule_3_21::pendingSendCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        face->waitForSent(std::chrono::milliseconds(200));
        // A few JACK periods for the answers to come back.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QCoreApplication::processEvents();
    }
    return ticks;
}

double timedSeconds(void (*start)())
{
    frmMain* main = frmMain::frmMain_();
    freshSchedule();
    QElapsedTimer clock;
    main->Timer1()->start();
    clock.start();
    start();
    // Looked at once a millisecond, between the timer's own events.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (successShown() || clock.elapsed() > 600000)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    main->Timer1()->stop();
    return seconds;
}

void startRead() { frmMain::frmMain_()->loadOrgan(); }
void startWrite() { g::writeChanges(); }

void report(benchmark::State& state, void (*start)())
{
    for (auto _ : state) {
        const int ticks = idealTicks(start);
        const double wall = timedSeconds(start);
        state.SetIterationTime(wall);
        state.counters["ticks_min"] = ticks;
        state.counters["wall_s"] = wall;
        state.counters["ratio"] = wall / (ticks * 0.1);
    }
}

void BM_FullRead5(benchmark::State& state) { report(state, startRead); }
void BM_FullWrite5(benchmark::State& state)
{
    g::heldKeyboards = 5;
    report(state, startWrite);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double userSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime);
}

// The thread's time on a CPU as the scheduler counts it, to the nanosecond
// (getrusage may scale it by sampled ticks).
double scheduledSeconds()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e9;
}

long wakeups(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

struct IdleCpu {
    double wall, thread, threadUser, process, threadWakeupsPerSecond, threadScheduled;
};

// 60 s of an idle editor after a transfer: only the main window shows, the
// MIDI set-up is in use, so every tick also polls the receive ring.
enum class Ticks { Task, EmptyTimer, None };

IdleCpu idleMinute(Ticks ticks)
{
    frmMain* main = frmMain::frmMain_();
    freshSchedule();
    frmStatus::hideStatus();
    QCoreApplication::processEvents();
    // The same 100 ms timer with nothing to do: what the event loop and the
    // platform cost for waking the thread ten times a second.
    QTimer empty;
    empty.setTimerType(Qt::PreciseTimer);
    QObject::connect(&empty, &QTimer::timeout, [] {});
    if (ticks == Ticks::Task)
        main->Timer1()->start();
    else if (ticks == Ticks::EmptyTimer)
        empty.start(100);
    const double thread0 = cpuSeconds(RUSAGE_THREAD);
    const double user0 = userSeconds(RUSAGE_THREAD);
    const double process0 = cpuSeconds(RUSAGE_SELF);
    const long wakeups0 = wakeups(RUSAGE_THREAD);
    const double scheduled0 = scheduledSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    main->Timer1()->stop();
    return {wall, 100.0 * (cpuSeconds(RUSAGE_THREAD) - thread0) / wall,
            100.0 * (userSeconds(RUSAGE_THREAD) - user0) / wall, 100.0 * (cpuSeconds(RUSAGE_SELF) - process0) / wall,
            static_cast<double>(wakeups(RUSAGE_THREAD) - wakeups0) / wall,
            100.0 * (scheduledSeconds() - scheduled0) / wall};
}

// The main thread's CPU while idle, with the task ticking and, for
// comparison, with the timer stopped; the difference is what the task costs.
// The process figure also holds the simulated chain's worker thread; its
// JACK client runs in a process of its own.
void BM_IdleTask60s(benchmark::State& state)
{
    for (auto _ : state) {
        const IdleCpu on = idleMinute(Ticks::Task);
        const IdleCpu empty = idleMinute(Ticks::EmptyTimer);
        const IdleCpu off = idleMinute(Ticks::None);
        state.SetIterationTime(on.wall);
        state.counters["cpu_pct_main_thread"] = on.thread;
        state.counters["cpu_pct_main_thread_user"] = on.threadUser;
        state.counters["cpu_pct_main_thread_empty_timer"] = empty.thread;
        state.counters["cpu_pct_main_thread_no_timer"] = off.thread;
        state.counters["cpu_pct_process"] = on.process;
        state.counters["cpu_pct_main_thread_schedstat"] = on.threadScheduled;
        state.counters["cpu_pct_main_thread_schedstat_empty_timer"] = empty.threadScheduled;
        state.counters["cpu_pct_main_thread_schedstat_no_timer"] = off.threadScheduled;
        state.counters["main_thread_switches_per_s"] = on.threadWakeupsPerSecond;
        state.counters["main_thread_switches_per_s_empty_timer"] = empty.threadWakeupsPerSecond;
        state.counters["main_thread_switches_per_s_no_timer"] = off.threadWakeupsPerSecond;
    }
}

// One idle tick on its own, for looking into what BM_IdleTask60s reports.
void BM_IdleTick(benchmark::State& state)
{
    frmMain* main = frmMain::frmMain_();
    main->Timer1()->stop();
    freshSchedule();
    for (auto _ : state)
        main->Timer1_Action();
}

BENCHMARK(BM_IdleTick);
BENCHMARK(BM_FullRead5)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FullWrite5)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTask60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (const auto server = zultest::jackServerState(); server != zultest::JackServer::Running) {
        std::cerr << "the JACK server: " << server << "; the benchmarks need it running\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);

    frmChoice::frmChoice_()->hide();
    frmMain* main = frmMain::frmMain_();
    main->Timer1()->stop();
    modSysex::init_TVQ();
    chain = std::make_unique<zultest::ZulChain>(5);
    face = std::make_unique<zultest::ZulChainJack>(*chain, "zulbench");
    {
        zultest::ModalAnswerer answerer(chooseChain);
        main->midiSetup();
    }
    // Taken into use, as the first message after a set-up does.
    g::midiSetup = true;
    if (!g::validMidiSetup()) {
        std::fprintf(stderr, "the simulated chain could not be opened\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frmMIDISetup::frmMIDISetup_()->midiActive)
        frmMIDISetup::frmMIDISetup_()->CloseDevices();
    face.reset();
    return 0;
}
