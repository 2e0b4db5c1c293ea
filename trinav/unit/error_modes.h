// The error-mode table and the status index it drives: the accuracy of a unit, a whole
// number 0..9 that falls through the alignment rows and rises or falls while navigating.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"

namespace trinav {

// Rows of the error-mode table, by name.
namespace row {
// Passed to setErrorMode: the current row's state recomputed, the row kept.
constexpr std::int32_t Recompute = -1;
constexpr std::int32_t Off = 0;
constexpr std::int32_t Align9 = 1;  // the five alignment rows, 9 down to 0
constexpr std::int32_t Align8 = 2;
constexpr std::int32_t Align7 = 3;
constexpr std::int32_t Align6 = 4;
constexpr std::int32_t Align50 = 5;
constexpr std::int32_t Mi5 = 6;      // navigating unaided, degraded
constexpr std::int32_t FakeMi4 = 7;  // navigating unaided
constexpr std::int32_t TripleMix = 8;
constexpr std::int32_t SingleDme1 = 9;
constexpr std::int32_t SingleDme2 = 10;
constexpr std::int32_t DualDme = 11;
constexpr std::int32_t DmeIns3W = 12;
constexpr std::int32_t DmeIns3S = 13;
constexpr std::int32_t DmeIns3D = 14;
constexpr std::int32_t FaultyUnit = 15;
// Rows from here on count as aided navigation: leaving NAV degrades them to Mi5.
constexpr std::int32_t FirstAided = FakeMi4;
// Rows whose correction is taken over at once while no correction step runs.
constexpr bool correctsAtOnce(std::int32_t r) {
    return (r >= TripleMix && r <= DualDme) || r == DmeIns3S || r == DmeIns3D;
}
}  // namespace row

// Values of `navQuality`.
constexpr std::int32_t NavQualityNormal = 4;
constexpr std::int32_t NavQualityDegraded = 5;

// Status indices at which the mode logic and the alignment act.
namespace status {
constexpr std::int32_t Top = 9;          // set at OFF and STBY entry; the alignment runs it down
constexpr std::int32_t BatteryTest = 8;  // the battery test starts (end of row Align9)
constexpr std::int32_t EndOfAlign8 = 7;
constexpr std::int32_t Insertion = 6;    // the index waits here for a present position
constexpr std::int32_t NavReady = 5;     // NAV READY lights; ALIGN may be left for NAV
constexpr std::int32_t Aligned = 0;      // fine alignment complete
}  // namespace status

// The sixteen rows with their normal rates.
extern const ErrorModeRow normalErrorModes[ErrorModeCount];
// Rates of rows 0..5 while immediate alignment is in force.
constexpr int AlignmentRowCount = 6;
extern const double immediateAlignmentRates[AlignmentRowCount];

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
