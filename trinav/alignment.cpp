#include "trinav/alignment.h"

#include <cmath>

#include "trinav/codes.h"
#include "trinav/error_modes.h"
#include "trinav/failures.h"
#include "trinav/great_circle.h"
#include "trinav/mode_selector.h"
#include "trinav/numbers.h"

namespace trinav {

namespace {

constexpr double MovedThreshold = 1e-5;        // degrees
constexpr double InsertionTolerance = 3.0;     // NM
constexpr double UnitsDisagreeBeyond = 0.84;   // NM

Position simulatorPosition(const InsUnit& unit) { return {unit.sim.latitude, unit.sim.longitude}; }

// Alignment done: into NAV when the knob asks for it, or the navigation row when already there.
void completeAlignment(InsSystem& sys, InsUnit& unit) {
    unit.alignmentComplete = 1;
    if (unit.modeKnob != ModeNav) return;
    if (unit.mode != ModeNav)
        changeMode(sys, unit, +1);
    else
        chooseNavErrorMode(sys, unit);
}

}  // namespace

bool movedSinceAlignmentStart(const InsUnit& unit) {
    return std::fabs(unit.sim.latitude - unit.alignStartPosition.latitude) > MovedThreshold ||
           std::fabs(unit.sim.longitude - unit.alignStartPosition.longitude) > MovedThreshold;
}

void alignmentTimers(InsUnit& unit) {
    if (unit.batteryTest != 0 && secondsBetween(unit.simSeconds, unit.batteryTestTime) >= 10) {
        unit.batteryTest = 0;
        unit.batteryTestTime = 0;
    }
    if (unit.navReadyOffTime != 0 && unit.wallClock > unit.navReadyOffTime) {
        unit.navReadyLight = 0;
        unit.navReadyOffTime = 0;
    }
}

void alignmentStep(InsSystem& sys, InsUnit& unit) {
    if (unit.alignmentComplete != 0) return;
    // Without a present position the index stops at 6 (row 3 ends there) and so does this step.
    if (unit.positionInserted == 0 && unit.statusIndex <= 6) return;
    std::int32_t& seen = sys.lastAlignmentStatus[slotOf(unit)];
    if (unit.statusIndex != seen) {
        seen = unit.statusIndex;
        const std::int32_t s = unit.statusIndex;
        switch (unit.errorMode) {
        case 1:
            if (s == 8) {
                if (unit.modeKnob == ModeAlign) {
                    unit.batteryTest = 1;
                    unit.batteryTestTime = unit.simSeconds;
                }
                setErrorMode(sys, unit, 2);
            }
            break;
        case 2:
            if (s == 7) setErrorMode(sys, unit, 3);
            break;
        case 3:
        case 4:
            if (unit.errorMode == 3 && s == 6 && unit.positionInserted != 0) {
                insertionChecks(sys, unit);
                setErrorMode(sys, unit, 4);
            } else if (s == 5) {
                unit.alignmentOffset = unit.inertialPosition - simulatorPosition(unit);
                unit.updateCorrection = {};
                unit.waypoints[0] = unit.inertialPosition;
                unit.navReadyLight = 1;
                if (unit.modeKnob == ModeNav || unit.modeKnob == ModeAttitude) {
                    unit.navQuality = 4;
                    unit.navReadyOffTime = unit.wallClock;
                }
                setErrorMode(sys, unit, 5);
            }
            break;
        case 5:
            unit.alignedPosition = unit.inertialPosition;
            if (s == 0) completeAlignment(sys, unit);
            break;
        default:
            break;
        }
        return;
    }
    // A unit already allowed into NAV completes as soon as the aircraft moves.
    if (movedSinceAlignmentStart(unit) && unit.statusIndex <= 5 && unit.modeKnob == ModeNav) {
        unit.alignedPosition = unit.inertialPosition;
        completeAlignment(sys, unit);
    }
}

void movedDuringAlignmentCheck(InsSystem& sys, InsUnit& unit) {
    (void)sys;
    if (!movedSinceAlignmentStart(unit)) return;
    const bool airborne = unit.sim.onGround == 0;
    const std::int32_t group = airborne ? 2 : 4, code = airborne ? 63 : 57;
    if (codeState(unit, group, code) != 0) return;
    raiseCode(unit, 2, group, code);
    positionFault(unit, group, code);
    if (unit.alignmentComplete == 0) unit.alignmentComplete = 1;
}

void insertPresentPosition(InsSystem& sys, InsUnit& unit, Position position) {
    unit.insertedPosition = position;
    unit.inertialPosition = position;
    unit.indicatedPosition = position;
    unit.positionInserted = 1;
    if (unit.statusIndex < 6) {
        raiseCode(unit, 2, 2, 63);
        positionFault(unit, 2, 63);
    } else if (unit.statusIndex == 6) {
        setErrorMode(sys, unit, 4);
    }
}

void insertionChecks(InsSystem& sys, InsUnit& unit) {
    if (gcDistance(unit.alignedPosition, unit.inertialPosition) > InsertionTolerance) raiseCode(unit, 1, 6, 41);

    // Cross-check with the units that navigate or have passed the insertion point.
    InsUnit* considered[3] = {};
    bool disagrees[3] = {};
    int n = 0;
    for (InsUnit& other : sys.units) {
        const bool counts = &other == &unit || other.mode == ModeNav ||
                            (other.mode == ModeAlign && other.statusIndex < 6);
        if (counts) considered[n++] = &other;
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (gcDistance(considered[i]->inertialPosition, considered[j]->inertialPosition) > UnitsDisagreeBeyond)
                disagrees[i] = disagrees[j] = true;
    for (int i = 0; i < n; ++i) {
        InsUnit& u = *considered[i];
        const bool held = codeState(u, 6, 43) == 2;
        if (disagrees[i] && !held)
            raiseCode(u, 2, 6, 43);
        else if (!disagrees[i] && held)
            setCodeState(u, 6, 43, 1);
    }

    const Position trueLatitude{unit.sim.latitude, unit.inertialPosition.longitude};
    if (gcDistance(trueLatitude, unit.inertialPosition) > InsertionTolerance ||
        std::fabs(unit.inertialPosition.latitude) > 80.0) {
        raiseCode(unit, 2, 4, 45);
        positionFault(unit, 4, 45);
    }
}

}  // namespace trinav
