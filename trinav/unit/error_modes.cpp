#include "trinav/unit/error_modes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "trinav/unit/dme.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/numbers.h"

namespace trinav {

// The rates are the values as written, not the fractions they approach (1/126, 1/31,
// 1/255): adding them step by step in 64-bit floats gives the alignment its timeline.
// Unsized: a row too many or too few fails to compile against the declaration.
constexpr ErrorModeRow normalErrorModes[] = {
    {row::Off, "Off", 0, 9, 0.0, 0.0},
    {row::Align9, "Align-9", -1, 8, 0.00793650794, 0.0},
    {row::Align8, "Align-8", -1, 7, 0.032258064516129, 0.0},
    {row::Align7, "Align-7", -1, 6, 0.00392156862745098, 0.0},
    {row::Align6, "Align-6", -1, 5, 0.00392156862745098, 0.0},
    {row::Align50, "Align-50", -1, 0, 0.025, 0.0},
    {row::Mi5, "MI-5", +1, 9, 0.004166666666666667, 0.0},
    {row::FakeMi4, "Fake MI-4", +1, 9, 0.004166666666666667, 0.0},
    {row::TripleMix, "TripleMix", +1, 9, 0.002777777777777778, 3.6e-05},
    {row::SingleDme1, "SingleDME1", -1, 1, 0.01, 9e-05},
    {row::SingleDme2, "SingleDME2", -1, 1, 0.01, 9e-05},
    {row::DualDme, "Dual DME", -1, 1, 0.018333333333333, 9e-05},
    {row::DmeIns3W, "DME INS3 W", -1, 0, 0.01, 0.0},
    {row::DmeIns3S, "DME INS3 S", -1, 1, 0.01, 9e-05},
    {row::DmeIns3D, "DME INS3 D", -1, 1, 0.018333333333333, 9e-05},
    {row::FaultyUnit, "FaultyUnit", +1, 9, 0.2, 0.0},
};
static_assert(std::size(normalErrorModes) == ErrorModeCount, "one row per error mode");
static_assert([] {
    for (int i = 0; i < ErrorModeCount; ++i)
        if (normalErrorModes[i].number != i) return false;
    return true;
}(), "rows in number order");

constexpr double immediateAlignmentRates[] = {0.0, 0.5, 0.5, 0.5, 0.1, 0.025};
static_assert(std::size(immediateAlignmentRates) == AlignmentRowCount, "one rate per alignment row");

namespace {

bool validRow(std::int32_t r) { return r >= 0 && r < ErrorModeCount; }

bool reachedLimit(const ErrorModeRow& r, std::int32_t index) {
    if (r.direction > 0) return index >= r.limit;
    if (r.direction < 0) return index <= r.limit;
    return index == r.limit;
}

}  // namespace

void setErrorMode(InsSystem& sys, InsUnit& unit, std::int32_t newRow) {
    Alignment& a = unit.alignment;
    if (a.errorMode == newRow) return;
    if (validRow(newRow)) {
        a.errorMode = newRow;
        if (newRow >= row::FakeMi4 && newRow <= row::DmeIns3D)
            a.navQuality = NavQualityNormal;
        else if (newRow == row::Mi5)
            a.navQuality = NavQualityDegraded;
        else if (newRow == row::Align50)
            a.navQuality = a.statusIndex >= status::Insertion || unit.selector.modeKnob != ModeNav ? NavQualityDegraded
                                                                                                  : NavQualityNormal;
    } else if (newRow != -1) {
        return;
    }
    if (!validRow(a.errorMode)) a.errorMode = row::Off;
    const ErrorModeRow& r = sys.errorModes[a.errorMode];
    a.statusAccumulator = a.statusIndex;
    a.statusAtLimit = reachedLimit(r, a.statusIndex) ? 1 : 0;
    a.correctionActive = r.correctionRate != 0.0 ? 1 : 0;
}

void statusIndexStep(InsSystem& sys, InsUnit& unit) {
    Alignment& a = unit.alignment;
    const std::int64_t dt = secondsBetween(unit.simSeconds, a.errorModeClock);
    if (dt == 0) return;
    if (dt < 0) {
        // The simulator clock went back (a flight was reloaded): count from here.
        a.errorModeClock = unit.simSeconds;
        return;
    }
    if (!validRow(a.errorMode)) a.errorMode = row::Off;
    const ErrorModeRow& r = sys.errorModes[a.errorMode];
    // While a code is held, falling and still rows wait; the clock stands too, so the
    // whole pause counts when the step resumes (within the step limit).
    if (unit.codes.malfunctionSeverity != 0 && r.direction <= 0) return;
    if (a.errorMode == row::DmeIns3W) {
        // Row 12 is a wait, not a fall: a whole step down ends it, the index unchanged. It is
        // timed from any index, 0 included, where the row's limit would stop it for good.
        a.statusAccumulator -= std::min(static_cast<double>(dt) * r.rate, 0.9);
        if (a.statusIndex - a.statusAccumulator >= 1.0) {
            a.statusAccumulator = a.statusIndex;
            if (a.statusIndex <= 0) a.statusAtLimit = 1;
            dmeWaitEnded(sys, unit);
        }
    } else if (r.direction != 0 && a.statusAtLimit == 0) {
        const double step = std::clamp(static_cast<double>(dt) * (r.direction * r.rate), -0.9, 0.9);
        a.statusAccumulator += step;
        if (r.direction > 0)
            a.statusAccumulator = std::min(a.statusAccumulator, static_cast<double>(r.limit));
        else
            a.statusAccumulator = std::max(a.statusAccumulator, static_cast<double>(r.limit));
        const bool moved = r.direction > 0 ? a.statusAccumulator - a.statusIndex >= 1.0
                                           : a.statusIndex - a.statusAccumulator >= 1.0;
        if (moved) {
            a.statusIndex = truncated(roundHalfAway(a.statusAccumulator), a.statusIndex);
            a.statusAccumulator = a.statusIndex;
            a.statusAtLimit = reachedLimit(r, a.statusIndex) ? 1 : 0;
        }
    }
    if (a.correctionActive != 0) correctionStep(sys, unit);
    a.errorModeClock = unit.simSeconds;
}

void immediateAlignment(InsSystem& sys) {
    for (int i = 0; i < AlignmentRowCount; ++i) sys.errorModes[i].rate = immediateAlignmentRates[i];
    for (InsUnit& u : sys.units) u.alignment.standbyReadyTime = u.simSeconds;
}

void restoreNormalRates(InsSystem& sys) {
    for (int i = 0; i < AlignmentRowCount; ++i) sys.errorModes[i].rate = normalErrorModes[i].rate;
}

void chooseNavErrorMode(InsSystem& sys, InsUnit& unit) {
    bool canMix = sys.connectedMsuCount == 3;
    for (const InsUnit& u : sys.units)
        if (u.power.powered == 0 || u.codes.malfunctionPresent != 0) canMix = false;
    setErrorMode(sys, unit, canMix ? row::TripleMix : row::FakeMi4);
}

}  // namespace trinav
