// One update of one unit, the work of the worker thread.
#pragma once

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// The whole update of `unit`, at the context's wall second; the caller holds the three
// unit locks.
void updateUnit(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// The navigation chain (flight phase, wind shift, drift, position, acceleration, track and
// wind, correction check).
void navigationChain(InsSystem& sys, InsUnit& unit, frame::HostLink& host);

}  // namespace trinav
