// The order of one unit update:
//   1. the clocks;  2. aircraft power and the battery;  3. nothing more for an unpowered unit;
//   4. the timers;  5. stop if a timer switched the unit off;
//   6. the mode's work (warm-up, alignment, navigation);  7. the navigation chain;
//   and, in an update that read no SimState, the power inputs for the next one; in one
//   that did not navigate, the wind sample is forgotten.
//   8. the CDU displays (left, right, FROM-TO) for a unit in STBY, ALIGN or NAV.
#include "trinav/unit/unit_update.h"

#include "trinav/unit/alignment.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/failures.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/power.h"
#include "trinav/unit/sim_state.h"
#include "trinav/unit/steering.h"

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

// True when the unit navigated (ran the navigation chain).
bool alignWork(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    const Alignment& a = unit.alignment;
    if (a.statusIndex > status::NavReady) {
        if (a.alignmentComplete == 0) {
            alignmentStep(sys, unit, ctx);
            movedDuringAlignmentCheck(unit);
            return false;
        }
        movedDuringAlignmentCheck(unit);
        navigateAligned(sys, unit, ctx);
        return true;
    }
    if (unit.selector.modeKnob == ModeNav || unit.selector.modeKnob == ModeAttitude) {
        changeMode(sys, unit, +1, ctx);
        return false;
    }
    if (a.alignmentComplete == 0) {
        movedDuringAlignmentCheck(unit);
        if (a.statusIndex != status::Aligned) alignmentStep(sys, unit, ctx);
        return false;
    }
    movedDuringAlignmentCheck(unit);
    navigateAligned(sys, unit, ctx);
    return true;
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

// How far an update went: it ended without reading SimState (the unit is off or not
// computing), it read SimState, or it also navigated.
enum class Reached { NoSimState, SimState, Navigation };

// Steps 3 to 7.
Reached poweredWork(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    if (unit.power.powered == 0) return Reached::NoSimState;

    timers(sys, unit, ctx);
    if (unit.power.powered == 0) return Reached::NoSimState;

    if (unit.power.computing == 0) return Reached::NoSimState;
    readSimState(ctx.host, unit);
    Reached reached = Reached::SimState;
    switch (unit.mode) {
    case ModeStandby:
        warmUpStep(sys, unit, ctx);
        break;
    case ModeAlign:
        if (alignWork(sys, unit, ctx)) reached = Reached::Navigation;
        break;
    case ModeNav:
        navWork(sys, unit, ctx);
        reached = Reached::Navigation;
        break;
    default:
        return Reached::SimState;  // OFF and ATT: nothing, and no display refresh
    }
    refreshDisplays(unit);
    return reached;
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
    const Reached reached = poweredWork(sys, unit, ctx);
    if (reached == Reached::NoSimState) readPowerInputs(ctx.host, unit);
    // The wind is compared from one navigating update to the next only.
    if (reached != Reached::Navigation) forgetWindSample(unit);
}

}  // namespace trinav
