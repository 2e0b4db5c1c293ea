#include "waynav/navigation.h"

#include <cmath>

#include "frame/longitude.h"
#include "frame/tokens.h"
#include "waynav/tokens.h"

namespace waynav {

namespace {

// Exactly half way round: the great circle runs through the pole on the side of the two
// latitudes.
Leg overThePole(Position present, Position to) {
    const double sum = present.latitude + to.latitude;
    // Latitudes 60 and 70 leave 180 - 130 = 50 degrees over the pole, or 3000 miles.
    if (sum >= 0) return {MilesPerDegree * (180 - sum), 0};
    return {MilesPerDegree * (180 + sum), 180};
}

}  // namespace

Leg legToWaypoint(Position present, Position to) noexcept {
    // The route counts east up to 360, the present position from -180: the short way round.
    const double dLon = frame::longitudeDifference(present.longitude, to.longitude);
    if (dLon == 180 || dLon == -180) return overThePole(present, to);
    const double dLat = to.latitude - present.latitude;
    const double m = std::cos(((present.latitude + to.latitude) / 2) / DegreesPerRadian);
    const double east = m * dLon;
    return {MilesPerDegree * std::sqrt(dLat * dLat + east * east), 90 - std::atan2(dLat, east) * DegreesPerRadian};
}

Position refreshPresentPosition(InsPanel& panel, frame::HostLink& host) noexcept {
    panel.present = {host.readToken(token::Latitude) / LatitudeUnitsPerDegree,
                     frame::wrappedLongitude(host.readToken(token::Longitude) / LongitudeUnitsPerDegree)};
    return panel.present;
}

Leg legToGo(InsPanel& panel, frame::HostLink& host) noexcept {
    const Position present = refreshPresentPosition(panel, host);
    return legToWaypoint(present, toWaypoint(panel));
}

double sequenceWaypoint(InsPanel& panel, frame::HostLink& host) noexcept {
    std::int32_t w = waypointIndex(panel.waypointNumber);
    panel.waypointNumber = w;
    const Leg leg = legToGo(panel, host);
    if (std::isfinite(leg.distance)) {
        const std::int32_t n = frame::truncated(leg.distance);
        if (n == 0 || n == 1) {
            if (w < WaypointCount)
                ++w;
            else
                panel.couplingSwitch = 0;
        }
        // This is the leg just flown, even when w has moved on; the next call measures the new
        // one.
        panel.milesToGo = n;
    }
    panel.waypointNumber = w;
    return w;
}

double steerAutopilot(InsPanel& panel, frame::HostLink& host) noexcept {
    const Leg leg = legToGo(panel, host);
    const std::int32_t heading =
        autopilotHeading(leg.bearing, magneticCorrection(host.readToken(token::MagneticVariation)));
    const auto tick = static_cast<std::uint32_t>(frame::truncated(host.readToken(token::TickCount)));
    if (panel.couplingSwitch == 1 && tick % SteeringTickPeriod == 0 && std::isfinite(leg.bearing)) {
        host.triggerKeyEvent(frame::HeadingSelectKey, static_cast<std::uint32_t>(heading));
        for (std::uint32_t event : AfterHeadingEvents) host.triggerKeyEvent(event, 0);
    }
    return panel.couplingSwitch;
}

}  // namespace waynav
