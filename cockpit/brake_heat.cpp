/*
 * Counts heat up one step at a time while both brakes are pressed hard at speed, down otherwise,
 * and turns it into a lamp state. Each update works partly on values the previous one left in the
 * state, so statement order decides when a reading takes effect.
 */
#include "cockpit/brake_heat.h"

namespace cockpit {

namespace {

// Integer division truncating toward zero. With no divisor (token 558 strictly between -40
// and 0, or the first update after load) the threshold keeps its value.
std::int32_t dividedThreshold(std::int32_t numerator, std::int32_t divisor, std::int32_t previous) {
    if (divisor == 0) return previous;
    // The lowest 32-bit value divided by -1 would overflow, hence the saturating negation. Token
    // 558 at -40 gives this divisor: -40 / 20 + 1 = -1.
    if (divisor == -1) return frame::saturatedNegate(numerator);
    return numerator / divisor;
}

}  // namespace

void updateBrakeHeat(BrakeHeatState& s, const BrakeHeatInputs& in) noexcept {
    advanceTickStepper(s.heat, in.tick);
    // Compared before the threshold is renewed: an airspeed read in update 1 becomes the
    // numerator, is divided in update 2 and reaches the lamp in update 3. Airspeed 100 with token
    // 558 at 100 gives 150 / 6 = 25, so heat 26 shows overheat.
    s.lampState = s.heat.position <= s.threshold ? LampNormal : LampOverheat;
    s.threshold = dividedThreshold(s.coolingNumerator, s.divisor, s.threshold);
    // Cooling below 0 also stops the stepper, which then stands still until hard braking sets
    // running again.
    if (s.heat.position < 0) {
        s.heat.position = 0;
        s.heat.running = 0;
    }
    s.coolingNumerator = frame::truncated(250.0 - in.airspeed);
    if (s.heat.position > MaxBrakeHeat) s.heat.position = MaxBrakeHeat;
    s.divisor = frame::truncated(in.heatDivider / 20.0 + 1.0);
    if (in.rightBrake > 10000 && in.leftBrake > 10000 && in.airspeed > 5) {
        s.heat.step = 1;
        s.heat.running = 1;
    } else {
        s.heat.step = -1;
    }
}

std::int32_t brakeLamp(BrakeHeatState& s, const BrakeHeatInputs& in) noexcept {
    // Without power or off the ground, the result is the supply state stored by the previous call,
    // so a supply change shows one call late.
    const std::int32_t result = in.instrumentPower == 1 && in.onGround == 1 ? s.lampState : s.lampSupplyState;
    s.lampSupplyState = in.instrumentPower == 1 && in.lampSupply > 20 ? LampNormal : LampDark;
    return result;
}

}  // namespace cockpit
