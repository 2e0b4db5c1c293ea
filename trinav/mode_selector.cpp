// Entry actions take the direction of the change from the sign of delta: goToMode can
// move by more than one mode at a time (a delayed left turn from NAV straight to STBY, a
// left turn from NAV straight to OFF), and such a change enters its mode as a single step
// in that direction would.
#include "trinav/mode_selector.h"

#include <algorithm>
#include <cstring>

#include "trinav/codes.h"
#include "trinav/error_modes.h"
#include "trinav/failures.h"
#include "trinav/numbers.h"
#include "trinav/sim_state.h"
#include "trinav/worker.h"

namespace trinav {

namespace {

bool neverRefuses(InsSystem&, InsUnit&, std::int32_t) { return false; }

bool standbyExitRefuses(InsSystem&, InsUnit& unit, std::int32_t delta) { return delta > 0 && unit.standbyDone == 0; }

bool alignExitRefuses(InsSystem&, InsUnit& unit, std::int32_t delta) {
    return delta > 0 && unit.statusIndex >= 6 && unit.alignmentComplete == 0;
}

// Leaving NAV (or re-running it) always uncouples the autopilot and degrades an aided row.
bool navExitRefuses(InsSystem& sys, InsUnit& unit, std::int32_t) {
    if (unit.autopilotCoupled != 0) {
        unit.autopilotCoupled = 0;
        if (codeState(unit, 3, 25) != 0) setCodeState(unit, 3, 25, 1);
    }
    if (unit.errorMode >= 7) setErrorMode(sys, unit, 6);
    return false;
}

void clearDmeSelections(InsUnit& unit) {
    unit.dmeStationActive = 0;
    unit.dmeStationPending = 0;
    unit.dmeStationSecond = 0;
    unit.dmeCheckTime = 0;
}

void clearDme(InsUnit& unit) {
    unit.dmeMode = 0;
    unit.dmeElevationMode = 0;
    clearDmeSelections(unit);
}

// Left and right displays blank, the FROM-TO record cleared with both waypoints at -1.
void resetCduDisplayState(InsUnit& unit) {
    const std::uint32_t left = unit.leftDisplay.changeCount, right = unit.rightDisplay.changeCount;
    const std::uint32_t fromTo = unit.fromTo.changeCount;
    unit.leftDisplay = CduDisplay{};
    unit.rightDisplay = CduDisplay{};
    unit.leftDisplay.changeCount = left + 1;
    unit.rightDisplay.changeCount = right + 1;
    unit.fromTo = FromToDisplay{};
    unit.fromTo.changeCount = fromTo + 1;
    unit.fromTo.fromWaypoint = -1;
    unit.fromTo.toWaypoint = -1;
    unit.fromToEdit = FromToDisplay{};
}

// The lamps and CDU states that OFF and ATT put out.
void clearOffLamps(InsUnit& unit) {
    unit.holdOn = 0;
    unit.remoteOn = 0;
    unit.insertLight = 0;
    unit.legChangeActive = 0;
    unit.alertLight = 0;
    unit.onBatteryLight = 0;
    unit.batteryTest = 0;
    unit.malfunctionPresent = 0;
    unit.navReadyLight = 0;
    unit.batteryLowLight = 0;
}

bool parked(InsSystem& sys, const InsUnit& unit) {
    return unit.sim.onGround != 0 && readFinite(sys, token::ParkingBrake, 0.0) > 32000.0 &&
           unit.sim.groundSpeed == 0.0;
}

void offEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta) {
    // PC keyboard mode is released here once it joins.
    setErrorMode(sys, unit, 0);
    unit.standbyReadyTime = 0;
    unit.positionInserted = 0;
    resetCduDisplayState(unit);
    unit.statusIndex = 9;
    unit.navQuality = 5;
    clearOffLamps(unit);
    if (delta < 0) {
        const std::int64_t ran = secondsBetween(unit.simSeconds, unit.poweredSince);
        if (ran > 0)
            unit.operatingSeconds = toInt32(static_cast<double>(unit.operatingSeconds) + static_cast<double>(ran));
        unit.poweredSince = 0;
        unitReset(sys, unit);
        if (std::all_of(std::begin(sys.units), std::end(sys.units), [](const InsUnit& u) { return u.modeKnob == 0; }))
            stopWorker(sys);
    }
    unit.powered = 0;
    unit.computing = 0;
}

void standbyEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta) {
    readSimState(sys, unit);
    clearFaultyUnitState(unit);
    restoreNormalRates(sys);
    setErrorMode(sys, unit, 0);
    unit.navReadyLight = 0;
    unit.fromTo.fromWaypoint = 0;
    unit.fromTo.toWaypoint = 1;
    unit.fromTo.changeCount += 1;
    unit.statusIndex = 9;
    unit.navQuality = 5;
    unit.entry = CduEntry{};
    clearCodesFromGroup2(unit);
    if (delta > 0) {
        // The CDU displays are refreshed here once the CDU joins.
        unit.standbyDone = 0;
        // The clock is read afresh: the unit's own copy is as old as its last update, and
        // before the worker has ever run it is 0.
        readSimSeconds(sys, unit);
        if (parked(sys, unit)) resetFailureStateWhenParked(unit);
        clearFailureTimers(unit, true);
        unit.standbyReadyTime = addRoundedSeconds(unit.simSeconds, (75.6 - unit.sim.temperature) * 2.4);
        drawFailureLotteries(unit);
        unit.powered = 1;
        unit.computing = 1;
        startWorker(sys);
        readSimSeconds(sys, unit);
        unit.poweredSince = unit.simSeconds;
    } else {
        clearDme(unit);
        unit.standbyDone = 1;
        clearFailureTimers(unit, false);
        unit.holdOn = 0;
        unit.remoteOn = 0;
        unit.insertLight = 0;
        unit.legChangeActive = 0;
        unit.positionInserted = 0;
        unit.alignmentComplete = 0;
    }
}

void alignEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta) {
    clearDme(unit);
    if (delta > 0) {
        unit.alignStartPosition = {unit.sim.latitude, unit.sim.longitude};
        setErrorMode(sys, unit, 1);
    } else if (delta < 0) {
        if (unit.statusIndex < 6) unit.navReadyLight = 1;
        unit.navQuality = 5;
    }
}

void navEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta) {
    if (delta <= 0) return;
    unit.navStartTime = unit.simSeconds;
    unit.navReadyLight = 0;
    if (unit.alignmentComplete != 0) chooseNavErrorMode(sys, unit);
    unit.waypointValid[0] = 1;
    unit.navQuality = 4;
    // The first leg is set up here once leg steering joins.
}

void attitudeEntry(InsSystem&, InsUnit& unit, std::int32_t) {
    clearDme(unit);
    resetCduDisplayState(unit);
    clearOffLamps(unit);
    unit.computing = 0;
}

}  // namespace

const ModeRow modeTable[5] = {
    {"OFF", neverRefuses, offEntry},
    {"STANDBY", standbyExitRefuses, standbyEntry},
    {"ALIGN", alignExitRefuses, alignEntry},
    {"NAV", navExitRefuses, navEntry},
    {"ATTITUDE", neverRefuses, attitudeEntry},
};

void changeMode(InsSystem& sys, InsUnit& unit, std::int32_t delta) {
    if (unit.mode < ModeOff || unit.mode > ModeAttitude) unit.mode = ModeOff;
    const std::int32_t target = unit.mode + delta;
    if (target < ModeOff || target > ModeAttitude) return;
    if (modeTable[unit.mode].exitRefuses(sys, unit, delta)) return;
    unit.mode = target;
    modeTable[unit.mode].entry(sys, unit, delta);
}

void goToMode(InsSystem& sys, InsUnit& unit, std::int32_t k) {
    if (k - unit.mode != 0) changeMode(sys, unit, k - unit.mode);
}

void turnDownToOff(InsSystem& sys, InsUnit& unit) {
    for (int i = 0; i < 5 && unit.mode != ModeOff; ++i) changeMode(sys, unit, -1);
}

void rotateKnob(InsSystem& sys, InsUnit& unit, std::int32_t direction) {
    std::memset(unit.keyDown, 0, sizeof unit.keyDown);
    const std::int32_t k = std::clamp(unit.modeKnob, 0, 4);
    if (direction > 0) {
        if (k == 4) return;
        // STBY and NAV are detents: the knob passes them only while pulled.
        if (k == 1 || k == 3) {
            if (unit.knobPulled == 0) return;
            unit.knobPulled = 0;
        }
        unit.modeKnob = k + 1;
        if (unit.knobDelayUntil != 0) return;  // the pending delay takes the unit there
        changeMode(sys, unit, +1);
    } else if (direction < 0) {
        if (k == 0) return;
        if (k == 2 || k == 4) {
            if (unit.knobPulled == 0) return;
            unit.knobPulled = 0;
        }
        unit.modeKnob = k - 1;
        if (k == 1) {
            unit.knobDelayUntil = 0;
            goToMode(sys, unit, ModeOff);
        } else if (unit.knobDelayUntil == 0) {
            unit.knobDelayUntil = wallSecondsNow() + 3;
        }
    }
}

