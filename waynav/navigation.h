// Navigation of the single INS: the leg from the present position to the TO waypoint
// (flat earth at the mean latitude), the magnetic correction, the present position as the
// host gives it, and the two steps the gauge runs every frame: waypoint sequencing with the
// miles to go, and autopilot steering.
//
// Reads: tokens 0x47, 0x48 (present position), 0x52 (magnetic variation), 1 (tick counter).
// Fires: key events 0x101FA (heading), then 0x10100 and 0x1010F with 0. Writes the panel's
// present position, TO waypoint number, coupling switch and miles to go ("Ins.Var1").
#pragma once

#include <cstdint>

#include "frame/host_link.h"
#include "frame/readings.h"
#include "waynav/ins_panel.h"
#include "waynav/route.h"

namespace waynav {

constexpr double DegreesPerRadian = 57.29578;
constexpr double MilesPerDegree = 60;

struct Leg {
    double distance = 0;  // nautical miles
    double bearing = 0;   // true, degrees, -90..270
};

// The leg from `present` (longitude -180..180) to `to` (longitude 0..360), the longitude
// difference taken the short way round. When the two longitudes are exactly 180 degrees apart the flat-earth figure has no side to choose, and
// the leg is the great circle through the nearer pole: over the north pole (bearing 0) when
// the latitudes add up to 0 or more, else over the south pole (bearing 180). A position
// that is not a number gives a leg that is not a number.
Leg legToWaypoint(Position present, Position to) noexcept;

// The correction added to a true bearing for the magnetic one, from the host's variation v:
// trunc(360 - v) above 180, trunc(-v) below, 0 at exactly 180 (and for a variation that is
// not a number).
constexpr std::int32_t magneticCorrection(double v) {
    if (v > 180) return frame::truncated(360 - v);
    if (v < 180) return frame::truncated(-v);
    return 0;
}

// The aircraft's position from the host (degrees, longitude -180..180 east; a reading
// counted on past 180 is brought back into that range), stored as the panel's present position.
Position refreshPresentPosition(InsPanel& panel, frame::HostLink& host) noexcept;

// The leg from the host's present position to the TO waypoint (refreshing the present
// position).
Leg legToGo(InsPanel& panel, frame::HostLink& host) noexcept;

// The waypoint-number step, every frame: the TO waypoint (kept to 1..15 first) moves on
// when the aircraft is closer than 2 nm, and at waypoint 15 the coupling ends instead; the
// whole miles to go go into "Ins.Var1". Returns the TO waypoint number, the element's new
// value. A leg that is not a number moves nothing and leaves "Ins.Var1" as it was.
double sequenceWaypoint(InsPanel& panel, frame::HostLink& host) noexcept;

// The heading sent to the autopilot for a true bearing: its whole degrees (toward zero),
// plus 360 when negative, plus the magnetic correction; not folded into 0..359. (Held at
// the 32-bit limits for a variation far out of range.)
constexpr std::int32_t autopilotHeading(double trueBearing, std::int32_t correction) {
    const std::int32_t h = frame::truncated(trueBearing);
    return frame::saturatedAdd(h < 0 ? h + 360 : h, correction);
}

// The coupling switch's step, every frame: refreshes the present position and, while the
// coupling is on and the tick counter is a multiple of 9, sets the autopilot's heading to
// the TO waypoint. Returns the switch value, the picture.
double steerAutopilot(InsPanel& panel, frame::HostLink& host) noexcept;

}  // namespace waynav
