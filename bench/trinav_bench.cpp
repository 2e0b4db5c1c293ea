// One update of a navigating unit (flying, with wind, drift and the correction check),
// measured against its baseline in the same run: the SimState read that every such
// update starts with.
#include <benchmark/benchmark.h>

#include "ins_scenario.h"
#include "trinav/sim_state.h"

namespace {

using trinavtest::Scenario;

// Unit 1 navigating in flight, with no failure scheduled.
void prepare(Scenario& s) {
    s.bringToNav({1});
    s.host.flying(450);
    s.host.set(trinav::token::WindSpeed, 40);
    s.host.set(trinav::token::WindDirection, 300);
    trinav::InsUnit& u = s.unit(1);
    u.shutdownFailureTime = u.headingFailureTime = u.positionFailureTime = 0;
    s.seconds(3);
}

void BM_ReadSimState(benchmark::State& state) {
    Scenario s;
    prepare(s);
    for (auto _ : state) {
        trinav::readSimState(*s.sys, s.unit(1));
        benchmark::DoNotOptimize(s.unit(1).sim);
    }
}
BENCHMARK(BM_ReadSimState);

void BM_UnitUpdateInNav(benchmark::State& state) {
    Scenario s;
    prepare(s);
    trinav::InsUnit& u = s.unit(1);
    double seconds = s.simSeconds;
    for (auto _ : state) {
        // A new sim second every update, so that every timed step has work to do.
        seconds += 1;
        s.host.set(trinav::token::SimSeconds, seconds);
        trinav::updateUnit(*s.sys, u);
        benchmark::DoNotOptimize(u.indicatedPosition);
    }
    state.counters["mode"] = u.mode;
}
BENCHMARK(BM_UnitUpdateInNav);

}  // namespace

BENCHMARK_MAIN();
