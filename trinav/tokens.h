// The host tokens the triple INS reads, all listed here so that a reader sees the contact
// with the simulator at a glance; their numbers and units are those of frame/tokens.h,
// named token::Mach and so on. Every read goes through frame::HostLink (lookup_var); the
// one key event the units fire is in steering.h.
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

#include "frame/tokens.h"

namespace trinav {
namespace token = frame::token;
}  // namespace trinav
