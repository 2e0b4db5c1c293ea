// The host tokens the triple INS reads, all listed here so that a reader sees the contact
// with the simulator at a glance. Every read goes through frame::HostLink (lookup_var);
// the one key event the units fire is in steering.h.
//
//   0x1F, 0x23   DME distance of units 1 and 2 (NM)
//   0x3C         on ground
//   0x49         altitude, metres
//   0x40         Mach number, x 65536 / 3.2
//   0x47, 0x48   latitude and longitude, raw units
//   0x52         magnetic variation, degrees east positive
//   0x56         true heading, degrees
//   0x6B         autopilot heading select, degrees
//   0x10B        number of engines
//   0x143        parking brake position
//   0x155        outside air temperature, degrees Celsius
//   0x157, 0x158 wind speed (kt) and direction (degrees)
//   0x227        ground speed, feet per second
//   0x236, 0x240, 0x24A, 0x254   engines 1 to 4 running
//   0x25C        simulator clock, seconds
#pragma once

#include <cstdint>
#include <iterator>

#include "frame/panel_constants.h"

namespace trinav::token {

constexpr std::int32_t DmeDistance1 = 0x1F;
constexpr std::int32_t DmeDistance2 = 0x23;
constexpr std::int32_t OnGround = 0x3C;
constexpr std::int32_t Mach = 0x40;
constexpr std::int32_t Altitude = 0x49;
constexpr std::int32_t Latitude = 0x47;
constexpr std::int32_t Longitude = 0x48;
constexpr std::int32_t MagneticVariation = 0x52;
constexpr std::int32_t Heading = 0x56;
constexpr std::int32_t HeadingBug = 0x6B;
constexpr std::int32_t EngineCount = 0x10B;
constexpr std::int32_t ParkingBrake = 0x143;
constexpr std::int32_t Temperature = 0x155;
constexpr std::int32_t WindSpeed = 0x157;
constexpr std::int32_t WindDirection = 0x158;
constexpr std::int32_t GroundSpeed = 0x227;
constexpr std::int32_t EngineRunning[] = {0x236, 0x240, 0x24A, 0x254};
static_assert(std::size(EngineRunning) == 4, "engines 1 to 4");
constexpr std::int32_t SimSeconds = frame::SimSecondsToken;

}  // namespace trinav::token
