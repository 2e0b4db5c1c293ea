// The order of one unit update:
//   1. the clocks;  2. aircraft power and the battery;  3. nothing more for an unpowered unit;
//   4. the timers;  5. stop if a timer switched the unit off;
//   6. the mode's work (warm-up, alignment, navigation);  7. the navigation chain;
//   and, in an update that read no SimState, the power inputs for the next one.
//   8. the CDU displays (left, right, FROM-TO) for a unit in STBY, ALIGN or NAV.
#include "trinav/unit_update.h"

#include "trinav/alignment.h"
#include "trinav/cdu_display.h"
#include "trinav/dme.h"
#include "trinav/error_modes.h"
#include "trinav/failures.h"
#include "trinav/inertial_nav.h"
#include "trinav/mode_selector.h"
#include "trinav/power.h"
#include "trinav/sim_state.h"
#include "trinav/steering.h"

namespace trinav {

namespace {

void timers(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    alignmentTimers(unit);
    statusIndexStep(sys, unit);
    steeringTimers(unit);
    dmeAcceptanceTimer(unit, ctx.host);
    faultyUnitTimer(sys, unit, ctx);
    knobDelayTimer(sys, unit, ctx);
    movingCheckTimer(unit);
    if (unit.mode == ModeNav) navFailureTimers(sys, unit, ctx);
}

// The navigation chain and leg switching after it.
void navigateAligned(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    navigationChain(sys, unit, ctx.host);
    legSwitching(unit);
}

void alignWork(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    const Alignment& a = unit.alignment;
    if (a.statusIndex > status::NavReady) {
        if (a.alignmentComplete == 0) {
            alignmentStep(sys, unit, ctx);
            movedDuringAlignmentCheck(unit);
        } else {
            movedDuringAlignmentCheck(unit);
            navigateAligned(sys, unit, ctx);
        }
        return;
    }
    if (unit.selector.modeKnob == ModeNav || unit.selector.modeKnob == ModeAttitude) {
        changeMode(sys, unit, +1, ctx);
    } else if (a.alignmentComplete == 0) {
        movedDuringAlignmentCheck(unit);
        if (a.statusIndex != status::Aligned) alignmentStep(sys, unit, ctx);
    } else {
        movedDuringAlignmentCheck(unit);
        navigateAligned(sys, unit, ctx);
    }
}

void navWork(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    if (unit.alignment.alignmentComplete == 0) alignmentStep(sys, unit, ctx);
    navigationChain(sys, unit, ctx.host);
    updateModeSelection(sys, unit, ctx.host);
    applyManualUpdate(sys, unit);
    legSwitching(unit);
    if (unit.steering.autopilotCoupled != 0) {
        if (unit.steering.lastLegReached == 0) autopilotSteering(unit);
        headingOutput(unit, ctx.host);
    }
}

}  // namespace

void navigationChain(InsSystem& sys, InsUnit& unit, frame::HostLink& host) {
    flightPhaseStep(sys, unit);
    unsteadyWindStep(unit);
    if (unit.mode != ModeNav || unit.alignment.alignmentComplete != 0) driftStep(sys, unit, host);
    positionStep(unit);
    accelerationStep(sys, unit);
    trackAndWindStep(unit);
    steeringValues(unit);
    correctionConsistencyCheck(unit);
}

namespace {

// Steps 3 to 7. False when the update ends without reading SimState: the unit is off or
// not computing.
bool poweredWork(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    if (unit.power.powered == 0) return false;

    timers(sys, unit, ctx);
    if (unit.power.powered == 0) return false;

    if (unit.power.computing == 0) return false;
    readSimState(ctx.host, unit);
    switch (unit.mode) {
    case ModeStandby:
        warmUpStep(sys, unit, ctx);
        break;
    case ModeAlign:
        alignWork(sys, unit, ctx);
        break;
    case ModeNav:
        navWork(sys, unit, ctx);
        break;
    default:
        return true;  // OFF and ATT: nothing, and no display refresh
    }
    refreshDisplays(unit);
    return true;
}

}  // namespace

void updateUnit(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    unit.wallClock = ctx.wallSeconds;
    readSimSeconds(ctx.host, unit);

    detectAcPower(ctx.host, unit);
    powerStep(sys, unit, ctx);
    // Power is detected from the last update's SimState. A unit that is off (its reset
    // cleared the block) or in ATT does not read the block, so it reads what power
    // detection needs here: parked ground power must bring it back as an engine does.
    if (!poweredWork(sys, unit, ctx)) readPowerInputs(ctx.host, unit);
}

}  // namespace trinav
