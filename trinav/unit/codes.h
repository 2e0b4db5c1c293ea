// The action/malfunction code store of a unit: ten groups (1..9 used) of up to four codes,
// each written group-code ("08-10") with a state 1 recorded, 2 active, 3 severe.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_unit.h"

namespace trinav {

// Adds or updates a code. A fifth code of a group is dropped. A code appended with state
// 2 or 3 outside groups 3 and 6 while the alignment is incomplete ends the alignment.
void raiseCode(InsUnit& unit, std::int32_t state, std::int32_t group, std::int32_t code);
// Changes the state of a held code; nothing if it is not held.
void setCodeState(InsUnit& unit, std::int32_t group, std::int32_t code, std::int32_t state);
// The state of a held code, 0 if it is not held.
std::int32_t codeState(const InsUnit& unit, std::int32_t group, std::int32_t code);
// True if the displayed group is `group` and holds the code.
bool displayedGroupHas(const InsUnit& unit, std::int32_t group, std::int32_t code);
// The TEST key: walks the codes of the displayed group, acknowledging it after its last.
void stepCodeDisplay(InsUnit& unit);
void clearCodesFromGroup2(InsUnit& unit);
void clearAllCodes(InsUnit& unit);

}  // namespace trinav
