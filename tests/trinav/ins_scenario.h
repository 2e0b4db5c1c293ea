// Scenario helpers for the triple INS logic: a strict host (ins_host.h), the virtual clock,
// and an InsSystem whose operator inputs and one-second update steps a test drives.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>

#include "ins_host.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "trinav/unit/alignment.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/steering.h"
#include "trinav/unit/unit_update.h"
#include "trinav/unit/worker.h"

namespace trinav {
// A code's state as the tests print it: its number and name.
inline void PrintTo(CodeState state, std::ostream* os) {
    static constexpr const char* names[] = {"none", "recorded", "active", "severe"};
    const auto n = static_cast<unsigned>(state);
    *os << n << " (" << (n < 4 ? names[n] : "no state") << ")";
}
}  // namespace trinav

namespace trinavtest {

using trinav::InsSystem;
using trinav::InsUnit;
using trinav::Position;
using trinav::UpdateContext;

// The point `nm` along the great circle from p with initial course `course`, its longitude
// in -180..180: the aircraft of a scripted flight.
inline Position travel(Position p, double course, double nm) {
    using namespace trinav;
    const double d = nm / NmPerRadian, c = course * DegToRad;
    const double lat1 = p.latitude * DegToRad, lon1 = p.longitude * DegToRad;
    const double lat = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(c));
    const double lon = lon1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat));
    return {lat * RadToDeg, std::remainder(lon * RadToDeg, 360.0)};
}

// Owns a virtual clock, a strict host and an InsSystem. Without `threads` the scenario
// drives the updates itself, one sim second at a time, and its inputs never start the
// worker thread (the logic's request for it is left unanswered); with `threads` the inputs
// are made as the gauges make them and the worker runs on its own.
class Scenario {
public:
    explicit Scenario(bool threads = false) : threads_(threads) {
        plat::useVirtualClock();
        // Every scenario draws its random numbers as a fresh scripted run does.
        plat::setRandomSeed(plat::DefaultRandomSeed);
        host.parkedAt(parked.latitude, parked.longitude);
        sys = std::make_unique<InsSystem>();
    }
    ~Scenario() {
        sys.reset();
        plat::useRealClock();
    }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    InsUnit& unit(int n) { return sys->units[n - 1]; }
    // The aircraft parked at p, where the units stood at their last switch-off too.
    void parkAt(Position p) {
        parked = p;
        host.parkedAt(p.latitude, p.longitude);
    }
    // The context of a step beginning now.
    UpdateContext context() { return trinav::contextNow(host); }

    // One operator input on unit n: `f(unit)` or `f(unit, context)` under the unit locks.
    template <class F>
    void input(int n, F&& f) {
        auto call = [&](InsUnit& u, const UpdateContext& c) {
            if constexpr (std::is_invocable_v<F&, InsUnit&, const UpdateContext&>)
                f(u, c);
            else
                f(u);
        };
        if (threads_)
            trinav::runInput(*sys, host, n, call);
        else
            trinav::finishStop(*sys, trinav::lockedInput(*sys, host, n, call));
    }
    void connect(int n) { input(n, [&](InsUnit& u, const UpdateContext& c) { trinav::msuConnect(*sys, u, c); }); }
    void disconnect(int n) { input(n, [&](InsUnit& u) { trinav::msuDisconnect(*sys, u); }); }
    void right(int n) { input(n, [&](InsUnit& u, const UpdateContext& c) { trinav::rotateKnob(*sys, u, +1, c); }); }
    void left(int n) { input(n, [&](InsUnit& u, const UpdateContext& c) { trinav::rotateKnob(*sys, u, -1, c); }); }
    void pull(int n) {
        input(n, [&](InsUnit& u, const UpdateContext& c) { trinav::setKnobPulled(u, 1, c.wallSeconds); });
    }
    void insert(int n, Position p) { input(n, [&](InsUnit& u) { trinav::insertPresentPosition(*sys, u, p); }); }
    void immediateAlignment() {
        auto press = [](InsSystem& s) { trinav::immediateAlignment(s); };
        if (threads_)
            trinav::runSystemInput(*sys, host, press);
        else
            trinav::finishStop(*sys, trinav::lockedSystemInput(*sys, press));
    }