void setKnobPulled(InsSystem&, InsUnit& unit, std::int32_t pulled) {
    std::memset(unit.keyDown, 0, sizeof unit.keyDown);
    unit.knobPulled = pulled != 0 ? 1 : 0;
    if (unit.knobPulled != 0) unit.knobPullTime = wallSecondsNow();
}

void releaseOldPull(InsUnit& unit, std::int64_t nowWallSeconds) {
    if (unit.knobPulled != 0 && nowWallSeconds - unit.knobPullTime >= 5) unit.knobPulled = 0;
}

void knobDelayTimer(InsSystem& sys, InsUnit& unit) {
    if (unit.knobDelayUntil == 0 || unit.wallClock < unit.knobDelayUntil) return;
    unit.knobDelayUntil = 0;
    goToMode(sys, unit, unit.modeKnob);
}

void warmUpStep(InsSystem& sys, InsUnit& unit) {
    if (unit.standbyDone == 0 && unit.simSeconds >= unit.standbyReadyTime) {
        unit.standbyDone = 1;
        unit.standbyReadyTime = 0;
    }
    if (unit.standbyDone != 0 && unit.modeKnob > 1) changeMode(sys, unit, +1);
}

void msuConnect(InsSystem& sys, InsUnit& unit) {
    unit.msuConnected = 1;
    sys.connectedMsuCount += 1;
    changeMode(sys, unit, 0);
}

void msuDisconnect(InsSystem& sys, InsUnit& unit) {
    unit.msuConnected = 0;
    sys.connectedMsuCount -= 1;
}

void unitReset(InsSystem& sys, InsUnit& unit) {
    setErrorMode(sys, unit, 0);
    unit.storeHeaderB = 10;
    clearOffLamps(unit);
    unit.alertFlashing = 0;
    unit.alertFlashTime = 0;
    unit.lampTest = 0;
    unit.navReadyOffTime = 0;
    unit.batteryTestTime = 0;
    resetCduDisplayState(unit);
    unit.standbyDone = 0;
    unit.standbyReadyTime = 0;
    unit.positionInserted = 0;
    unit.alignmentComplete = 0;
    unit.indicatedPosition = unit.inertialPosition;
    unit.alignmentOffset = {};
    unit.updateCorrection = {};
    unit.driftClock = 0;
    unit.driftBearing = 0;
    unit.driftDistance = 0.0;
    unit.driftRate = 0.0;
    std::fill(std::begin(unit.waypoints), std::end(unit.waypoints), Position{});
    std::fill(std::begin(unit.waypointValid), std::end(unit.waypointValid), std::uint8_t{0});
    unit.heldInertialPosition = {};
    unit.heldIndicatedPosition = {};
    unit.updatePosition = {};
    unit.updatePending = 0;
    unit.updateRequest = 0;
    unit.holdRequest = 0;
    unit.updateExcess = 0.0;
    clearAllCodes(unit);
    unit.statusIndex = 0;
    unit.navQuality = 0;
    unit.alignStartPosition = {};
    clearDme(unit);
    unit.autopilotCoupled = 0;
    unit.sim = SimState{};
    unit.track = 0.0;
    unit.groundSpeed = 0.0;
    unit.driftAngle = 0.0;
    unit.headwindComponent = 0.0;
    unit.legFrom = unit.legTo = unit.legActive = 0;
    unit.legRestarted = 0;
    unit.legCourse = unit.desiredTrack = unit.bearingToWaypoint = unit.distanceToWaypoint = 0.0;
    unit.timeToGo = 0.0;
    unit.trackAngleError = unit.crossTrack = unit.offLegAngle = unit.alongTrackAngle = 0.0;
    unit.alongState = 0;
    unit.legDistance = 0.0;
    unit.steeringPoint = {};
    unit.intercepting = 0;
    unit.commandedCourse = 0.0;
    unit.lastLegReached = 0;
    unit.headingCorrection = 0.0;
    unit.entry = CduEntry{};
    unit.residualGroundSpeed = 0.0;
    if (unit.powerState != -1) unit.powerState = 0;
    unit.errorMode = 0;
    unit.statusAccumulator = 0.0;
    unit.correctionActive = 0;
    unit.statusAtLimit = 0;
    unit.errorModeClock = 0;
    unit.correctionTarget = {};
}

}  // namespace trinav
