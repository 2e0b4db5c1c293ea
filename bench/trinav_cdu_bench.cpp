// One refresh of a unit's CDU displays when nothing it shows has changed, against one in
// which every value shown has changed, in the same run, on every data-selector row. The
// unchanged refresh skips the formatting and must cost at most a fifth of the changed one.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/frame_report.h"
#include "trinav/cdu/cdu_display.h"

namespace {

trinav::InsUnit navigatingUnit() {
    trinav::InsUnit u;
    u.unitNumber = 1;
    u.mode = trinav::ModeNav;
    u.selector.modeKnob = trinav::ModeNav;
    u.power.powerState = trinav::PowerOn;
    u.power.powered = u.power.computing = 1;
    u.alignment.alignmentComplete = 1;
    u.nav.groundSpeed = 450.0;
    u.sim.groundSpeed = 450.0;
    u.sim.trueAirspeed = 470.0;
    u.steering.legActive = 1;
    u.steering.waypointValid[1] = 1;
    u.steering.waypoints[1] = {51.0, 9.0};
    u.positions.indicatedPosition = {50.0, 8.0};
    return u;
}

// Every value a row shows moves a little.
void move(trinav::InsUnit& u, double step) {
    u.nav.track = 90.0 + step;
    u.sim.heading = 91.0 + step;
    u.nav.groundSpeed = 450.0 + step;
    u.nav.driftAngle = 2.0 + step;
    u.history.longitudinalAcceleration = 10.0 + step;
    u.steering.crossTrack = 1.0 + step;
    u.steering.trackAngleError = 3.0 + step;
    u.steering.desiredTrack = 88.0 + step;
    u.steering.distanceToWaypoint = 60.0 + step;
    u.steering.timeToGo = 8.0 + step;
    u.positions.indicatedPosition.latitude = 50.0 + step / 60.0;
    u.positions.indicatedPosition.longitude = 8.0 + step / 60.0;
    u.sim.windDirection = 300.0 + step;
    u.sim.windSpeed = 40.0 + step;
    u.nav.headwindComponent = 20.0 + step;
}

void refreshes(benchmark::State& state, bool changing) {
    trinav::InsUnit u = navigatingUnit();
    move(u, 0.0);
    const std::int32_t selector = static_cast<std::int32_t>(state.range(0));
    u.cdu.controls.dataSelector = selector;
    trinav::setDisplayMode(u, -1);
    double step = 0.0;
    for (auto _ : state) {
        if (changing) {
            step = step > 50.0 ? 0.0 : step + 1.0;
            move(u, step);
        }
        trinav::refreshDisplays(u);
        benchmark::DoNotOptimize(u.cdu.leftDisplay);
    }
}

void Unchanged(benchmark::State& state) { refreshes(state, false); }
void AllChanged(benchmark::State& state) { refreshes(state, true); }
BENCHMARK(Unchanged)->DenseRange(0, 6);
BENCHMARK(AllChanged)->DenseRange(0, 6);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    double unchanged = 0.0, changed = 0.0;
    for (const auto& [name, time] : reporter.times()) {
        if (name.rfind("Unchanged/", 0) == 0) unchanged += time;
        if (name.rfind("AllChanged/", 0) == 0) changed += time;
    }
    if (unchanged <= 0.0 || changed <= 0.0) return 1;
    const double share = unchanged / changed;
    std::printf("an unchanged refresh costs %.3f of one where everything changed (at most 0.2)\n", share);
    return share <= 0.2 ? 0 : 1;
}