    // Sim and wall time one second on, then one update of each unit named.
    void second(std::initializer_list<int> units = {1}) {
        plat::clock().sleepMs(1000);
        simSeconds += 1;
        host.set(trinav::token::SimSeconds, simSeconds);
        trinav::AllUnitsLock lock(*sys);
        for (int n : units) trinav::updateUnit(*sys, unit(n), context());
    }
    void seconds(int count, std::initializer_list<int> units = {1}) {
        for (int i = 0; i < count; ++i) second(units);
    }
    // Runs seconds until `done` holds (at most `limit`); the number of seconds it took.
    template <class Done>
    int until(Done&& done, int limit, std::initializer_list<int> units = {1}) {
        for (int i = 1; i <= limit; ++i) {
            second(units);
            if (done()) return i;
        }
        return -1;
    }

    // Unit n set as a CDU sees it in NAV (on, powered, computing, aligned) without running
    // its alignment, for the CDU's own tests.
    void setNavigating(int n) {
        InsUnit& u = unit(n);
        u.unitNumber = n;
        u.mode = trinav::ModeNav;
        u.selector.modeKnob = trinav::ModeNav;
        u.power.powerState = trinav::PowerOn;
        u.power.powered = 1;
        u.power.computing = 1;
        u.alignment.alignmentComplete = 1;
        u.alignment.statusIndex = 9;
    }

    // How switched-on units warm up before ALIGN: at once (the immediate-alignment button and
    // one second), or for the 145 seconds of a warm-up at 15 degrees C.
    enum class WarmUp { Immediate, Normal };

    // Switched on (MSU connected, knob to STBY) having stood at `stored` at their last
    // switch-off, as the state store remembers (nothing stored: units that never ran),
    // warmed up, and turned to ALIGN, where they wait for a present position.
    void switchOnToAlign(std::initializer_list<int> units, std::optional<Position> stored,
                         WarmUp warmUp = WarmUp::Immediate) {
        for (int n : units) {
            if (stored) input(n, [&](InsUnit& u) { u.positions.alignedPosition = u.positions.inertialPosition = *stored; });
            connect(n);
            right(n);
        }
        if (warmUp == WarmUp::Immediate) {
            immediateAlignment();
            second(units);
        } else {
            seconds(145, units);
        }
        for (int n : units) {
            pull(n);
            right(n);
        }
    }

    // Switched on where they stood at their last switch-off, warmed up fast, aligned with a
    // present position (the aircraft's, or `inserted`) and in NAV; `eachSecond` runs after
    // every second of the alignment's end.
    void bringToNav(std::initializer_list<int> units, std::optional<Position> inserted = std::nullopt,
                    const std::function<void()>& eachSecond = {}) {
        switchOnToAlign(units, parked);
        second(units);
        for (int n : units) {
            insert(n, inserted.value_or(Position{unit(n).sim.latitude, unit(n).sim.longitude}));
            right(n);
        }
        until([&] {
            if (eachSecond) eachSecond();
            for (int n : units)
                if (unit(n).mode != trinav::ModeNav || unit(n).alignment.alignmentComplete == 0) return false;
            return true;
        }, 400, units);
    }

    // Unit n (in NAV) steers leg 1 -> 2 north-east of the scenario's position; with
    // `coupledAndDme` it also steers the autopilot and updates from DME station 1, its
    // receiver reading the station's distance.
    void steerLeg(int n, bool coupledAndDme) {
        input(n, [&](InsUnit& u) {
            trinav::storeWaypoint(u, 1, {51.0, 9.0});
            trinav::storeWaypoint(u, 2, {52.0, 9.5});
            trinav::storeDmeStation(u, 1, {50.4, 8.3}, 0);
            u.cdu.fromTo.fromWaypoint = 1;
            u.cdu.fromTo.toWaypoint = 2;
            trinav::selectLeg(u, 1);
            if (!coupledAndDme) return;
            trinav::toggleAutopilotCoupling(*sys, u);
            u.dme.dmeStationActive = 1;
            host.set(n == 1 ? trinav::token::DmeDistance1 : trinav::token::DmeDistance2,
                     trinav::gcDistance(u.positions.indicatedPosition, u.dmeTable.dmeStations[1]));
        });
    }

    Position parked{50.0, 8.0};
    InsHost host;
    std::unique_ptr<InsSystem> sys;
    double simSeconds = 0.0;

private:
    bool threads_;
};

}  // namespace trinavtest
