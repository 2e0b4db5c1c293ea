// One update of one unit, the work of the worker thread.
#pragma once

#include "trinav/ins_system.h"

namespace trinav {

// The whole update of `unit`; the caller holds the three unit locks.
void updateUnit(InsSystem& sys, InsUnit& unit);
// The navigation chain (flight phase, wind shift, drift, position, acceleration, track and
// wind, correction check).
void navigationChain(InsSystem& sys, InsUnit& unit);

}  // namespace trinav
