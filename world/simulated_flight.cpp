// The simulated aircraft's steps and key events (world/simulated_flight.h): the aircraft on
// the host's clock, the DME receivers, the world's traffic along its routes, and the
// route's off-track record.
#include "world/simulated_flight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/quoted_input.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/autopilot.h"

namespace world {
namespace {

// Radio line of sight: 1.23 NM for each square root of a foot of height over the station.
constexpr double HorizonNmPerRootFoot = 1.23;

}  // namespace

double dmeReading(const aircraft::Aircraft& plane, const DmeStation& station) {
    const double over = std::max(0.0, plane.altitudeFt - station.elevationFt);
    const double ground = aircraft::distanceNm(plane.position, station.position);
    if (ground > station.rangeNm || ground > HorizonNmPerRootFoot * std::sqrt(over)) return -1.0;
    return aircraft::slantRangeNm(plane, station.position, station.elevationFt);
}

void SimulatedFlight::steerTraffic(double simSeconds, double frameSeconds) {
    for (RouteProgress& r : routes_) {
        if (r.finished || simSeconds < r.route.startSeconds) continue;
        aircraft::GeoPoint at = r.route.points[0];
        if (r.started) {
            const Intruder* now = nullptr;
            for (const auto& i : traffic_.intruders())
                if (i && i->id == r.route.id) now = &*i;
            if (!now) {  // taken away by the script: it stays away
                r.finished = true;
                continue;
            }
            at = {now->latitude, now->longitude};
        }
        r.started = true;
        // Reached the point it flies to (within a frame's flight): on to the next leg.
        const double reach = std::max(0.05, r.route.speedKt * frameSeconds / 3600.0);
        while (r.leg + 1 < r.route.points.size() && aircraft::distanceNm(at, r.route.points[r.leg + 1]) <= reach)
            ++r.leg;
        if (r.leg + 1 >= r.route.points.size()) {
            traffic_.remove(r.route.id);
            r.finished = true;
            continue;
        }
        const double course = aircraft::greatCircleCourse(at, r.route.points[r.leg + 1]);
        traffic_.place(r.route.id, {false, at.latitude, at.longitude, r.route.altitudeFt}, course, r.route.speedKt, 0.0);
    }
}

// The distance from the route while the aircraft flies it: from the nearest leg, not counting
// the time before the route's first point, nor any after it has once passed its last.
void SimulatedFlight::noteOffRoute(double seconds) {
    if (route_.size() < 2 || routeFlown_ || aircraft::onGround(plane_)) return;
    const std::size_t last = route_.size() - 2;
    if (aircraft::legOffset(plane_.position, route_[0], route_[1]).before()) return;
    if (aircraft::legOffset(plane_.position, route_[last], route_[last + 1]).past()) {
        routeFlown_ = true;  // what comes after (the approach) is off the route by design
        return;
    }
    double off = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k <= last; ++k)
        off = std::min(off, aircraft::distanceOffLegNm(plane_.position, route_[k], route_[k + 1]));
    if (off > largestOffRouteNm_) {
        largestOffRouteNm_ = off;
        largestOffRouteAt_ = seconds;
    }
}

void SimulatedFlight::noteTouchdown(double seconds) {
    landing_ = {};
    landing_.at = seconds;
    landing_.indicatedKt = plane_.touchdownIndicatedKt;
    landing_.sinkFpm = -plane_.touchdownRateFpm;
    landing_.runway = approachRunway_;
    approachRunway_.reset();
    if (!landing_.runway)
        for (const Runway& r : world_.runways)
            if (r.holds(plane_.touchdownPosition)) landing_.runway = r;
    if (!landing_.runway) return;
    landing_.touchdown = landing_.runway->offset(plane_.touchdownPosition);
    landing_.onRunway = landing_.runway->holds(plane_.touchdownPosition);
}

void SimulatedFlight::noteStop(double seconds) {
    if (landing_.at < 0 || landing_.stoppedAt >= 0) return;
    landing_.stoppedAt = seconds;
    if (!landing_.runway) return;
    landing_.stop = landing_.runway->offset(plane_.position);
    landing_.stoppedOnRunway = landing_.runway->holds(plane_.position);
}

