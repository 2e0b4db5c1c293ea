// The simulated aircraft (world/aircraft/) as an aircraft source: once a script or the host
// has placed it, it is flown on the host's clock in a world (world_file.h), the two DME
// receivers read the world's stations, the world's traffic flies its routes, and what the
// flight report gathers of the flight (its take-off, its landing, how far it strayed from
// its route) is kept on the way.
//
// Every step: the aircraft advances to the frame's time, the route's off-track record
// follows, the world's traffic is steered along its routes and every intruder moves on.
// Key events: 0x101FA (heading select), 0x1010F (heading hold on) and 65861 (take-off/go-around)
// reach the aircraft from any thread (the INS worker fires them from its own).
//
// Reads and writes nothing outside itself.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "world/aircraft/aircraft.h"
#include "world/aircraft_source.h"
#include "world/traffic.h"
#include "world/world_file.h"

namespace world {

// A world aircraft on its route.
struct RouteProgress {
    TrafficRoute route;
    std::size_t leg = 0;  // flying from points[leg] to points[leg + 1]
    bool started = false, finished = false;
};

// The last touchdown and the stop after it, measured against the runway of the approach
// (or, without one, the world's runway the wheels came down on).
struct Landing {
    double at = -1.0;  // -1: not yet
    std::optional<Runway> runway;
    double indicatedKt = 0.0, sinkFpm = 0.0;  // at the touchdown
    Runway::Offset touchdown;                 // from the threshold
    bool onRunway = false;                    // on the runway's surface
    double stoppedAt = -1.0;                  // -1: still rolling
    Runway::Offset stop;
    bool stoppedOnRunway = false;
};

class SimulatedFlight final : public AircraftSource {
public:
    // Traffic of at most `trafficCapacity` intruders (the traffic service's table).
    explicit SimulatedFlight(std::size_t trafficCapacity) : traffic_(trafficCapacity) {}

    bool hasAircraft() const override { return placed_; }
    void step(double simSeconds, double frameSeconds) override;
    // The DME receivers read their stations first.
    std::size_t writeTokens(std::span<aircraft::TokenEntry> out) override;
    // Answered once the aircraft is placed.
    void keyEvent(std::uint32_t event, std::uint32_t value) override;
    AircraftState state() const override;
    Traffic& traffic() override { return traffic_; }
    SimulatedFlight* simulated() override { return this; }

    // Puts the aircraft there (aircraft::place), its clock at `simSeconds` from here on;
    // false when it cannot be placed so.
    bool place(const aircraft::Placement& placement, double simSeconds);
    bool placed() const { return placed_; }
    // Runs `change(aircraft)` under the aircraft's lock and returns what it returns.
    template <typename F>
    auto change(F&& change) {
        std::lock_guard lock(mutex_);
        return change(plane_);
    }
    // A copy of the aircraft as it is now.
    aircraft::Aircraft snapshot() const;

    // Takes a world: its variation and ground, its traffic from now on; the receivers keep
    // their stations only when the new world has them.
    void useWorld(World next) override;
    // An approach to a runway of the world (aircraft::approachRunway); false with `why` set
    // for a runway the world does not have or an aircraft that cannot fly it.
    bool approach(const std::string& airport, const std::string& designator, std::string& why);
    // Tunes receiver 0 or 1 to a station of the world (empty: off); false for an unknown one.
    bool tuneDme(int receiver, const std::string& ident, std::string& why) override;

    // The route the report measures the aircraft against, and how far off it it has been.
    void setRoute(std::vector<aircraft::GeoPoint> route);
    const std::vector<aircraft::GeoPoint>& route() const { return route_; }
    double largestOffRouteNm() const { return largestOffRouteNm_; }
    double largestOffRouteAt() const { return largestOffRouteAt_; }
    // When the aircraft last left the ground and last touched down (-1: not yet).
    double takeoffAt() const { return takeoffAt_; }
    double landingAt() const { return landing_.at; }
    const Landing& landing() const { return landing_; }

private:
    void steerTraffic(double simSeconds, double frameSeconds);
    void noteOffRoute(double seconds);
    void noteTouchdown(double seconds);
    void noteStop(double seconds);

    // Guards `plane_`: key events arrive from the gauges' threads.
    mutable std::mutex mutex_;
    aircraft::Aircraft plane_;
    std::atomic<bool> placed_{false};  // read by the gauges' threads too

    World world_;
    std::array<std::optional<DmeStation>, 2> tuned_;  // the two receivers' stations
    std::vector<RouteProgress> routes_;
    Traffic traffic_;

    std::vector<aircraft::GeoPoint> route_;
    double largestOffRouteNm_ = 0.0, largestOffRouteAt_ = 0.0;
    bool routeFlown_ = false;  // past its last point once
    double takeoffAt_ = -1.0;
    std::optional<Runway> approachRunway_;  // of the approach flown now
    Landing landing_;
};

// Whether a DME receiver at the aircraft hears the station, and what it reads then (-1 when not):
// within the station's range and the radio horizon of the aircraft's height over it.
double dmeReading(const aircraft::Aircraft& plane, const DmeStation& station);

}  // namespace world
