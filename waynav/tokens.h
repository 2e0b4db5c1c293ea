// The host values the single INS reads and the key events it fires, with their units.
//
// Reads: tokens 0x47, 0x48 (present position), 0x52 (magnetic variation), 0x40 (speed),
// 1 (tick counter), named in frame/tokens.h as token::Latitude, token::Longitude,
// token::MagneticVariation, token::Mach and token::TickCount. Fires: key events 0x101FA,
// 0x10100, 0x1010F (HeadingSelectKey, AutopilotOnKey, HeadingHoldOnKey).
#pragma once

#include <cstdint>

#include "frame/tokens.h"

namespace waynav {

namespace token = frame::token;

// Host units per degree of the present position.
constexpr double LatitudeUnitsPerDegree = 111130.555557;
constexpr double LongitudeUnitsPerDegree = 781874935307.4;
// Speed in knots is token 0x40 / 20480 x 580 on the speed display, x 570 for the time to go.
constexpr double SpeedUnits = 20480;
constexpr double ShownSpeedKnots = 580;
constexpr double TimeToGoSpeedKnots = 570;

// The two events fired with 0 after the autopilot's heading reference (HeadingSelectKey) is
// set to the heading to steer.
constexpr std::uint32_t AfterHeadingEvents[] = {frame::AutopilotOnKey, frame::HeadingHoldOnKey};
// The events go out on ticks that are a multiple of this.
constexpr std::uint32_t SteeringTickPeriod = 9;

}  // namespace waynav
