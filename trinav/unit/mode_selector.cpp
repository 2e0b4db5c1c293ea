// Entry actions take the direction of the change from the sign of delta: goToMode can
// move by more than one mode at a time (a delayed left turn from NAV straight to STBY, a
// left turn from NAV straight to OFF), and such a change enters its mode as a single step
// in that direction would.
#include "trinav/unit/mode_selector.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/failures.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/numbers.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/unit/sim_state.h"
#include "trinav/unit/steering.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

// Warm-up in sim seconds: (WarmUpEndTemperature - temperature) x WarmUpSecondsPerDegree.
constexpr double WarmUpEndTemperature = 75.6;
constexpr double WarmUpSecondsPerDegree = 2.4;
// The state store's second header word, as a new store has it.
constexpr std::int32_t StoreHeaderAfterReset = 10;

bool neverRefuses(InsSystem&, InsUnit&, std::int32_t) { return false; }

bool standbyExitRefuses(InsSystem&, InsUnit& unit, std::int32_t delta) {
    return delta > 0 && unit.alignment.standbyDone == 0;
}

bool alignExitRefuses(InsSystem&, InsUnit& unit, std::int32_t delta) {
    return delta > 0 && unit.alignment.statusIndex >= status::Insertion && unit.alignment.alignmentComplete == 0;
}

// Leaving NAV (or re-running it) always uncouples the autopilot and degrades an aided row.
bool navExitRefuses(InsSystem& sys, InsUnit& unit, std::int32_t) {
    uncoupleAutopilot(unit);
    if (unit.alignment.errorMode >= row::FirstAided) setErrorMode(sys, unit, row::Mi5);
    return false;
}

// Left and right displays blank, the FROM-TO record cleared with both waypoints at -1;
// the change counts count on, so the painting side sees the change.
void resetCduDisplays(Cdu& cdu) {
    const std::uint32_t left = cdu.leftDisplay.changeCount, right = cdu.rightDisplay.changeCount;
    const std::uint32_t fromTo = cdu.fromTo.changeCount;
    cdu.leftDisplay = CduDisplay{};
    cdu.rightDisplay = CduDisplay{};
    cdu.leftDisplay.changeCount = left + 1;
    cdu.rightDisplay.changeCount = right + 1;
    cdu.fromTo = FromToDisplay{};
    cdu.fromTo.changeCount = fromTo + 1;
    cdu.fromTo.fromWaypoint = -1;
    cdu.fromTo.toWaypoint = -1;
    cdu.fromToEdit = FromToDisplay{};
}

// The lamps and CDU states that OFF and ATT put out (their timers run on).
void clearOffLamps(InsUnit& unit) {
    unit.cdu.lights = CduSwitchLights{};
    unit.lamps.alertLight = 0;
    unit.lamps.onBatteryLight = 0;
    unit.lamps.batteryTest = 0;
    unit.codes.malfunctionPresent = 0;
    unit.lamps.navReadyLight = 0;
    unit.lamps.batteryLowLight = 0;
}

void offEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext&) {
    // Any unit switched OFF ends PC keyboard mode, whichever unit had it.
    leaveKeyboardMode(sys);
    setErrorMode(sys, unit, row::Off);
    unit.alignment.standbyReadyTime = 0;
    unit.alignment.positionInserted = 0;
    resetCduDisplays(unit.cdu);
    unit.alignment.statusIndex = status::Top;
    unit.alignment.navQuality = NavQualityDegraded;
    clearOffLamps(unit);
    if (delta < 0) {
        PowerSupply& p = unit.power;
        const std::int64_t ran = secondsBetween(unit.simSeconds, p.poweredSince);
        if (ran > 0) p.operatingSeconds = truncated(static_cast<double>(p.operatingSeconds) + static_cast<double>(ran));
        p.poweredSince = 0;
        unitReset(unit);
        if (std::all_of(std::begin(sys.units), std::end(sys.units),
                        [](const InsUnit& u) { return u.selector.modeKnob == ModeOff; }))
            stopWorker(sys);
    }
    unit.power.powered = 0;
    unit.power.computing = 0;
}

void standbyEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext& ctx) {
    readSimState(ctx.host, unit);
    clearFaultyUnitState(unit);
    restoreNormalRates(sys);
    setErrorMode(sys, unit, row::Off);
    unit.lamps.navReadyLight = 0;
    unit.cdu.fromTo.fromWaypoint = 0;
    unit.cdu.fromTo.toWaypoint = 1;
    unit.cdu.fromTo.changeCount += 1;
    unit.alignment.statusIndex = status::Top;
    unit.alignment.navQuality = NavQualityDegraded;
    unit.cdu.entry = CduEntry{};
    clearCodesFromGroup2(unit);
    // The timers are cleared below, and a lamp check held on the TEST key ends with them.
    releaseTestKey(unit);
    if (delta > 0) {
        setDisplayMode(unit, displayRow::FromSelector);
        unit.alignment.standbyDone = 0;
        // The clock is read afresh: the unit's own copy is as old as its last update, and
        // before the worker has ever run it is 0.
        readSimSeconds(ctx.host, unit);
        if (parked(ctx.host, unit)) resetFailureStateWhenParked(unit);
        clearFailureTimers(unit, true);
        unit.alignment.standbyReadyTime =
            addRoundedSeconds(unit.simSeconds, (WarmUpEndTemperature - unit.sim.temperature) * WarmUpSecondsPerDegree);
        drawFailureLotteries(sys, unit);
        unit.power.powered = 1;
        unit.power.computing = 1;
        startWorker(sys, ctx);
        readSimSeconds(ctx.host, unit);
        unit.power.poweredSince = unit.simSeconds;
    } else {
        unit.dme = DmeSelection{};
        unit.alignment.standbyDone = 1;
        clearFailureTimers(unit, false);
        unit.cdu.lights = CduSwitchLights{};
        unit.alignment.positionInserted = 0;
        unit.alignment.alignmentComplete = 0;
    }
}

void alignEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext&) {
    unit.dme = DmeSelection{};
    if (delta > 0) {
        unit.alignment.alignStartPosition = {unit.sim.latitude, unit.sim.longitude};
        setErrorMode(sys, unit, row::Align9);
    } else if (delta < 0) {
        if (unit.alignment.statusIndex < status::Insertion) unit.lamps.navReadyLight = 1;
        unit.alignment.navQuality = NavQualityDegraded;
    }
}

void navEntry(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext&) {
    if (delta <= 0) return;
    unit.history.navStartTime = unit.simSeconds;
    unit.lamps.navReadyLight = 0;
    if (unit.alignment.alignmentComplete != 0) chooseNavErrorMode(sys, unit);
    unit.steering.waypointValid[0] = 1;
    unit.alignment.navQuality = NavQualityNormal;
    selectLeg(unit, 1);
}

void attitudeEntry(InsSystem&, InsUnit& unit, std::int32_t, const UpdateContext&) {
    unit.dme = DmeSelection{};
    resetCduDisplays(unit.cdu);
    clearOffLamps(unit);
    unit.power.computing = 0;
}

struct ModeRow {
    const char* name;
    bool (*exitRefuses)(InsSystem& sys, InsUnit& unit, std::int32_t delta);
    void (*entry)(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext& ctx);
};

// In knob order; unsized, so that a mode too many or too few fails to compile below.
constexpr ModeRow modeTable[] = {
    {"OFF", neverRefuses, offEntry},
    {"STANDBY", standbyExitRefuses, standbyEntry},
    {"ALIGN", alignExitRefuses, alignEntry},
    {"NAV", navExitRefuses, navEntry},
    {"ATTITUDE", neverRefuses, attitudeEntry},
};
static_assert(std::size(modeTable) == ModeAttitude + 1, "one row per mode");

// The knob's detents: STBY and NAV are passed only while the knob is pulled, turning right
// from them and turning left from the position beyond them.
constexpr bool detentRight(std::int32_t k) { return k == ModeStandby || k == ModeNav; }
constexpr bool detentLeft(std::int32_t k) { return k == ModeAlign || k == ModeAttitude; }

}  // namespace

void changeMode(InsSystem& sys, InsUnit& unit, std::int32_t delta, const UpdateContext& ctx) {
    if (unit.mode < ModeOff || unit.mode > ModeAttitude) unit.mode = ModeOff;
    const std::int32_t target = unit.mode + delta;
    if (target < ModeOff || target > ModeAttitude) return;
    if (modeTable[unit.mode].exitRefuses(sys, unit, delta)) return;
    unit.mode = target;
    modeTable[unit.mode].entry(sys, unit, delta, ctx);
}

void goToMode(InsSystem& sys, InsUnit& unit, std::int32_t k, const UpdateContext& ctx) {
    if (k - unit.mode != 0) changeMode(sys, unit, k - unit.mode, ctx);
}

