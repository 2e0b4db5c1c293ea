#include "trinav/failures.h"

#include <algorithm>
#include <cstdlib>

#include "trinav/codes.h"
#include "trinav/error_modes.h"
#include "trinav/mode_selector.h"
#include "trinav/numbers.h"
#include "trinav/random_source.h"

namespace trinav {

namespace {

constexpr double LotterySpread = 57600.0;  // sim seconds: failures strike within 16 hours

bool reached(std::int32_t time, std::int32_t now) { return time != 0 && now >= time; }

bool odd(std::int32_t n) { return (n & 1) != 0; }

void raiseWithPositionFault(InsUnit& unit, std::int32_t group, std::int32_t code) {
    raiseCode(unit, 2, group, code);
    positionFault(unit, group, code);
}

}  // namespace

void drawFailureLotteries(InsUnit& unit) {
    if (unit.msuConnected == 0) return;
    std::int32_t* const schedule[3] = {&unit.shutdownFailureTime, &unit.headingFailureTime, &unit.positionFailureTime};
    const std::int32_t tickets[3] = {unit.failureTicket1, unit.failureTicket2, unit.failureTicket3};
    const std::int32_t window[3] = {10, 15, 15};
    for (int i = 0; i < 3; ++i) {
        const std::int32_t r1 = randomNumber(), r2 = randomNumber();
        if (std::abs(static_cast<std::int64_t>(r1) - tickets[i]) < window[i])
            *schedule[i] = addRoundedSeconds(unit.simSeconds, r2 * 0.001 * LotterySpread);
    }
}

void faultyUnitTimer(InsSystem& sys, InsUnit& unit) {
    if (!reached(unit.faultyUnitTime, unit.simSeconds)) return;
    unit.faultyUnitTime = 0;
    becomeFaulty(sys, unit);
}

void movingCheckTimer(InsUnit& unit) {
    if (unit.movingCheckTime == 0 || unit.wallClock < unit.movingCheckTime) return;
    if (unit.sim.groundSpeed != 0.0) raiseWithPositionFault(unit, 2, 63);
    unit.movingCheckTime = 0;
}

void navFailureTimers(InsSystem& sys, InsUnit& unit) {
    if (reached(unit.shutdownFailureTime, unit.simSeconds)) {
        raiseCode(unit, 2, 1, 38);
        unit.shutdownFailureTime = 0;
        unit.shutdownTime = addRoundedSeconds(unit.simSeconds, 120.0);
    } else if (reached(unit.shutdownTime, unit.simSeconds)) {
        if (unit.powerState != -1) {
            turnDownToOff(sys, unit);
            unit.powerState = -1;
        }
        unit.shutdownTime = 0;
    }
    if (reached(unit.headingFailureTime, unit.simSeconds)) {
        std::int32_t bias = randomNumber() % 10;
        if (bias == 1 || bias == 2) bias = 3;
        if (odd(randomNumber())) bias = -bias;
        unit.headingBias = bias;
        unit.headingFailureTime = 0;
    }
    if (reached(unit.positionFailureTime, unit.simSeconds)) {
        raiseWithPositionFault(unit, 2, 63);
        unit.positionFailureTime = 0;
    }
}

void positionFault(InsUnit& unit, std::int32_t group, std::int32_t code) {
    const bool known = (group == 2 && code == 63) || (group == 4 && (code == 45 || code == 57));
    if (!known) return;
    const bool airborne = unit.sim.onGround == 0;
    if (unit.faultPending == 0) {
        unit.faultPending = 1;
        if (airborne) {
            armFaultyUnitSwitch(unit);
            return;
        }
    } else if (airborne) {
        return;
    }
    if (group == 4 && code == 57 && unit.movingCheckTime == 0) unit.movingCheckTime = unit.wallClock + 15;
}

void armFaultyUnitSwitch(InsUnit& unit) {
    if (unit.faultPending == 0) return;
    unit.movingCheckTime = 0;
    unit.faultPending = 0;
    unit.faultyUnitTime = addRoundedSeconds(unit.simSeconds, 3.0);
}

void becomeFaulty(InsSystem& sys, InsUnit& unit) {
    unit.faultPending = 0;
    unit.faultyUnitTime = 0;
    unit.movingCheckTime = 0;

    const std::int32_t speed = randomNumber() % 80;
    unit.groundSpeedError = speed == 0 ? 63.5 : speed;
    if (odd(randomNumber())) unit.groundSpeedError = -unit.groundSpeedError;

    unit.positionError.latitude = std::max(randomNumber() % 150, 25) * 0.1;
    if (odd(randomNumber())) unit.positionError.latitude = -unit.positionError.latitude;
    unit.positionError.longitude = std::max(randomNumber() % 180, 5) * 0.1;
    if (odd(randomNumber())) unit.positionError.longitude = -unit.positionError.longitude;

    raiseCode(unit, 2, 2, 13);
    raiseCode(unit, 2, 2, 14);
    raiseCode(unit, 2, 2, 15);
    raiseCode(unit, 2, 2, 63);
    if (unit.mode == ModeAlign) changeMode(sys, unit, +1);
    setErrorMode(sys, unit, 15);
}

void flightPhaseStep(InsSystem& sys, InsUnit& unit) {
    std::int32_t& stable = unit.groundHistory[0];
    std::int32_t& changeStart = unit.groundHistory[1];
    std::int32_t& takeOff = unit.groundHistory[2];
    std::int32_t& landing = unit.groundHistory[3];
    const std::int32_t now = unit.sim.onGround;
    if (now == stable) {
        changeStart = 0;
        return;
    }
    if (changeStart == 0) {
        changeStart = unit.simSeconds;
        return;
    }
    if (secondsBetween(unit.simSeconds, changeStart) < 5) return;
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
        if (u.residualGroundSpeed != 0.0) return;
    const InsUnit& first = sys.units[0];
    const double h = static_cast<double>(secondsBetween(first.simSeconds, first.navStartTime)) / 3600.0;
    const int start = randomNumber() % 3;
    sys.units[start].residualGroundSpeed = std::clamp(h, 1.0, 15.0);
    sys.units[(start + 1) % 3].residualGroundSpeed = std::clamp(h - 1.0, 1.0, 15.0);
    sys.units[(start + 2) % 3].residualGroundSpeed = std::min(h + 1.0, 15.0);
}

void clearFaultyUnitState(InsUnit& unit) {
    unit.faultPending = 0;
    unit.faultyUnitTime = 0;
    unit.groundSpeedError = 0.0;
    unit.positionError = {};
}

void resetFailureStateWhenParked(InsUnit& unit) {
    if (unit.powerState == -1) unit.powerState = 0;
    unit.failureTicket1 = 0;
    unit.shutdownFailureTime = 0;
    unit.shutdownTime = 0;
    unit.failureTicket2 = 0;
    unit.headingFailureTime = 0;
    unit.headingBias = 0;
    unit.faultPending = 0;
    unit.groundSpeedError = 0.0;
    unit.positionError = {};
}

void clearFailureTimers(InsUnit& unit, bool fromOff) {
    unit.shutdownFailureTime = 0;
    unit.shutdownTime = 0;
    unit.headingFailureTime = 0;
    unit.faultyUnitTime = 0;
    unit.movingCheckTime = 0;
    unit.faultPending = 0;
    if (fromOff) {
        unit.positionFailureTime = 0;
        unit.knobDelayUntil = 0;
    }
}

}  // namespace trinav
