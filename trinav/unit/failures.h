// The random failures a unit can suffer (shutdown, autopilot heading error, position fault,
// faulty unit), the consequences of a position fault before and after take-off, and the
// flight-phase tracking that detects take-off and landing.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// The three lotteries drawn at a switch-on from OFF (only while the MSU is connected).
void drawFailureLotteries(InsSystem& sys, InsUnit& unit);
// Timer step: the faulty-unit timer.
void faultyUnitTimer(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// Timer step: the moving-on-ground recheck 15 wall seconds after code 04-57.
void movingCheckTimer(InsUnit& unit);
// Timer step, NAV only: the shutdown, heading and position failures.
void navFailureTimers(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// The consequence of codes 02-63, 04-45 and 04-57; other codes do nothing.
void positionFault(InsUnit& unit, Code code);
// A pending position fault turns the unit faulty 3 sim seconds from now.
void armFaultyUnitSwitch(InsUnit& unit);
// Gross ground speed and position errors, codes 02-13, 02-14, 02-15, 02-63, row 15.
void becomeFaulty(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// Navigation chain: take-off and landing from the debounced on-ground value.
void flightPhaseStep(InsSystem& sys, InsUnit& unit);
// After a landing: the residual ground speeds of the three units (if none is set yet).
void setResidualGroundSpeeds(InsSystem& sys);
// STBY entry: the faulty-unit state goes.
void clearFaultyUnitState(InsUnit& unit);
// A switch-on from OFF while parked: a failure shutdown is forgiven and its tickets redrawn.
void resetFailureStateWhenParked(InsUnit& unit);
// STBY entry: the failure timers (from OFF all of them and the knob delay; from above all
// but the position-failure timer).
void clearFailureTimers(InsUnit& unit, bool fromOff);

}  // namespace trinav
