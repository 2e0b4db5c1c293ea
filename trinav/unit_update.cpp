// The order of one unit update:
//   1. the clocks;  2. aircraft power and the battery;  3. nothing more for an unpowered unit;
//   4. the timers;  5. stop if a timer switched the unit off;
//   6. the mode's work (warm-up, alignment, navigation);  7. the navigation chain.
// Leg steering, DME updating, the triple mix and the CDU displays join at their places.
#include "trinav/unit_update.h"

#include "trinav/alignment.h"
#include "trinav/error_modes.h"
#include "trinav/failures.h"
#include "trinav/inertial_nav.h"
#include "trinav/mode_selector.h"
#include "trinav/power.h"
#include "trinav/sim_state.h"

namespace trinav {

namespace {

void timers(InsSystem& sys, InsUnit& unit) {
    alignmentTimers(unit);
    statusIndexStep(sys, unit);
    // ALERT flashing and the waypoint-change blink join here with leg steering.
    // DME station acceptance joins here with DME updating.
    faultyUnitTimer(sys, unit);
    knobDelayTimer(sys, unit);
    movingCheckTimer(unit);
    if (unit.mode == ModeNav) navFailureTimers(sys, unit);
}

// The navigation chain and, once leg steering joins, leg switching after it.
void navigateAligned(InsSystem& sys, InsUnit& unit) {
    navigationChain(sys, unit);
    // Leg switching joins here.
}

void alignWork(InsSystem& sys, InsUnit& unit) {
    if (unit.statusIndex > 5) {
        if (unit.alignmentComplete == 0) {
            alignmentStep(sys, unit);
            movedDuringAlignmentCheck(sys, unit);
        } else {
            movedDuringAlignmentCheck(sys, unit);
            navigateAligned(sys, unit);
        }
        return;
    }
    if (unit.modeKnob == ModeNav || unit.modeKnob == ModeAttitude) {
        changeMode(sys, unit, +1);
    } else if (unit.alignmentComplete == 0) {
        movedDuringAlignmentCheck(sys, unit);
        if (unit.statusIndex != 0) alignmentStep(sys, unit);
    } else {
        movedDuringAlignmentCheck(sys, unit);
        navigateAligned(sys, unit);
    }
}

void navWork(InsSystem& sys, InsUnit& unit) {
    if (unit.alignmentComplete == 0) alignmentStep(sys, unit);
    navigationChain(sys, unit);
    // The update-mode selection of DME updating joins here, before the manual update.
    applyManualUpdate(sys, unit);
    // Leg switching, autopilot steering and the heading output join here.
}

}  // namespace

void navigationChain(InsSystem& sys, InsUnit& unit) {
    flightPhaseStep(sys, unit);
    unsteadyWindStep(unit);
    if (unit.mode != ModeNav || unit.alignmentComplete != 0) driftStep(sys, unit);
    positionStep(sys, unit);
    accelerationStep(sys, unit);
    trackAndWindStep(unit);
    // The steering values join here with leg steering.
    correctionConsistencyCheck(unit);
}

void updateUnit(InsSystem& sys, InsUnit& unit) {
    unit.wallClock = wallSecondsNow();
    readSimSeconds(sys, unit);

    detectAcPower(sys, unit);
    powerStep(sys, unit);
    if (unit.powered == 0) return;

    timers(sys, unit);
    if (unit.powered == 0) return;

    if (unit.computing == 0) return;
    readSimState(sys, unit);
    switch (unit.mode) {
    case ModeStandby:
        warmUpStep(sys, unit);
        break;
    case ModeAlign:
        alignWork(sys, unit);
        break;
    case ModeNav:
        navWork(sys, unit);
        break;
    default:
        return;  // OFF and ATT: nothing, and no display refresh
    }
    // The CDU displays are refreshed here once they join.
}

}  // namespace trinav
