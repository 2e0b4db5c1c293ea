// Reading the simulator through the host link: the SimState block of a unit, the simulator
// clock, and single readings. The tokens are listed in tokens.h.
//
// Readings can be anything the host sends. A reading that is not a finite number (or that
// a conversion takes beyond the finite numbers) keeps the field's previous value, as an
// instrument holds its last good input, so NaN and infinities never enter the unit.
#pragma once

#include <cstdint>

#include "frame/host_link.h"
#include "trinav/unit/ins_unit.h"
#include "trinav/tokens.h"

namespace trinav {

// Fills unit.sim from the host tokens, in the table's order, with their conversions.
void readSimState(frame::HostLink& host, InsUnit& unit);
// The SimState fields that aircraft power is detected from (groundSpeed, onGround), for an
// update that does not read the whole block.
void readPowerInputs(frame::HostLink& host, InsUnit& unit);
// unit.simSeconds = token 0x25C truncated toward zero (kept when the reading is not finite).
void readSimSeconds(frame::HostLink& host, InsUnit& unit);
// A token reading, or `fallback` when it is not a finite number.
double readFinite(frame::HostLink& host, std::int32_t token, double fallback);
// On the ground with the parking brake set and not moving (from the unit's last SimState):
// aircraft power is there, and a switch-on forgives failures.
bool parked(frame::HostLink& host, const InsUnit& unit);

}  // namespace trinav
