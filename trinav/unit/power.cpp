#include "trinav/unit/power.h"

#include <algorithm>

#include "trinav/unit/codes.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/numbers.h"
#include "trinav/unit/sim_state.h"

namespace trinav {

namespace {

constexpr double FullVolts = 28.0;
constexpr double SwitchOffVolts = 17.5;
constexpr double LowVolts = 18.0;
constexpr double FlatVolts = 6.0;
constexpr double ChargePerSecond = 0.005;
constexpr double HighDischargePerSecond = 0.0089;  // at SwitchOffVolts or more
constexpr double LowDischargeRunning = 1e-4;       // below SwitchOffVolts, a unit not OFF
constexpr double LowDischargeOff = 1e-5;           // below SwitchOffVolts, a unit OFF
constexpr double FlatDischargeFactor = 1e-5;       // below FlatVolts
constexpr int MaxEngines = 4;

// Seconds since the battery's last step: 1 on its first step, never negative.
std::int64_t batteryElapsed(const PowerSupply& battery, std::int32_t now) {
    if (battery.batteryClock == 0) return 1;
    return std::max<std::int64_t>(secondsBetween(now, battery.batteryClock), 0);
}

void charge(InsUnit& unit) {
    PowerSupply& p = unit.power;
    if (unit.simSeconds == p.batteryClock) return;
    if (p.batteryVolts < FullVolts) {
        const double elapsed = static_cast<double>(batteryElapsed(p, unit.simSeconds));
        p.batteryVolts = std::min(FullVolts, p.batteryVolts + ChargePerSecond * elapsed);
    }
    p.batteryClock = unit.simSeconds;
}

// `load` (the unit drawing power) discharges `battery`, at half rate when shared.
void discharge(PowerSupply& battery, const InsUnit& load, bool shared) {
    const std::int32_t now = load.simSeconds;
    if (now == battery.batteryClock) return;
    const double v = battery.batteryVolts;
    if (v > 0.0) {
        double rate;
        if (v >= SwitchOffVolts)
            rate = HighDischargePerSecond;
        else
            rate = load.mode != ModeOff ? LowDischargeRunning : LowDischargeOff;
        if (v < FlatVolts) rate *= FlatDischargeFactor;
        if (shared) rate *= 0.5;
        battery.batteryVolts = std::max(0.0, v - rate * static_cast<double>(batteryElapsed(battery, now)));
    }
    battery.batteryClock = now;
}

}  // namespace

void detectAcPower(frame::HostLink& host, InsUnit& unit) {
    const std::int32_t engines = std::clamp(truncated(readFinite(host, token::EngineCount, 0.0)), 0, MaxEngines);
    for (int i = 0; i < engines; ++i) {
        if (readFinite(host, token::EngineRunning[i], 0.0) != 0.0) {
            unit.power.acPower = 1;
            return;
        }
    }
    unit.power.acPower = parked(host, unit) ? 1 : 0;
}

void powerStep(InsSystem& sys, InsUnit& unit, const UpdateContext& ctx) {
    PowerSupply& p = unit.power;
    const bool parallel = sys.batteryParallel != 0;
    if (p.acPower != 0) {
        charge(unit);
    } else if (p.firstDischargePending != 0) {
        // The first update without aircraft power after load takes no charge off; its
        // second does not count later either.
        p.firstDischargePending = 0;
        p.batteryClock = unit.simSeconds;
    } else if (p.powered != 0) {
        if (parallel && unit.unitNumber == 1) {
            discharge(p, unit, true);
            discharge(sys.units[2].power, unit, true);
        } else if (!(parallel && unit.unitNumber == 3)) {
            discharge(p, unit, false);
        }
    } else if (!(parallel && unit.unitNumber == 3)) {
        // A unit that is off draws nothing; its battery clock follows, so that the first
        // discharge after a switch-on does not count the time spent off.
        p.batteryClock = unit.simSeconds;
    }

    unit.lamps.batteryLowLight = 0;
    if (p.acPower == 0) {
        if (codeState(unit, Code::OnBattery23) != CodeState::Active) {
            raiseCode(unit, Code::OnBattery22, CodeState::Active);
            raiseCode(unit, Code::OnBattery23, CodeState::Active);
        }
        unit.lamps.onBatteryLight = 1;
        if (p.batteryVolts >= FlatVolts && p.batteryVolts <= LowVolts) unit.lamps.batteryLowLight = 1;
    } else {
        if (codeState(unit, Code::OnBattery23) == CodeState::Active) {
            setCodeState(unit, Code::OnBattery22, CodeState::Recorded);
            setCodeState(unit, Code::OnBattery23, CodeState::Recorded);
        }
        unit.lamps.onBatteryLight = 0;
    }

    const bool noPower = (p.acPower == 0 && p.batteryVolts < SwitchOffVolts) || (parallel && unit.unitNumber == 3);
    if (noPower) {
        // A unit switched on before any update had seen its power (powerState still 0 from
        // the start) goes off too: it has no power to run on.
        if (p.powerState == PowerOn || (p.powerState == PowerOffLow && unit.mode != ModeOff)) {
            turnDownToOff(sys, unit, ctx);
            p.powerState = PowerOffLow;
        }
    } else if (p.powerState == PowerOffLow) {
        p.powerState = PowerOn;
        if (unit.mode == ModeOff && unit.selector.modeKnob != ModeOff) changeMode(sys, unit, +1, ctx);
    }
}

std::int32_t navReadyLamp(const InsUnit& unit) {
    return (unit.lamps.navReadyLight != 0 || unit.lamps.lampTest != 0) && unit.power.powerState == PowerOn ? 0 : -1;
}

std::int32_t batteryLamp(const InsSystem& sys, const InsUnit& unit) {
    const bool lit = unit.power.powered != 0 && (unit.power.acPower != 0 || unit.power.batteryVolts >= FlatVolts) &&
                     (unit.lamps.batteryLowLight != 0 || unit.lamps.lampTest != 0) &&
                     !(unit.unitNumber == 3 && sys.batteryParallel != 0);
    return lit ? 0 : -1;
}

}  // namespace trinav
