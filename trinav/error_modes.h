// The error-mode table and the status index it drives: the accuracy of a unit, a whole
// number 0..9 that falls through the alignment rows and rises or falls while navigating.
#pragma once

#include <cstdint>

#include "trinav/ins_system.h"

namespace trinav {

// The sixteen rows with their normal rates.
extern const ErrorModeRow normalErrorModes[16];
// Rates of rows 0..5 while immediate alignment is in force.
extern const double immediateAlignmentRates[6];

// Selects a row (0..15), or with -1 recomputes the current row's state.
void setErrorMode(InsSystem& sys, InsUnit& unit, std::int32_t row);
// Moves the status index at the current row's rate (timer step of every powered update).
void statusIndexStep(InsSystem& sys, InsUnit& unit);
// The immediate-alignment button: fast rates for rows 0..5, every warm-up ends.
void immediateAlignment(InsSystem& sys);
// Copies the normal rates of rows 0..5 back (STBY entry).
void restoreNormalRates(InsSystem& sys);
// Row 8 (triple mix) when all three units can mix, row 7 otherwise.
void chooseNavErrorMode(InsSystem& sys, InsUnit& unit);

}  // namespace trinav
