// The virtual clock's hand-over of the turn between threads: two simulated hours of the
// triple INS pattern (a worker updating three units under their locks, a panel thread at
// 18 frames per second reading them), against the same sleeps and locks taken by a single
// participant, and against the bare cost of a thread switch, in the same run. Reads and
// writes only the platform clock and threads; the counters give simulated seconds per
// machine second, the heap allocations per sleep once the run has settled, and a hash of
// the run's event order (equal hashes, equal runs).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "platform/baton.h"
#include "platform/clock.h"
#include "platform/threads.h"

extern "C" void* __libc_malloc(std::size_t);

namespace {
std::atomic<long> g_allocations{0};
}

// Every operator new of the process reaches malloc.
extern "C" void* malloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kRunNs = 2LL * 3600 * 1'000'000'000;  // two simulated hours
constexpr std::int64_t kFrameNs = 1'000'000'000LL / 18;        // the host's frame pacing
constexpr std::uint32_t kUpdatePeriodMs = 80;                 // the worker's sleep before each unit
constexpr int kSettleFrames = 18;                             // allocations count from here on

// Three units, each behind its own lock as in the triple INS. The run's log is a hash of
// who ran when; it needs no lock because exactly one participant runs at a time.
struct Units {
    plat::Mutex lock[3];
    double value[3] = {1.0, 2.0, 3.0};
    std::uint64_t hash = 1469598103934665603ull;
    long frames = 0, updates = 0, lockedSleeps = 0, sleeps = 0;
    long allocationsAtSettle = 0;

    void note(std::uint64_t who) {
        const std::uint64_t word = (static_cast<std::uint64_t>(plat::clock().tickMs()) << 8) | who;
        hash = (hash ^ word) * 1099511628211ull;
    }
};

void sleepMs(Units& u, std::uint32_t ms) {
    ++u.sleeps;
    plat::clock().sleepMs(ms);
}

// One unit update: all three locks in order, a little work, and now and then a short
// sleep with the locks held (the random source of a unit does that).
void updateUnit(Units& u, int unit, std::minstd_rand& random) {
    for (plat::Mutex& m : u.lock) m.lock();
    u.value[unit] = std::fma(u.value[unit], 0.999, 0.5);
    u.note(static_cast<std::uint64_t>(unit));
    ++u.updates;
    if (random() % 8 == 0) {
        ++u.lockedSleeps;
        sleepMs(u, static_cast<std::uint32_t>(random() % 100));
    }
    for (int i = 2; i >= 0; --i) u.lock[i].unlock();
}

// One panel frame: a short read under one unit's lock.
void panelFrame(Units& u) {
    plat::Mutex& m = u.lock[u.frames % 3];
    m.lock();
    benchmark::DoNotOptimize(u.value[u.frames % 3]);
    u.note(7);
    m.unlock();
    if (++u.frames == kSettleFrames) u.allocationsAtSettle = g_allocations.load();
}

// The frame wait, paced by deadlines as the host paces it.
void frameSleep(Units& u, plat::VirtualClock& clock) {
    ++u.sleeps;
    const std::int64_t deadline = u.frames * kFrameNs;
    const std::int64_t now = clock.elapsedNs();
    if (deadline > now) clock.sleepNs(deadline - now);
}

// Sums over the benchmark's iterations, reported once at the end.
struct Totals {
    double simulatedSeconds = 0;
    double sleeps = 0, allocations = 0, frames = 0, updates = 0, lockedSleeps = 0;
    std::uint64_t hash = 0;

    void add(const Units& u, plat::VirtualClock& clock) {
        simulatedSeconds += static_cast<double>(clock.elapsedNs()) / 1e9;
        sleeps += static_cast<double>(u.sleeps);
        allocations += static_cast<double>(g_allocations.load() - u.allocationsAtSettle);
        frames += static_cast<double>(u.frames);
        updates += static_cast<double>(u.updates);
        lockedSleeps += static_cast<double>(u.lockedSleeps);
        hash = u.hash;  // the same in every iteration of a deterministic run
    }

