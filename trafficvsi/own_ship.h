// The own aircraft as the traffic display sees it, read from the host's tokens once a frame.
//
// Reads: tokens 0x01 (tick), 0x41 (vertical speed), 0x47 and 0x48 (latitude, longitude),
// 0x49 (altitude), 0x266 (height above ground), 0x56 (heading), 0x22A to 0x22C (velocity
// north, east, up) and 0x2F3 (instrument power).
#pragma once

#include <cstdint>

#include "frame/host_link.h"
#include "frame/tokens.h"

namespace trafficvsi {

// Numbers and units from frame/tokens.h.
namespace token = frame::token;

// The tokens' units to the state's.
constexpr double FeetPerMinutePerVerticalSpeedUnit = 0.7687499999999999;
constexpr double DegreesPerLatitudeUnit = 8.998425275576774e-06;
constexpr double DegreesPerLongitudeUnit = 1.2789769243681803e-12;
constexpr double FeetPerMetre = 3.2808398950131235;

struct OwnShipState {
    std::uint32_t tick = 0;      // 18 a second
    float verticalSpeed = 0;     // feet per minute
    float latitude = 0;          // degrees north
    float longitude = 0;         // degrees east
    float altitude = 0;          // feet
    float height = 0;            // above ground, feet
    float heading = 0;           // degrees
    float velocityNorth = 0;     // feet per second
    float velocityEast = 0;
    float velocityUp = 0;
    std::int32_t power = 0;      // non-zero: powered
};

OwnShipState readOwnShip(frame::HostLink& host) noexcept;

}  // namespace trafficvsi
