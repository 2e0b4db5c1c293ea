#include "trinav/power.h"

#include <algorithm>

#include "trinav/codes.h"
#include "trinav/mode_selector.h"
#include "trinav/numbers.h"
#include "trinav/sim_state.h"

namespace trinav {

namespace {

constexpr double FullVolts = 28.0;
constexpr double SwitchOffVolts = 17.5;
constexpr double LowVolts = 18.0;
constexpr double FlatVolts = 6.0;

// Seconds since the battery's last step: 1 on its first step, never negative.
std::int64_t batteryElapsed(const InsUnit& battery, std::int32_t now) {
    if (battery.batteryClock == 0) return 1;
    return std::max<std::int64_t>(secondsBetween(now, battery.batteryClock), 0);
}

void charge(InsUnit& unit) {
    if (unit.simSeconds == unit.batteryClock) return;
    if (unit.batteryVolts < FullVolts)
        unit.batteryVolts = std::min(FullVolts, unit.batteryVolts + 0.005 * static_cast<double>(batteryElapsed(unit, unit.simSeconds)));
    unit.batteryClock = unit.simSeconds;
}

// `load` (the unit drawing power) discharges `battery`, at half rate when shared.
void discharge(InsUnit& battery, const InsUnit& load, bool shared) {
    const std::int32_t now = load.simSeconds;
    if (now == battery.batteryClock) return;
    const double v = battery.batteryVolts;
    if (v > 0.0) {
        double rate;
        if (v >= SwitchOffVolts)
            rate = 0.0089;
        else
            rate = load.mode != ModeOff ? 1e-4 : 1e-5;
        if (v < FlatVolts) rate *= 1e-5;
        if (shared) rate *= 0.5;
        battery.batteryVolts = std::max(0.0, v - rate * static_cast<double>(batteryElapsed(battery, now)));
    }
    battery.batteryClock = now;
}

}  // namespace

void detectAcPower(InsSystem& sys, InsUnit& unit) {
    const std::int32_t engines = std::clamp(toInt32(readFinite(sys, token::EngineCount, 0.0)), 0, 4);
    for (int i = 0; i < engines; ++i) {
        if (readFinite(sys, token::EngineRunning[i], 0.0) != 0.0) {
            unit.acPower = 1;
            return;
        }
    }
    unit.acPower = unit.sim.onGround != 0 && readFinite(sys, token::ParkingBrake, 0.0) > 32000.0 &&
                           unit.sim.groundSpeed == 0.0
                       ? 1
                       : 0;
}

void powerStep(InsSystem& sys, InsUnit& unit) {
    const bool parallel = sys.batteryParallel != 0;
    if (unit.acPower != 0) {
        charge(unit);
    } else if (unit.firstDischargePending != 0) {
        // The first update without aircraft power after load takes no charge off; its
        // second does not count later either.
        unit.firstDischargePending = 0;
        unit.batteryClock = unit.simSeconds;
    } else if (unit.powered != 0) {
        if (parallel && unit.unitNumber == 1) {
            discharge(unit, unit, true);
            discharge(sys.units[2], unit, true);
        } else if (!(parallel && unit.unitNumber == 3)) {
            discharge(unit, unit, false);
        }
    } else if (!(parallel && unit.unitNumber == 3)) {
        // A unit that is off draws nothing; its battery clock follows, so that the first
        // discharge after a switch-on does not count the time spent off.
        unit.batteryClock = unit.simSeconds;
    }

    unit.batteryLowLight = 0;
    if (unit.acPower == 0) {
        if (codeState(unit, 3, 23) != 2) {
            raiseCode(unit, 2, 3, 22);
            raiseCode(unit, 2, 3, 23);
        }
        unit.onBatteryLight = 1;
        if (unit.batteryVolts >= FlatVolts && unit.batteryVolts <= LowVolts) unit.batteryLowLight = 1;
    } else {
        if (codeState(unit, 3, 23) == 2) {
            setCodeState(unit, 3, 22, 1);
            setCodeState(unit, 3, 23, 1);
        }
        unit.onBatteryLight = 0;
    }

    const bool noPower = (unit.acPower == 0 && unit.batteryVolts < SwitchOffVolts) || (parallel && unit.unitNumber == 3);
    if (noPower) {
        // A unit switched on before any update had seen its power (powerState still 0 from
        // the start) goes off too: it has no power to run on.
        if (unit.powerState == 1 || (unit.powerState == 0 && unit.mode != ModeOff)) {
            turnDownToOff(sys, unit);
            unit.powerState = 0;
        }
    } else if (unit.powerState == 0) {
        unit.powerState = 1;
        if (unit.mode == ModeOff && unit.modeKnob != 0) changeMode(sys, unit, +1);
    }
}

std::int32_t navReadyLamp(const InsUnit& unit) {
    return (unit.navReadyLight != 0 || unit.lampTest != 0) && unit.powerState == 1 ? 0 : -1;
}

std::int32_t batteryLamp(const InsSystem& sys, const InsUnit& unit) {
    const bool lit = unit.powered != 0 && (unit.acPower != 0 || unit.batteryVolts >= FlatVolts) &&
                     (unit.batteryLowLight != 0 || unit.lampTest != 0) &&
                     !(unit.unitNumber == 3 && sys.batteryParallel != 0);
    return lit ? 0 : -1;
}

}  // namespace trinav
