// One update of a navigating unit (flying, with wind, drift and the correction check),
// measured against its baseline in the same run: the SimState read that every such
// update starts with; and the same update steering a leg with the autopilot coupled and
// updating from a DME station, against the plain one.
//
// The unit is brought into NAV on the strict test host; the measured loops read the same
// token values from a plain table, so that a reading costs what a panel's does and the
// figures are the unit's own work (the strict host locks and checks every reading).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "ins_scenario.h"
#include "platform/clock.h"
#include "trinav/unit/sim_state.h"

namespace {

using trinavtest::Scenario;

class TableHost final : public frame::HostLink {
public:
    explicit TableHost(const trinavtest::InsHost& from) {
        for (std::size_t i = 0; i < std::size(trinavtest::insTokens); ++i)
            values_[i] = from.token(trinavtest::insTokens[i]);
    }
    void set(std::int32_t number, double value) {
        if (double* v = find(number)) *v = value;
    }

    void lookupVar(TokenVar& var) noexcept override {
        var.previous = var.value;
        var.type = TokenTypeFloat;
        const double* v = find(var.token);
        var.value.d = v != nullptr ? *v : 0.0;
    }
    void triggerKeyEvent(std::uint32_t, std::uint32_t) noexcept override {}
    void panelWindowToggle(std::uint32_t) noexcept override {}
    void registerVarByName(std::int32_t*, const char*) noexcept override {}
    void initializeVarByName(TokenVar& var, const char*) noexcept override { var.storage = nullptr; }
    void unregisterVarByName(const char*) noexcept override {}
    double wallSeconds() noexcept override { return plat::clock().wallSeconds(); }
    std::uint32_t tickMs() noexcept override { return plat::clock().tickMs(); }

private:
    double* find(std::int32_t number) {
        for (std::size_t i = 0; i < std::size(trinavtest::insTokens); ++i)
            if (trinavtest::insTokens[i] == number) return &values_[i];
        return nullptr;
    }
    double values_[std::size(trinavtest::insTokens)] = {};
};

// Unit 1 navigating in flight, with no failure scheduled.
void prepare(Scenario& s) {
    s.bringToNav({1});
    s.host.flying(450);
    s.host.set(trinav::token::WindSpeed, 40);
    s.host.set(trinav::token::WindDirection, 300);
    trinav::InsUnit& u = s.unit(1);
    u.failures.shutdownFailureTime = u.failures.headingFailureTime = u.failures.positionFailureTime = 0;
    s.seconds(3);
}

void BM_ReadSimState(benchmark::State& state) {
    Scenario s;
    prepare(s);
    TableHost host(s.host);
    for (auto _ : state) {
        trinav::readSimState(host, s.unit(1));
        benchmark::DoNotOptimize(s.unit(1).sim);
    }
}
BENCHMARK(BM_ReadSimState);

void unitUpdates(benchmark::State& state, bool steering) {
    Scenario s;
    prepare(s);
    if (steering) {
        s.steerLeg(1, true);
        s.seconds(3);
    }
    TableHost host(s.host);
    trinav::InsUnit& u = s.unit(1);
    double seconds = s.simSeconds;
    for (auto _ : state) {
        // A new sim second every update, so that every timed step has work to do.
        seconds += 1;
        host.set(trinav::token::SimSeconds, seconds);
        trinav::updateUnit(*s.sys, u, trinav::contextNow(host));
        benchmark::DoNotOptimize(u.positions.indicatedPosition);
    }
    state.counters["mode"] = u.mode;
    state.counters["errorMode"] = u.alignment.errorMode;
    state.counters["coupled"] = u.steering.autopilotCoupled;
}

void BM_UnitUpdateInNav(benchmark::State& state) { unitUpdates(state, false); }
BENCHMARK(BM_UnitUpdateInNav);

void BM_UnitUpdateInNavSteeringAndDme(benchmark::State& state) { unitUpdates(state, true); }
BENCHMARK(BM_UnitUpdateInNavSteeringAndDme);

}  // namespace

BENCHMARK_MAIN();