    void report(benchmark::State& state) const {
        using benchmark::Counter;
        state.counters["sim_s_per_s"] = Counter(simulatedSeconds, Counter::kIsRate);
        state.counters["allocs_per_sleep"] = Counter(sleeps > 0 ? allocations / sleeps : 0);
        state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
        state.counters["updates"] = Counter(updates, Counter::kAvgIterations);
        state.counters["locked_sleeps"] = Counter(lockedSleeps, Counter::kAvgIterations);
        state.counters["run_hash"] = Counter(static_cast<double>(hash % 10000));
    }
};

// The worker thread and the panel thread, as in a scripted run with the INS in NAV.
void ThreadedWorkerAndPanel(benchmark::State& state) {
    Totals totals;
    for (auto _ : state) {
        plat::VirtualClock& clock = plat::useVirtualClock();
        Units u;
        std::atomic<bool> stop{false};
        std::optional<plat::Thread> worker = plat::startThread([&] {
            std::minstd_rand random(12345);
            while (!stop.load(std::memory_order_relaxed))
                for (int unit = 0; unit < 3; ++unit) {
                    sleepMs(u, kUpdatePeriodMs);
                    updateUnit(u, unit, random);
                }
        });
        if (!worker) {
            state.SkipWithError("cannot start the worker thread");
            break;
        }
        while (clock.elapsedNs() < kRunNs) {
            panelFrame(u);
            frameSleep(u, clock);
        }
        stop = true;
        worker->join();
        totals.add(u, clock);
        plat::useRealClock();
    }
    totals.report(state);
}
BENCHMARK(ThreadedWorkerAndPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same frames, updates and sleeps in one participant, in deadline order.
void SingleParticipant(benchmark::State& state) {
    Totals totals;
    for (auto _ : state) {
        plat::VirtualClock& clock = plat::useVirtualClock();
        Units u;
        std::minstd_rand random(12345);
        int unit = 0;
        std::int64_t nextUpdate = kUpdatePeriodMs * kNsPerMs;
        while (clock.elapsedNs() < kRunNs) {
            if (nextUpdate < (u.frames + 1) * kFrameNs) {
                clock.sleepNs(nextUpdate - clock.elapsedNs());
                ++u.sleeps;
                updateUnit(u, unit, random);
                unit = (unit + 1) % 3;
                nextUpdate = clock.elapsedNs() + kUpdatePeriodMs * kNsPerMs;
            } else {
                panelFrame(u);
                frameSleep(u, clock);
            }
        }
        totals.add(u, clock);
        plat::useRealClock();
    }
    totals.report(state);
}
BENCHMARK(SingleParticipant)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under the threaded run: two threads on one CPU doing nothing but hand a baton
// to each other, as many times as that run hands the turn over (182 000 times: there and
// back for each worker sleep). Its sim_s_per_s is the most that any hand-over by thread
// switches can reach on this machine.
void ThreadSwitchFloor(benchmark::State& state) {
    constexpr long kHandOvers = 182'000;
    cpu_set_t own, one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    const bool pinned = cpu >= 0 && sched_getaffinity(0, sizeof own, &own) == 0;
    if (pinned) {
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);  // the partner inherits it
    }
    double seconds = 0;
    for (auto _ : state) {
        plat::detail::Baton toPartner, back;
        std::thread partner([&] {
            for (long i = 0; i < kHandOvers / 2; ++i) {
                toPartner.wait();
                back.pass();
            }
        });
        for (long i = 0; i < kHandOvers / 2; ++i) {
            toPartner.pass();
            back.wait();
        }
        partner.join();
        seconds += static_cast<double>(kRunNs) / 1e9;
    }
    if (pinned) sched_setaffinity(0, sizeof own, &own);
    state.counters["sim_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(ThreadSwitchFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
