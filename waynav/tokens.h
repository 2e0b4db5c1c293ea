// The host values the single INS reads and the key events it fires, with their units.
//
// Reads: tokens 0x47, 0x48 (present position), 0x52 (magnetic variation), 0x40 (speed),
// 1 (tick counter). Fires: key events 0x101FA, 0x10100, 0x1010F.
#pragma once

#include <cstdint>

#include "frame/panel_constants.h"

namespace waynav {

constexpr std::int32_t LatitudeToken = 0x47;
constexpr std::int32_t LongitudeToken = 0x48;
constexpr std::int32_t MagneticVariationToken = 0x52;
constexpr std::int32_t SpeedToken = 0x40;
constexpr std::int32_t TickToken = frame::TickCountToken;

// Host units per degree of the present position.
constexpr double LatitudeUnitsPerDegree = 111130.555557;
constexpr double LongitudeUnitsPerDegree = 781874935307.4;
// Speed in knots is token 0x40 / 20480 x 580 on the speed display, x 570 for the time to go.
constexpr double SpeedUnits = 20480;
constexpr double ShownSpeedKnots = 580;
constexpr double TimeToGoSpeedKnots = 570;

// The autopilot's heading reference, set to the heading to steer, and the two events fired
// with 0 after it.
constexpr std::uint32_t HeadingSetEvent = 0x101FA;
constexpr std::uint32_t AfterHeadingEvents[] = {0x10100, 0x1010F};
// The events go out on ticks that are a multiple of this.
constexpr std::uint32_t SteeringTickPeriod = 9;

}  // namespace waynav
