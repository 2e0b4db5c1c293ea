// Two simulated hours of the triple INS with its worker thread on the virtual clock: three
// units navigating in flight while the panel thread runs host frames (18 per second) and
// reads a unit for display each frame, as panelhost does in a scripted run. The figure is
// simulated seconds per machine second; the baseline in the same run is the same two hours
// of unit updates driven on one thread (no hand-over at all).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "ins_scenario.h"
#include "platform/clock.h"
#include "trinav/unit/worker.h"

namespace {

using trinavtest::Scenario;
constexpr double SimulatedSeconds = 7200.0;
constexpr std::int64_t FrameNs = 1'000'000'000 / 18;

void prepare(Scenario& s) {
    s.bringToNav({1, 2, 3});
    s.host.flying(450);
    for (int n = 1; n <= 3; ++n) {
        auto& f = s.unit(n).failures;
        f.shutdownFailureTime = f.headingFailureTime = f.positionFailureTime = 0;
    }
}

void reportSpeed(benchmark::State& state, double machineSeconds) {
    state.counters["sim_x"] = machineSeconds > 0 ? SimulatedSeconds / machineSeconds : 0.0;
}

// The worker thread and the panel thread taking turns on the virtual clock.
void BM_ThreeUnitsInNavWithWorker(benchmark::State& state) {
    double machine = 0;
    for (auto _ : state) {
        Scenario s;
        prepare(s);
        s.host.followVirtualClock(true);
        auto* clock = plat::virtualClock();
        const auto start = std::chrono::steady_clock::now();
        trinav::startWorkerThread(*s.sys, s.host, trinav::AfterInput{.startThread = true});
        const std::int64_t end = clock->elapsedNs() + static_cast<std::int64_t>(SimulatedSeconds * 1e9);
        double shown = 0;
        while (clock->elapsedNs() < end) {
            clock->sleepNs(FrameNs);
            shown += trinav::readUnit(*s.sys, 1, 0.0, [](const trinav::InsUnit& u) {
                return u.positions.indicatedPosition.latitude;
            });
        }
        s.sys->workerRunning.store(0);
        if (s.sys->worker.joinable()) s.sys->worker.join();
        machine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(shown);
        state.counters["mode"] = s.unit(3).mode;
    }
    reportSpeed(state, machine / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThreeUnitsInNavWithWorker)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same updates, one unit per 80 ms in turn, on the calling thread alone.
void BM_ThreeUnitsInNavOneThread(benchmark::State& state) {
    double machine = 0;
    for (auto _ : state) {
        Scenario s;
        prepare(s);
        s.host.followVirtualClock(true);
        const auto start = std::chrono::steady_clock::now();
        const int passes = static_cast<int>(SimulatedSeconds / 0.24);
        for (int i = 0; i < passes; ++i) trinav::workerPass(*s.sys, s.host);
        machine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportSpeed(state, machine / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThreeUnitsInNavOneThread)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
