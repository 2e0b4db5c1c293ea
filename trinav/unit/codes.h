// The action/malfunction code store of a unit: ten groups (1..9 used) of up to four codes,
// each written group-code ("08-10") with a state recorded, active or severe. The codes and
// their states by name: action_codes.h.
#pragma once

#include <cstdint>

#include "trinav/unit/action_codes.h"
#include "trinav/unit/ins_unit.h"

namespace trinav {

// Adds or updates a code. A fifth code of a group is dropped. A code appended active or
// severe outside groups 3 and 6 while the alignment is incomplete ends the alignment.
void raiseCode(InsUnit& unit, Code code, CodeState state);
// Changes the state of a held code; nothing if it is not held.
void setCodeState(InsUnit& unit, Code code, CodeState state);
// The state of a held code, CodeState::None if it is not held.
CodeState codeState(const InsUnit& unit, Code code);
// True if the displayed group is the code's and holds it.
bool displayedGroupHas(const InsUnit& unit, Code code);
// The TEST key: walks the codes of the displayed group, acknowledging it after its last.
void stepCodeDisplay(InsUnit& unit);
void clearCodesFromGroup2(InsUnit& unit);
void clearAllCodes(InsUnit& unit);

}  // namespace trinav
