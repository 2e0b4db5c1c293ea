// The mode selector unit: the mode state machine with its entry actions and exit checks,
// the five-position knob with its pull and the delayed left turns, and the warm-up in STBY.
#pragma once

#include <cstdint>

#include "trinav/ins_system.h"

namespace trinav {

struct ModeRow {
    const char* name;
    bool (*exitRefuses)(InsSystem& sys, InsUnit& unit, std::int32_t delta);
    void (*entry)(InsSystem& sys, InsUnit& unit, std::int32_t delta);
};
extern const ModeRow modeTable[5];

// Asks the current mode's exit check; if it agrees, mode += delta and the new mode's entry
// action runs with delta. delta 0 re-runs the current mode's exit check and entry action.
void changeMode(InsSystem& sys, InsUnit& unit, std::int32_t delta);
// changeMode by the difference to mode k, when there is one.
void goToMode(InsSystem& sys, InsUnit& unit, std::int32_t k);
// changeMode(-1) until OFF (low power, failure shutdown); the knob keeps its position.
void turnDownToOff(InsSystem& sys, InsUnit& unit);

// The MSU knob: +1 right, -1 left.
void rotateKnob(InsSystem& sys, InsUnit& unit, std::int32_t direction);
void setKnobPulled(InsSystem& sys, InsUnit& unit, std::int32_t pulled);
// Each MSU frame: a pull 5 or more wall seconds old springs back.
void releaseOldPull(InsUnit& unit, std::int64_t nowWallSeconds);
// Timer step: a delayed left turn takes the unit to the knob's mode.
void knobDelayTimer(InsSystem& sys, InsUnit& unit);
// STBY, every update.
void warmUpStep(InsSystem& sys, InsUnit& unit);

// The MSU gauge appears on or leaves an open panel window.
void msuConnect(InsSystem& sys, InsUnit& unit);
void msuDisconnect(InsSystem& sys, InsUnit& unit);

// OFF entered from a running mode: the unit forgets everything but its position, battery,
// DME stations and failure tickets.
void unitReset(InsSystem& sys, InsUnit& unit);

}  // namespace trinav
