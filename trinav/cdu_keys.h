// The keys of a unit's CDU, as the worker and the CDU gauges deliver them.
//
// Reads and writes: the unit's CDU entry, switch-lights and whatever a key acts on.
#pragma once

#include <cstdint>

#include "trinav/ins_system.h"
#include "trinav/update_context.h"

namespace trinav {

// HOLD for every unit at once: a right click on any HOLD key, delivered by the worker.
constexpr std::int32_t HoldAllKey = 34;

// Handles CDU key `key` of the unit.
void cduKey(InsSystem& sys, InsUnit& unit, std::int32_t key, const UpdateContext& ctx);

}  // namespace trinav
