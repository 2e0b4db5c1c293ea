// The mode selector unit: the mode state machine with its entry actions and exit checks,
// the five-position knob with its pull and the delayed left turns, the warm-up in STBY,
// and the unit reset.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// Wall seconds a left turn waits before it takes the unit to the knob's mode.
constexpr std::int64_t KnobDelaySeconds = 3;
// Wall seconds after which a pulled knob springs back.
constexpr std::int64_t PullReleaseSeconds = 5;

// Asks the current mode's exit check; if it agrees, mode += delta and the new mode's entry
// action runs with delta. delta 0 re-runs the current mode's exit check and entry action.
void changeMode(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext& ctx);
// changeMode by the difference to mode k, when there is one.
void goToMode(InsSystem& sys, InsUnit& unit, std::int32_t k, const UpdateContext& ctx);
// changeMode(-1) until OFF (low power, failure shutdown); the knob keeps its position.
void turnDownToOff(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);

// The MSU knob: +1 right, -1 left.
void rotateKnob(InsSystem& sys, InsUnit& unit, std::int32_t direction, const UpdateContext& ctx);
void setKnobPulled(InsUnit& unit, std::int32_t pulled, std::int64_t nowWallSeconds);
// Each MSU frame: a pull PullReleaseSeconds or more old springs back.
void releaseOldPull(InsUnit& unit, std::int64_t nowWallSeconds);
// Timer step: a delayed left turn takes the unit to the knob's mode.
void knobDelayTimer(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
// STBY, every update.
void warmUpStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);

// The MSU gauge appears on or leaves an open panel window.
void msuConnect(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx);
void msuDisconnect(InsSystem& sys, InsUnit& unit);

// OFF entered from a running mode: the unit forgets everything but its position, battery,
// controls, DME stations and failure state (ins_unit.h says what each sub-record keeps).
void unitReset(InsUnit& unit);

}  // namespace trinav
