// Alignment: what happens as the status index falls from 9 to 0 through the alignment rows
// (battery test, present-position checks, NAV readiness, completion), the checks on an
// inserted present position, and the detection of an aircraft that moves meanwhile.
#pragma once

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// The battery-test and NAV READY timers (timer step).
void alignmentTimers(InsUnit& unit);
// Acts on each new status index during an incomplete alignment.
void alignmentStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// Codes 02-63 (airborne) or 04-57 (on the ground) when the aircraft moves in ALIGN.
void movedDuringAlignmentCheck(InsUnit& unit);
// The present position keyed in on the CDU during alignment.
void insertPresentPosition(InsSystem& sys, InsUnit& unit, Position position);
// The checks on the inserted position when the status reaches 6.
void insertionChecks(InsSystem& sys, InsUnit& unit);
// The simulator position differs from the one at ALIGN entry by more than 1e-5 degrees.
bool movedSinceAlignmentStart(const InsUnit& unit);

}  // namespace trinav
