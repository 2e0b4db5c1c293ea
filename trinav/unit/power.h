// The power supply of a unit: aircraft power detection, the battery (with the guarded
// battery-parallel switch that feeds unit 3 from unit 1's side), the battery lamps and
// codes, switching off on low power and back on, and the two MSU lamps.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// unit.power.acPower: an engine running, or parked on the ground (from the previous SimState).
void detectAcPower(frame::HostLink& host, InsUnit& unit);
// Battery charge or discharge, battery lamps and codes, and switching.
void powerStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// MSU lamp values: 0 lit, -1 hidden.
std::int32_t navReadyLamp(const InsUnit& unit);
std::int32_t batteryLamp(const InsSystem& sys, const InsUnit& unit);

}  // namespace trinav
