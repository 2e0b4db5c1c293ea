// The two-hour flight of the aircraft bench (take-off, a climb to 55 000 ft at Mach 2 with a
// turn every ten minutes, a descent and an approach to a touchdown) flown by panelhost with
// the whole Solvane cockpit (panels/solvane/panel.cfg) headless on the virtual clock: the
// main panel, the overhead panel with the three INS units switched on and the navigator's
// station open, in the shipped world, with the take-off and the headings sent as the
// gauges send them (key events). Against the aircraft alone with the same crew in the same
// run; the counter gives simulated seconds per second of processor time (every thread of
// the process: the INS worker and the panel take turns on the virtual clock, so the
// figure is what one core gives). The goal: at least 1000 times real time.
//
// Reads the panel file, the world file and the built modules; writes nothing.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bench/frame_report.h"
#include "frame/tokens.h"
#include "host/host.h"
#include "host/host_flight.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/autopilot.h"
#include "world/simulated_flight.h"

namespace {

constexpr int FramesPerSecond = 18;
constexpr int FlightSeconds = 2 * 3600;
constexpr double Goal = 1000.0;

// Processor time of the whole process, seconds.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Simulated seconds per processor second of each benchmark's last run.
double aloneRate = 0, cockpitRate = 0;

// The crew's inputs at the whole second `s`: through `event` what the gauges send, through
// `set` what the crew sets on the autopilot.
template <typename Event, typename Set>
void crew(int s, Event&& event, Set&& set) {
    using namespace aircraft;
    if (s == 0) {
        set([](Aircraft& a) {
            setHeadingHold(a, true);
            setAltitudeTarget(a, 55000.0);
            setVerticalSpeedTarget(a, 4000.0);
        });
        event(frame::TakeoffGoAroundKey, 0);
    }
    if (s == 300) set([](Aircraft& a) { setSpeedTarget(a, {SpeedKind::Mach, 2.0}); });
    if (s % 600 == 0) event(frame::HeadingSelectKey, static_cast<std::uint32_t>(90 + (s / 600 % 4) * 45));
    if (s == 6000)
        set([](Aircraft& a) {
            setSpeedTarget(a, {SpeedKind::Indicated, 250.0});
            setAltitudeTarget(a, 3000.0);
        });
    if (s == 6900)
        set([](Aircraft& a) {
            setSpeedTarget(a, {SpeedKind::Indicated, 170.0});
            land(a);
        });
}

void BM_AircraftAlone(benchmark::State& state) {
    double latitude = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        aircraft::Aircraft a;
        a.groundElevationFt = 80.0;
        aircraft::place(a, {{51.4775, -0.4614}, 80.0, 270.0, 0.0});
        for (int s = 0; s < FlightSeconds; ++s) {
            crew(s, [&](std::uint32_t e, std::uint32_t v) { aircraft::answerKeyEvent(a, e, v); },
                 [&](auto change) { change(a); });
            for (int f = 1; f <= FramesPerSecond; ++f) aircraft::advanceTo(a, s + f / double(FramesPerSecond));
        }
        latitude += a.position.latitude;
        benchmark::DoNotOptimize(latitude);
        aloneRate = FlightSeconds / (processSeconds() - start);
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(FlightSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AircraftAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

void BM_SolvaneCockpitTwoHours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        host::HostOptions o;
        o.panel = SOLVANE_SOURCE_DIR "/panels/solvane/panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.outside = {SOLVANE_OUTSIDE_DIR};
        o.root = SOLVANE_PANEL_ROOT;
        auto h = std::make_unique<host::Host>(o);
        h->start();
        std::string error;
        if (!host::startWorld(*h, SOLVANE_SOURCE_DIR "/panels/solvane/world.txt", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        h->openWindow(135, true);
        h->openWindow(200, true);
        h->applyWindowRequests();
        for (int unit = 1; unit <= 3; ++unit)
            if (host::Placement* msu = h->findPlacement("trinav!MSU" + std::to_string(unit)))
                h->click(*msu, 110, 50, MouseLeftSingle);  // OFF to STBY: the unit runs
        world::SimulatedFlight& flight = *host::flightOf(*h).source->simulated();
        state.ResumeTiming();
        const double start = processSeconds();
        for (int s = 0; s < FlightSeconds; ++s) {
            crew(s, [&](std::uint32_t e, std::uint32_t v) { h->fireKeyEvent(e, v); },
                 [&](auto change) { flight.change([&](aircraft::Aircraft& a) { change(a); }); });
            h->runFrames(FramesPerSecond);
        }
        cockpitRate = FlightSeconds / (processSeconds() - start);
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(FlightSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SolvaneCockpitTwoHours)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    if (!(cockpitRate > 0)) return 0;
    std::printf("the whole cockpit flies %.0f simulated seconds per processor second (needs %.0f)\n", cockpitRate, Goal);
    if (aloneRate > 0) std::printf("the aircraft alone: %.0f, %.1f times the whole cockpit\n", aloneRate, aloneRate / cockpitRate);
    return cockpitRate >= Goal ? 0 : 1;
}
