#include "trinav/unit/alignment.h"

#include <cmath>

#include "frame/longitude.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/failures.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/numbers.h"

namespace trinav {

namespace {

constexpr double MovedThreshold = 1e-5;        // degrees
constexpr double InsertionTolerance = 3.0;     // NM
constexpr double UnitsDisagreeBeyond = 0.84;   // NM
constexpr double HighestInsertableLatitude = 80.0;
constexpr std::int32_t BatteryTestSeconds = 10;

Position simulatorPosition(const InsUnit& unit) { return {unit.sim.latitude, unit.sim.longitude}; }

// Alignment done: into NAV when the knob asks for it, or the navigation row when already there.
void completeAlignment(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    unit.alignment.alignmentComplete = 1;
    if (unit.selector.modeKnob != ModeNav) return;
    if (unit.mode != ModeNav)
        changeMode(sys, unit, +1, ctx);
    else
        chooseNavErrorMode(sys, unit);
}

}  // namespace

bool movedSinceAlignmentStart(const InsUnit& unit) {
    const Position& start = unit.alignment.alignStartPosition;
    return std::fabs(unit.sim.latitude - start.latitude) > MovedThreshold ||
           std::fabs(frame::longitudeDifference(start.longitude, unit.sim.longitude)) > MovedThreshold;
}

void alignmentTimers(InsUnit& unit) {
    Lamps& l = unit.lamps;
    if (l.batteryTest != 0 && secondsBetween(unit.simSeconds, l.batteryTestTime) >= BatteryTestSeconds) {
        l.batteryTest = 0;
        l.batteryTestTime = 0;
    }
    if (l.navReadyOffTime != 0 && unit.wallClock > l.navReadyOffTime) {
        l.navReadyLight = 0;
        l.navReadyOffTime = 0;
    }
}

void alignmentStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    Alignment& a = unit.alignment;
    if (a.alignmentComplete != 0) return;
    // Without a present position the index stops at 6 (row 3 ends there) and so does this step.
    if (a.positionInserted == 0 && a.statusIndex <= status::Insertion) return;
    std::int32_t& seen = sys.lastAlignmentStatus[slotOf(unit)];
    if (a.statusIndex != seen) {
        seen = a.statusIndex;
        const std::int32_t s = a.statusIndex;
        switch (a.errorMode) {
        case row::Align9:
            if (s == status::BatteryTest) {
                if (unit.selector.modeKnob == ModeAlign) {
                    unit.lamps.batteryTest = 1;
                    unit.lamps.batteryTestTime = unit.simSeconds;
                }
                setErrorMode(sys, unit, row::Align8);
            }
            break;
        case row::Align8:
            if (s == status::EndOfAlign8) setErrorMode(sys, unit, row::Align7);
            break;
        case row::Align7:
        case row::Align6:
            if (a.errorMode == row::Align7 && s == status::Insertion && a.positionInserted != 0) {
                insertionChecks(sys, unit);
                setErrorMode(sys, unit, row::Align6);
            } else if (s == status::NavReady) {
                unit.nav.alignmentOffset = offsetBetween(simulatorPosition(unit), unit.positions.inertialPosition);
                unit.nav.updateCorrection = {};
                unit.steering.waypoints[0] = unit.positions.inertialPosition;
                unit.lamps.navReadyLight = 1;
                if (unit.selector.modeKnob == ModeNav || unit.selector.modeKnob == ModeAttitude) {
                    a.navQuality = NavQualityNormal;
                    unit.lamps.navReadyOffTime = unit.wallClock;
                }
                setErrorMode(sys, unit, row::Align50);
            }
            break;
        case row::Align50:
            unit.positions.alignedPosition = unit.positions.inertialPosition;
            if (s == status::Aligned) completeAlignment(sys, unit, ctx);
            break;
        default:
            break;
        }
        return;
    }
    // A unit already allowed into NAV completes as soon as the aircraft moves.
    if (movedSinceAlignmentStart(unit) && a.statusIndex <= status::NavReady && unit.selector.modeKnob == ModeNav) {
        unit.positions.alignedPosition = unit.positions.inertialPosition;
        completeAlignment(sys, unit, ctx);
    }
}

void movedDuringAlignmentCheck(InsUnit& unit) {
    if (!movedSinceAlignmentStart(unit)) return;
    const bool airborne = unit.sim.onGround == 0;
    const Code code = airborne ? Code::PositionFailure : Code::MovedOnGround;
    if (codeState(unit, code) != CodeState::None) return;
    raiseCode(unit, code, CodeState::Active);
    positionFault(unit, code);
    if (unit.alignment.alignmentComplete == 0) unit.alignment.alignmentComplete = 1;
}

void insertPresentPosition(InsSystem& sys, InsUnit& unit, Position position) {
    unit.positions.insertedPosition = position;
    unit.positions.inertialPosition = position;
    unit.positions.indicatedPosition = position;
    unit.alignment.positionInserted = 1;
    if (unit.alignment.statusIndex < status::Insertion) {
        raiseCode(unit, Code::PositionFailure, CodeState::Active);
        positionFault(unit, Code::PositionFailure);
    } else if (unit.alignment.statusIndex == status::Insertion) {
        setErrorMode(sys, unit, row::Align6);
    }
}

void insertionChecks(InsSystem& sys, InsUnit& unit) {
    if (gcDistance(unit.positions.alignedPosition, unit.positions.inertialPosition) > InsertionTolerance)
        raiseCode(unit, Code::InsertedFarFromAligned, CodeState::Recorded);

    // Cross-check with the units that navigate or have passed the insertion point.
    InsUnit* considered[3] = {};
    bool disagrees[3] = {};
    int n = 0;
    for (InsUnit& other : sys.units) {
        const bool counts = &other == &unit || other.mode == ModeNav ||
                            (other.mode == ModeAlign && other.alignment.statusIndex < status::Insertion);
        if (counts) considered[n++] = &other;
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (gcDistance(considered[i]->positions.inertialPosition, considered[j]->positions.inertialPosition) >
                UnitsDisagreeBeyond)
                disagrees[i] = disagrees[j] = true;
    for (int i = 0; i < n; ++i) {
        InsUnit& u = *considered[i];
        const bool held = codeState(u, Code::UnitsDisagree) == CodeState::Active;
        if (disagrees[i] && !held)
            raiseCode(u, Code::UnitsDisagree, CodeState::Active);
        else if (!disagrees[i] && held)
            setCodeState(u, Code::UnitsDisagree, CodeState::Recorded);
    }

    const Position trueLatitude{unit.sim.latitude, unit.positions.inertialPosition.longitude};
    if (gcDistance(trueLatitude, unit.positions.inertialPosition) > InsertionTolerance ||
        std::fabs(unit.positions.inertialPosition.latitude) > HighestInsertableLatitude) {
        raiseCode(unit, Code::InsertedLatitudeFar, CodeState::Active);
        positionFault(unit, Code::InsertedLatitudeFar);
    }
}

}  // namespace trinav
