#include "trinav/error_modes.h"

#include <algorithm>
#include <cmath>

#include "trinav/inertial_nav.h"
#include "trinav/numbers.h"

namespace trinav {

// The rates are the values as written, not the fractions they approach (1/126, 1/31,
// 1/255): adding them step by step in 64-bit floats gives the alignment its timeline.
const ErrorModeRow normalErrorModes[16] = {
    {0, "Off", 0, 9, 0.0, 0.0},
    {1, "Align-9", -1, 8, 0.00793650794, 0.0},
    {2, "Align-8", -1, 7, 0.032258064516129, 0.0},
    {3, "Align-7", -1, 6, 0.00392156862745098, 0.0},
    {4, "Align-6", -1, 5, 0.00392156862745098, 0.0},
    {5, "Align-50", -1, 0, 0.025, 0.0},
    {6, "MI-5", +1, 9, 0.004166666666666667, 0.0},
    {7, "Fake MI-4", +1, 9, 0.004166666666666667, 0.0},
    {8, "TripleMix", +1, 9, 0.002777777777777778, 3.6e-05},
    {9, "SingleDME1", -1, 1, 0.01, 9e-05},
    {10, "SingleDME2", -1, 1, 0.01, 9e-05},
    {11, "Dual DME", -1, 1, 0.018333333333333, 9e-05},
    {12, "DME INS3 W", -1, 0, 0.01, 0.0},
    {13, "DME INS3 S", -1, 1, 0.01, 9e-05},
    {14, "DME INS3 D", -1, 1, 0.018333333333333, 9e-05},
    {15, "FaultyUnit", +1, 9, 0.2, 0.0},
};

const double immediateAlignmentRates[6] = {0.0, 0.5, 0.5, 0.5, 0.1, 0.025};

namespace {

bool validRow(std::int32_t row) { return row >= 0 && row <= 15; }

bool reachedLimit(const ErrorModeRow& r, std::int32_t index) {
    if (r.direction > 0) return index >= r.limit;
    if (r.direction < 0) return index <= r.limit;
    return index == r.limit;
}

}  // namespace

void setErrorMode(InsSystem& sys, InsUnit& unit, std::int32_t row) {
    if (unit.errorMode == row) return;
    if (validRow(row)) {
        unit.errorMode = row;
        if (row >= 7 && row <= 14)
            unit.navQuality = 4;
        else if (row == 6)
            unit.navQuality = 5;
        else if (row == 5)
            unit.navQuality = unit.statusIndex >= 6 || unit.modeKnob != ModeNav ? 5 : 4;
    } else if (row != -1) {
        return;
    }
    if (!validRow(unit.errorMode)) unit.errorMode = 0;
    const ErrorModeRow& r = sys.errorModes[unit.errorMode];
    unit.statusAccumulator = unit.statusIndex;
    unit.statusAtLimit = reachedLimit(r, unit.statusIndex) ? 1 : 0;
    unit.correctionActive = r.correctionRate != 0.0 ? 1 : 0;
}

void statusIndexStep(InsSystem& sys, InsUnit& unit) {
    const std::int64_t dt = secondsBetween(unit.simSeconds, unit.errorModeClock);
    if (dt == 0) return;
    if (dt < 0) {
        // The simulator clock went back (a flight was reloaded): count from here.
        unit.errorModeClock = unit.simSeconds;
        return;
    }
    if (!validRow(unit.errorMode)) unit.errorMode = 0;
    const ErrorModeRow& r = sys.errorModes[unit.errorMode];
    // While a code is held, falling and still rows wait; the clock stands too, so the
    // whole pause counts when the step resumes (within the step limit).
    if (unit.malfunctionSeverity != 0 && r.direction <= 0) return;
    if (r.direction != 0 && unit.statusAtLimit == 0) {
        const double step = std::clamp(static_cast<double>(dt) * (r.direction * r.rate), -0.9, 0.9);
        unit.statusAccumulator += step;
        if (r.direction > 0)
            unit.statusAccumulator = std::min(unit.statusAccumulator, static_cast<double>(r.limit));
        else
            unit.statusAccumulator = std::max(unit.statusAccumulator, static_cast<double>(r.limit));
        const bool moved = r.direction > 0 ? unit.statusAccumulator - unit.statusIndex >= 1.0
                                           : unit.statusIndex - unit.statusAccumulator >= 1.0;
        if (moved) {
            unit.statusIndex = toInt32(roundHalfAway(unit.statusAccumulator), unit.statusIndex);
            unit.statusAccumulator = unit.statusIndex;
            unit.statusAtLimit = reachedLimit(r, unit.statusIndex) ? 1 : 0;
        }
    }
    if (unit.correctionActive != 0) correctionStep(sys, unit);
    unit.errorModeClock = unit.simSeconds;
}

void immediateAlignment(InsSystem& sys) {
    for (int i = 0; i < 6; ++i) sys.errorModes[i].rate = immediateAlignmentRates[i];
    for (InsUnit& u : sys.units) u.standbyReadyTime = u.simSeconds;
}

void restoreNormalRates(InsSystem& sys) {
    for (int i = 0; i < 6; ++i) sys.errorModes[i].rate = normalErrorModes[i].rate;
}

void chooseNavErrorMode(InsSystem& sys, InsUnit& unit) {
    bool canMix = sys.connectedMsuCount == 3;
    for (const InsUnit& u : sys.units)
        if (u.powered == 0 || u.malfunctionPresent != 0) canMix = false;
    setErrorMode(sys, unit, canMix ? 8 : 7);
}

}  // namespace trinav
