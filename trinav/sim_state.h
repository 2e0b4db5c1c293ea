// Reading the simulator through the host link: the SimState block of a unit, the clocks,
// and single readings.
//
// Readings can be anything the host sends. A reading that is not a finite number (or that
// a conversion takes beyond the finite numbers) keeps the field's previous value, as an
// instrument holds its last good input, so NaN and infinities never enter the unit.
#pragma once

#include <cstdint>

#include "trinav/ins_system.h"

namespace trinav {

// Fills unit.sim from the host tokens, in the table's order, with their conversions.
void readSimState(InsSystem& sys, InsUnit& unit);
// unit.simSeconds = token 0x25C truncated toward zero (kept when the reading is not finite).
void readSimSeconds(InsSystem& sys, InsUnit& unit);
// A token reading, or `fallback` when it is not a finite number.
double readFinite(InsSystem& sys, std::int32_t token, double fallback);
// The current wall-clock second (`time`) on the platform clock.
std::int64_t wallSecondsNow();

}  // namespace trinav
