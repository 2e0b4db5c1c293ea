#include "trinav/unit/failures.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/numbers.h"
#include "trinav/unit/random_source.h"

namespace trinav {

namespace {

constexpr double LotterySpread = 57600.0;  // sim seconds: failures strike within 16 hours
constexpr std::int32_t LotteryWindows[] = {10, 15, 15};  // shutdown, heading, position
static_assert(std::size(LotteryWindows) == 3, "one window per lottery");
constexpr double ShutdownDelaySeconds = 120.0;
constexpr double FaultyUnitDelaySeconds = 3.0;
constexpr std::int64_t MovingCheckWallSeconds = 15;
constexpr std::int32_t TakeOffDebounceSeconds = 5;

bool reached(std::int32_t time, std::int32_t now) { return time != 0 && now >= time; }

bool odd(std::int32_t n) { return (n & 1) != 0; }

void raiseWithPositionFault(InsUnit& unit, Code code) {
    raiseCode(unit, code, CodeState::Active);
    positionFault(unit, code);
}

}  // namespace

void drawFailureLotteries(InsSystem& sys, InsUnit& unit) {
    if (unit.selector.msuConnected == 0) return;
    Failures& f = unit.failures;
    std::int32_t* const schedule[3] = {&f.shutdownFailureTime, &f.headingFailureTime, &f.positionFailureTime};
    const std::int32_t tickets[3] = {f.failureTicket1, f.failureTicket2, f.failureTicket3};
    for (int i = 0; i < 3; ++i) {
        const std::int32_t r1 = randomNumber(sys);
        const std::int32_t r2 = randomNumber(sys);
        if (std::abs(static_cast<std::int64_t>(r1) - tickets[i]) < LotteryWindows[i])
            *schedule[i] = addRoundedSeconds(unit.simSeconds, r2 * 0.001 * LotterySpread);
    }
}

void faultyUnitTimer(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    if (!reached(unit.failures.faultyUnitTime, unit.simSeconds)) return;
    unit.failures.faultyUnitTime = 0;
    becomeFaulty(sys, unit, ctx);
}

void movingCheckTimer(InsUnit& unit) {
    Failures& f = unit.failures;
    if (f.movingCheckTime == 0 || unit.wallClock < f.movingCheckTime) return;
    if (unit.sim.groundSpeed != 0.0) raiseWithPositionFault(unit, Code::PositionFailure);
    f.movingCheckTime = 0;
}

void navFailureTimers(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    Failures& f = unit.failures;
    if (reached(f.shutdownFailureTime, unit.simSeconds)) {
        raiseCode(unit, Code::ShutdownFailure, CodeState::Active);
        f.shutdownFailureTime = 0;
        f.shutdownTime = addRoundedSeconds(unit.simSeconds, ShutdownDelaySeconds);
    } else if (reached(f.shutdownTime, unit.simSeconds)) {
        if (unit.power.powerState != PowerOffFailure) {
            turnDownToOff(sys, unit, ctx);
            unit.power.powerState = PowerOffFailure;
        }
        f.shutdownTime = 0;
    }
    if (reached(f.headingFailureTime, unit.simSeconds)) {
        std::int32_t bias = randomNumber(sys) % 10;
        if (bias == 1 || bias == 2) bias = 3;
        if (odd(randomNumber(sys))) bias = -bias;
        f.headingBias = bias;
        f.headingFailureTime = 0;
    }
    if (reached(f.positionFailureTime, unit.simSeconds)) {
        raiseWithPositionFault(unit, Code::PositionFailure);
        f.positionFailureTime = 0;
    }
}

void positionFault(InsUnit& unit, Code code) {
    const bool known = code == Code::PositionFailure || code == Code::InsertedLatitudeFar || code == Code::MovedOnGround;
    if (!known) return;
    Failures& f = unit.failures;
    const bool airborne = unit.sim.onGround == 0;
    if (f.faultPending == 0) {
        f.faultPending = 1;
        if (airborne) {
            armFaultyUnitSwitch(unit);
            return;
        }
    } else if (airborne) {
        return;
    }
    if (code == Code::MovedOnGround && f.movingCheckTime == 0) f.movingCheckTime = unit.wallClock + MovingCheckWallSeconds;
}

void armFaultyUnitSwitch(InsUnit& unit) {
    Failures& f = unit.failures;
    if (f.faultPending == 0) return;
    f.movingCheckTime = 0;
    f.faultPending = 0;
    f.faultyUnitTime = addRoundedSeconds(unit.simSeconds, FaultyUnitDelaySeconds);
}

void becomeFaulty(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    Failures& f = unit.failures;
    f.faultPending = 0;
    f.faultyUnitTime = 0;
    f.movingCheckTime = 0;

    const std::int32_t speed = randomNumber(sys) % 80;
    f.groundSpeedError = speed == 0 ? 63.5 : speed;
    if (odd(randomNumber(sys))) f.groundSpeedError = -f.groundSpeedError;

    f.positionError.latitude = std::max(randomNumber(sys) % 150, 25) * 0.1;
    if (odd(randomNumber(sys))) f.positionError.latitude = -f.positionError.latitude;
    f.positionError.longitude = std::max(randomNumber(sys) % 180, 5) * 0.1;
    if (odd(randomNumber(sys))) f.positionError.longitude = -f.positionError.longitude;

    raiseCode(unit, Code::FaultyUnit13, CodeState::Active);
    raiseCode(unit, Code::FaultyUnit14, CodeState::Active);
    raiseCode(unit, Code::FaultyUnit15, CodeState::Active);
    raiseCode(unit, Code::PositionFailure, CodeState::Active);
    if (unit.mode == ModeAlign) changeMode(sys, unit, +1, ctx);
    setErrorMode(sys, unit, row::FaultyUnit);
}

void flightPhaseStep(InsSystem& sys, InsUnit& unit) {
    std::int32_t& stable = unit.history.groundHistory[0];
    std::int32_t& changeStart = unit.history.groundHistory[1];
    std::int32_t& takeOff = unit.history.groundHistory[2];
    std::int32_t& landing = unit.history.groundHistory[3];
    const std::int32_t now = unit.sim.onGround;
    if (now == stable) {
        changeStart = 0;
        return;
    }
    if (changeStart == 0) {
        changeStart = unit.simSeconds;
        return;
    }
    if (secondsBetween(unit.simSeconds, changeStart) < TakeOffDebounceSeconds) return;
    if (stable != 0 && now == 0) {
        takeOff = 1;
        armFaultyUnitSwitch(unit);
    } else if (stable == 0 && now != 0 && takeOff != 0) {
        landing = unit.simSeconds;
        setResidualGroundSpeeds(sys);
        takeOff = 0;
    }
    stable = now;
}

void setResidualGroundSpeeds(InsSystem& sys) {
    for (const InsUnit& u : sys.units)
        if (u.nav.residualGroundSpeed != 0.0) return;
    const InsUnit& first = sys.units[0];
    const double h = static_cast<double>(secondsBetween(first.simSeconds, first.history.navStartTime)) / 3600.0;
    const int start = randomNumber(sys) % 3;
    sys.units[start].nav.residualGroundSpeed = std::clamp(h, 1.0, 15.0);
    sys.units[(start + 1) % 3].nav.residualGroundSpeed = std::clamp(h - 1.0, 1.0, 15.0);
    sys.units[(start + 2) % 3].nav.residualGroundSpeed = std::min(h + 1.0, 15.0);
}

void clearFaultyUnitState(InsUnit& unit) {
    Failures& f = unit.failures;
    f.faultPending = 0;
    f.faultyUnitTime = 0;
    f.groundSpeedError = 0.0;
    f.positionError = {};
}

void resetFailureStateWhenParked(InsUnit& unit) {
    if (unit.power.powerState == PowerOffFailure) unit.power.powerState = PowerOffLow;
    Failures& f = unit.failures;
    f.failureTicket1 = 0;
    f.shutdownFailureTime = 0;
    f.shutdownTime = 0;
    f.failureTicket2 = 0;
    f.headingFailureTime = 0;
    f.headingBias = 0;
    f.faultPending = 0;
    f.groundSpeedError = 0.0;
    f.positionError = {};
}

void clearFailureTimers(InsUnit& unit, bool fromOff) {
    Failures& f = unit.failures;
    f.shutdownFailureTime = 0;
    f.shutdownTime = 0;
    f.headingFailureTime = 0;
    f.faultyUnitTime = 0;
    f.movingCheckTime = 0;
    f.faultPending = 0;
    if (fromOff) {
        f.positionFailureTime = 0;
        unit.selector.knobDelayUntil = 0;
    }
}

}  // namespace trinav