void SimulatedFlight::step(double simSeconds, double frameSeconds) {
    if (placed_) {
        std::lock_guard lock(mutex_);
        const bool wasOnGround = aircraft::onGround(plane_);
        if (!plane_.autopilot.approach.armed) approachRunway_.reset();  // gone around, or never flown
        const bool wasRolling = plane_.phase == aircraft::Phase::Rollout;
        aircraft::advanceTo(plane_, simSeconds);
        if (wasOnGround && !aircraft::onGround(plane_)) takeoffAt_ = simSeconds;
        if (!wasOnGround && aircraft::onGround(plane_)) noteTouchdown(simSeconds);
        if ((wasRolling || !wasOnGround) && plane_.phase == aircraft::Phase::OnGround) noteStop(simSeconds);
        noteOffRoute(simSeconds);
    }
    if (!routes_.empty()) steerTraffic(simSeconds, frameSeconds);
    traffic_.advance(frameSeconds);
}

std::size_t SimulatedFlight::writeTokens(std::span<aircraft::TokenEntry> out) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < tuned_.size(); ++k)
        plane_.systems.dmeDistanceNm[k] = tuned_[k] ? dmeReading(plane_, *tuned_[k]) : -1.0;
    return aircraft::writeTokens(plane_, out, /*withClock=*/false);
}

void SimulatedFlight::keyEvent(std::uint32_t event, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    if (placed_) aircraft::answerKeyEvent(plane_, event, value);
}

AircraftState SimulatedFlight::state() const {
    std::lock_guard lock(mutex_);
    return {plane_.position, plane_.altitudeFt, plane_.trueHeading, aircraft::onGround(plane_)};
}

aircraft::Aircraft SimulatedFlight::snapshot() const {
    std::lock_guard lock(mutex_);
    return plane_;
}

bool SimulatedFlight::place(const aircraft::Placement& placement, double simSeconds) {
    std::lock_guard lock(mutex_);
    plane_.simSeconds = simSeconds;
    if (!aircraft::place(plane_, placement)) return false;
    placed_ = true;
    return true;
}

void SimulatedFlight::useWorld(World next) {
    {
        std::lock_guard lock(mutex_);
        plane_.magneticVariation = next.magneticVariation;
        if (next.groundElevationFt) plane_.groundElevationFt = *next.groundElevationFt;
        if (next.wind) plane_.wind = *next.wind;
    }
    for (auto& station : tuned_)
        if (station) {
            const DmeStation* again = next.station(station->ident);
            station = again ? std::optional(*again) : std::nullopt;
        }
    routes_.clear();
    for (const TrafficRoute& r : next.traffic) routes_.push_back({r});
    world_ = std::move(next);
}

bool SimulatedFlight::approach(const std::string& airport, const std::string& designator, std::string& why) {
    const Runway* r = world_.runway(airport, designator);
    if (!r) {
        why = "no runway " + plat::inQuotes(airport + " " + designator) + " in the world";
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!aircraft::approachRunway(plane_, r->threshold, r->trueHeading, r->elevationFt)) {
        why = "an approach is flown from the air";
        return false;
    }
    approachRunway_ = *r;
    return true;
}

bool SimulatedFlight::tuneDme(int receiver, const std::string& ident, std::string& why) {
    if (receiver < 0 || receiver > 1) return why = "no DME receiver " + std::to_string(receiver + 1), false;
    auto& slot = tuned_[static_cast<std::size_t>(receiver)];
    if (ident.empty()) {
        slot.reset();
        return true;
    }
    const DmeStation* s = world_.station(ident);
    if (!s) return why = "no DME station " + plat::inQuotes(ident) + " in the world", false;
    slot = *s;
    return true;
}

void SimulatedFlight::setRoute(std::vector<aircraft::GeoPoint> route) {
    route_ = std::move(route);
    largestOffRouteNm_ = largestOffRouteAt_ = 0;
    routeFlown_ = false;
}

}  // namespace world