void turnDownToOff(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    for (int i = 0; i <= ModeAttitude && unit.mode != ModeOff; ++i) changeMode(sys, unit, -1, ctx);
}

void rotateKnob(InsSystem& sys, InsUnit& unit, std::int32_t direction, const UpdateContext& ctx) {
    std::memset(unit.cdu.keyDown, 0, sizeof unit.cdu.keyDown);
    ModeSelector& s = unit.selector;
    const std::int32_t k = std::clamp<std::int32_t>(s.modeKnob, ModeOff, ModeAttitude);
    if (direction > 0) {
        if (k == ModeAttitude) return;
        if (detentRight(k)) {
            if (s.knobPulled == 0) return;
            s.knobPulled = 0;
        }
        s.modeKnob = k + 1;
        if (s.knobDelayUntil != 0) return;  // the pending delay takes the unit there
        changeMode(sys, unit, +1, ctx);
    } else if (direction < 0) {
        if (k == ModeOff) return;
        if (detentLeft(k)) {
            if (s.knobPulled == 0) return;
            s.knobPulled = 0;
        }
        s.modeKnob = k - 1;
        if (k == ModeStandby) {
            s.knobDelayUntil = 0;
            goToMode(sys, unit, ModeOff, ctx);
        } else if (s.knobDelayUntil == 0) {
            s.knobDelayUntil = ctx.wallSeconds + KnobDelaySeconds;
        }
    }
}

void setKnobPulled(InsUnit& unit, std::int32_t pulled, std::int64_t nowWallSeconds) {
    std::memset(unit.cdu.keyDown, 0, sizeof unit.cdu.keyDown);
    unit.selector.knobPulled = pulled != 0 ? 1 : 0;
    if (unit.selector.knobPulled != 0) unit.selector.knobPullTime = nowWallSeconds;
}

void releaseOldPull(InsUnit& unit, std::int64_t nowWallSeconds) {
    ModeSelector& s = unit.selector;
    if (s.knobPulled != 0 && nowWallSeconds - s.knobPullTime >= PullReleaseSeconds) s.knobPulled = 0;
}

void knobDelayTimer(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    ModeSelector& s = unit.selector;
    if (s.knobDelayUntil == 0 || unit.wallClock < s.knobDelayUntil) return;
    s.knobDelayUntil = 0;
    goToMode(sys, unit, s.modeKnob, ctx);
}

void warmUpStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    Alignment& a = unit.alignment;
    if (a.standbyDone == 0 && unit.simSeconds >= a.standbyReadyTime) {
        a.standbyDone = 1;
        a.standbyReadyTime = 0;
    }
    if (a.standbyDone != 0 && unit.selector.modeKnob > ModeStandby) changeMode(sys, unit, +1, ctx);
}

void msuConnect(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    // Units 2 and 3 were not updated while their MSU was off the panel.
    forgetWindSample(unit);
    unit.selector.msuConnected = 1;
    sys.connectedMsuCount += 1;
    changeMode(sys, unit, 0, ctx);
}

void msuDisconnect(InsSystem& sys, InsUnit& unit) {
    unit.selector.msuConnected = 0;
    sys.connectedMsuCount -= 1;
}

void unitReset(InsUnit& unit) {
    // Cleared whole: error mode 0, status index 0, navigation quality 0, every lamp, the
    // warm-up and alignment, the error model and derived values, the waypoints and legs,
    // the DME selections, all action codes, the wind-shift warning and the simulator values.
    unit.sim = SimState{};
    unit.lamps = Lamps{};
    unit.alignment = Alignment{};
    unit.nav = Navigation{};
    unit.steering = Steering{};
    unit.dme = DmeSelection{};
    unit.codes = CodeStore{};
    resetUnsteadyWind(unit);
    unit.cdu.lights = CduSwitchLights{};
    unit.cdu.entry = CduEntry{};
    resetCduDisplays(unit.cdu);
    // Kept but for these: the indicated position falls back to the inertial one, the power
    // state to 0 unless a failure switched the unit off, and the store header word to 10.
    unit.positions.indicatedPosition = unit.positions.inertialPosition;
    if (unit.power.powerState != PowerOffFailure) unit.power.powerState = PowerOffLow;
    unit.storeHeaderB = StoreHeaderAfterReset;
}

}  // namespace trinav
