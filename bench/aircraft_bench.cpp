// Two hours of flight of the simulated aircraft at 18 steps a second: take-off, a climb to
// 55 000 ft at Mach 2 with a turn every ten minutes, a descent and an approach to a
// touchdown. Alone, and with every token written into the host's token store after each
// step, as panelhost will; the counter gives simulated seconds per machine second, and the
// store's share is the ratio of the two in the same run. Reads and writes only the aircraft
// and a token store of its own.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "host/token_store.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/aircraft_tokens.h"
#include "world/aircraft/autopilot.h"

namespace {

constexpr int FramesPerSecond = 18;
constexpr int FlightSeconds = 2 * 3600;

// The crew's inputs at the whole second `s`.
void crew(aircraft::Aircraft& a, int s) {
    using namespace aircraft;
    if (s == 0) {
        setHeadingHold(a, true);
        setAltitudeTarget(a, 55000.0);
        setVerticalSpeedTarget(a, 4000.0);
        takeOffGoAround(a);
    }
    if (s == 300) setSpeedTarget(a, {SpeedKind::Mach, 2.0});
    if (s % 600 == 0) selectHeading(a, 90.0 + (s / 600 % 4) * 45.0);
    if (s == 6000) {
        setSpeedTarget(a, {SpeedKind::Indicated, 250.0});
        setAltitudeTarget(a, 3000.0);
    }
    if (s == 6900) {
        setSpeedTarget(a, {SpeedKind::Indicated, 170.0});
        land(a);
    }
}

aircraft::Aircraft atTheRunway() {
    aircraft::Aircraft a;
    aircraft::place(a, {{51.47, -0.46}, 0.0, 270.0, 0.0});
    return a;
}

void BM_TwoHourFlight(benchmark::State& state) {
    double latitude = 0;
    for (auto _ : state) {
        aircraft::Aircraft a = atTheRunway();
        for (int s = 0; s < FlightSeconds; ++s) {
            crew(a, s);
            for (int f = 1; f <= FramesPerSecond; ++f) aircraft::advanceTo(a, s + f / double(FramesPerSecond));
        }
        latitude += a.position.latitude;
        benchmark::DoNotOptimize(latitude);
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(FlightSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TwoHourFlight)->Unit(benchmark::kMillisecond);

void BM_TwoHourFlightWithTokens(benchmark::State& state) {
    host::TokenStore store;
    std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> tokens{};
    for (auto _ : state) {
        aircraft::Aircraft a = atTheRunway();
        for (int s = 0; s < FlightSeconds; ++s) {
            crew(a, s);
            for (int f = 1; f <= FramesPerSecond; ++f) {
                aircraft::advanceTo(a, s + f / double(FramesPerSecond));
                const std::size_t n = aircraft::writeTokens(a, tokens, false);
                for (std::size_t i = 0; i < n; ++i) store.set(tokens[i].number, tokens[i].value);
            }
        }
        benchmark::DoNotOptimize(store.get(0x47));
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(FlightSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TwoHourFlightWithTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
