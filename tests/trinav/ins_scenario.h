// A fake host and scenario helpers for the triple INS logic: the fake answers exactly the
// tokens the units read (any other read is counted, so a wrong token number shows), and the
// helpers drive operator inputs and one-second update steps on the virtual clock.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/clock.h"
#include "trinav/alignment.h"
#include "trinav/error_modes.h"
#include "trinav/host_link.h"
#include "trinav/ins_system.h"
#include "trinav/mode_selector.h"
#include "trinav/unit_update.h"
#include "trinav/worker.h"

namespace trinavtest {

using trinav::InsSystem;
using trinav::InsUnit;
using trinav::Position;

inline double latitudeRaw(double degrees) { return degrees / 8.998425275459816e-06; }
inline double longitudeRaw(double degrees) { return (degrees < 0 ? degrees + 360.0 : degrees) / 1.278976924368144e-12; }
inline double groundSpeedRaw(double knots) { return knots / 0.5925311810390022; }
inline double machRaw(double mach) { return mach * 65536.0 / 3.2; }

class FakeHost final : public trinav::HostLink {
public:
    FakeHost() {
        using namespace trinav::token;
        const std::int32_t known[] = {DmeDistance1, DmeDistance2, OnGround, Mach, Latitude, Longitude, MagneticVariation,
                                      Heading, HeadingBug, EngineCount, ParkingBrake, Temperature, WindSpeed,
                                      WindDirection, GroundSpeed, EngineRunning[0], EngineRunning[1],
                                      EngineRunning[2], EngineRunning[3], SimSeconds};
        for (std::size_t i = 0; i < kSlots; ++i) slots_[i].number = known[i];
    }
    void set(std::int32_t number, double value) {
        if (Slot* s = find(number)) s->value.store(value);
    }
    double get(std::int32_t number) {
        Slot* s = find(number);
        return s ? s->value.load() : 0.0;
    }
    // The simulator clock follows the virtual clock, as panelhost's does.
    void followVirtualClock(bool on) { follow_.store(on); }

    double readToken(std::int32_t number) override {
        if (number == trinav::token::SimSeconds && follow_.load()) {
            if (auto* v = plat::virtualClock()) return static_cast<double>(v->elapsedNs()) / 1e9;
        }
        if (Slot* s = find(number)) return s->value.load();
        unknownReads.fetch_add(1);
        return 0.0;
    }
    void fireKeyEvent(std::uint32_t, std::uint32_t) override { keyEvents.fetch_add(1); }

    std::atomic<int> unknownReads{0};
    std::atomic<int> keyEvents{0};

    // Parked on the ground with the parking brake set, engines off, at 15 degrees C.
    void parkedAt(double latitude, double longitude) {
        using namespace trinav::token;
        set(OnGround, 1);
        set(ParkingBrake, 32767);
        set(GroundSpeed, 0);
        set(Temperature, 15);
        set(EngineCount, 4);
        for (auto e : EngineRunning) set(e, 0);
        set(Latitude, latitudeRaw(latitude));
        set(Longitude, longitudeRaw(longitude));
        set(Heading, 90);
        set(WindSpeed, 0);
        set(WindDirection, 0);
        set(Mach, 0);
        set(DmeDistance1, -1);
        set(DmeDistance2, -1);
    }
    // Airborne at a ground speed, with engines running.
    void flying(double knots) {
        using namespace trinav::token;
        set(OnGround, 0);
        set(ParkingBrake, 0);
        set(GroundSpeed, groundSpeedRaw(knots));
        for (auto e : EngineRunning) set(e, 1);
    }

private:
    struct Slot {
        std::int32_t number = 0;
        std::atomic<double> value{0.0};
    };
    static constexpr std::size_t kSlots = 20;
    Slot* find(std::int32_t number) {
        for (auto& s : slots_)
            if (s.number == number) return &s;
        return nullptr;
    }
    Slot slots_[kSlots];
    std::atomic<bool> follow_{false};
};

// Owns a virtual clock, a fake host and an InsSystem whose updates the scenario drives
// itself, one sim second at a time (no worker thread unless asked for).
class Scenario {
public:
    explicit Scenario(bool threads = false) {
        plat::useVirtualClock();
        host.parkedAt(50.0, 8.0);
        sys = std::make_unique<InsSystem>(host);
        sys->threadsEnabled = threads;
    }
    ~Scenario() {
        sys.reset();
        plat::useRealClock();
    }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    InsUnit& unit(int n) { return sys->units[n - 1]; }

    template <class F>
    void input(int n, F&& f) {
        trinav::runInput(*sys, n, [&](InsUnit& u) { f(u); });
    }
    void connect(int n) { input(n, [&](InsUnit& u) { trinav::msuConnect(*sys, u); }); }
    void disconnect(int n) { input(n, [&](InsUnit& u) { trinav::msuDisconnect(*sys, u); }); }
    void right(int n) { input(n, [&](InsUnit& u) { trinav::rotateKnob(*sys, u, +1); }); }
    void left(int n) { input(n, [&](InsUnit& u) { trinav::rotateKnob(*sys, u, -1); }); }
    void pull(int n) { input(n, [&](InsUnit& u) { trinav::setKnobPulled(*sys, u, 1); }); }
    void insert(int n, Position p) { input(n, [&](InsUnit& u) { trinav::insertPresentPosition(*sys, u, p); }); }
    void immediateAlignment() {
        trinav::runSystemInput(*sys, [](InsSystem& s) { trinav::immediateAlignment(s); });
    }

    // Sim and wall time one second on, then one update of each unit named.
    void second(std::initializer_list<int> units = {1}) {
        plat::clock().sleepMs(1000);
        simSeconds += 1;
        host.set(trinav::token::SimSeconds, simSeconds);
        trinav::AllUnitsLock lock(*sys);
        for (int n : units) trinav::updateUnit(*sys, unit(n));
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

    // Switched on, warmed up fast, aligned with a present position and in NAV.
    void bringToNav(std::initializer_list<int> units) {
        for (int n : units) {
            // The unit stood here at its last switch-off, as its state store remembers.
            input(n, [&](InsUnit& u) {
                u.alignedPosition = u.inertialPosition = {50.0, 8.0};
            });
            connect(n);
            right(n);
        }
        immediateAlignment();
        second(units);
        for (int n : units) {
            pull(n);
            right(n);
        }
        second(units);
        for (int n : units) {
            insert(n, {unit(n).sim.latitude, unit(n).sim.longitude});
            right(n);
        }
        until([&] {
            for (int n : units)
                if (unit(n).mode != trinav::ModeNav || unit(n).alignmentComplete == 0) return false;
            return true;
        }, 400, units);
    }

    FakeHost host;
    std::unique_ptr<InsSystem> sys;
    double simSeconds = 0.0;
};

}  // namespace trinavtest
