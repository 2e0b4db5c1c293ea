// The host of the triple INS tests: the strict fake of tests/support (a read of any token
// it was not told about fails the test) with every token the units read declared by its
// number, written out here rather than taken from trinav/tokens.h, so that a wrong number
// there fails. On top of the strict fake it can let the simulator clock follow the virtual
// clock, as panelhost's does, for the tests in which the worker runs on its own, and count
// the unit updates a worker thread begins, for a test that takes turns with the worker.
//
// Every token is declared as a floating-point reading, so that a test can send the readings
// a host must never be trusted not to send (NaN, infinities).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "tests/support/strict_host.h"
#include "trinav/tokens.h"

namespace trinavtest {

inline double latitudeRaw(double degrees) { return degrees / 8.998425275459816e-06; }
inline double longitudeRaw(double degrees) { return (degrees < 0 ? degrees + 360.0 : degrees) / 1.278976924368144e-12; }
inline double groundSpeedRaw(double knots) { return knots / 0.5925311810390022; }
inline double machRaw(double mach) { return mach * 65536.0 / 3.2; }

// Every token the units read: DME distances of units 1 and 2, on ground, Mach, altitude, latitude,
// longitude, magnetic variation, true heading, autopilot heading select, engine count,
// parking brake, temperature, wind speed and direction, ground speed, engines 1 to 4
// running, simulator seconds.
constexpr std::int32_t insTokens[] = {0x1F,  0x23,  0x3C,  0x40,  0x49,  0x47,  0x48,  0x52,  0x56,  0x6B,  0x10B,
                                      0x143, 0x155, 0x157, 0x158, 0x227, 0x236, 0x240, 0x24A, 0x254, 0x25C};

class InsHost final : public frame::HostLink {
public:
    InsHost() {
        for (std::int32_t number : insTokens) strict_.declareToken(number);
    }

    void set(std::int32_t number, double value) { strict_.set(number, value); }
    double token(std::int32_t number) const { return strict_.token(number); }
    // The simulator clock follows the virtual clock, as panelhost's does.
    void followVirtualClock(bool on) { follow_.store(on); }
    // Counts the unit updates begun on the thread `worker` names (InsSystem::workerThread;
    // every update begins by reading the simulator clock). Call it before the worker
    // starts; `worker` must outlive every read through this host.
    void countUpdatesOf(const std::atomic<std::thread::id>& worker) { worker_.store(&worker); }
    std::int64_t updatesBegun() {
        std::lock_guard lock(updateMutex_);
        return updates_;
    }
    // True once an update has begun after the first `seen`; false if none begins within `bound`.
    bool waitForUpdateAfter(std::int64_t seen, std::chrono::seconds bound) {
        std::unique_lock lock(updateMutex_);
        return updateBegun_.wait_for(lock, bound, [&] { return updates_ > seen; });
    }
    testsupport::StrictHost& strict() { return strict_; }
    // Key events are recorded in the strict host's log; with recording off they are only
    // counted, for a test that must see the logic allocate nothing.
    void recordEvents(bool on) { recordEvents_.store(on); }
    std::int64_t eventsCounted() const { return eventsCounted_.load(); }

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

    // ----- frame::HostLink ---------------------------------------------------------------------
    void lookupVar(TokenVar& var) noexcept override {
        strict_.lookupVar(var);
        if (var.token != trinav::token::SimSeconds) return;
        if (follow_.load()) {
            if (auto* v = plat::virtualClock()) var.value.d = static_cast<double>(v->elapsedNs()) / 1e9;
        }
        const auto* worker = worker_.load();
        if (worker == nullptr || worker->load() != std::this_thread::get_id()) return;
        {
            std::lock_guard lock(updateMutex_);
            ++updates_;
        }
        updateBegun_.notify_all();
    }
    void triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept override {
        if (recordEvents_.load())
            strict_.triggerKeyEvent(event, value);
        else
            eventsCounted_.fetch_add(1);
    }
    void panelWindowToggle(std::uint32_t window) noexcept override { strict_.panelWindowToggle(window); }
    void registerVarByName(std::int32_t* storage, const char* name) noexcept override {
        strict_.registerVarByName(storage, name);
    }
    void initializeVarByName(TokenVar& var, const char* name) noexcept override {
        strict_.initializeVarByName(var, name);
    }
    void unregisterVarByName(const char* name) noexcept override { strict_.unregisterVarByName(name); }
    double wallSeconds() noexcept override { return strict_.wallSeconds(); }
    std::uint32_t tickMs() noexcept override { return strict_.tickMs(); }

private:
    testsupport::StrictHost strict_;
    std::atomic<bool> follow_{false};
    std::atomic<bool> recordEvents_{true};
    std::atomic<std::int64_t> eventsCounted_{0};
    std::atomic<const std::atomic<std::thread::id>*> worker_{nullptr};
    std::mutex updateMutex_;
    std::condition_variable updateBegun_;
    std::int64_t updates_ = 0;
};

}  // namespace trinavtest
