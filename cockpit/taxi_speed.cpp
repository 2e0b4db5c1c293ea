/*
 * Turns one update's readings into the needle's target speed and lighting.
 */
#include "cockpit/taxi_speed.h"

namespace cockpit {

double taxiNeedle(TaxiSpeedState& s, const TaxiInputs& in, ElementHeader& needle) noexcept {
    const double result = s.shownSpeed;
    if (in.onGround != 1) s.targetSpeed = 0;
    if (in.airspeed < MaxTaxiSpeed) s.targetSpeed = frame::truncated(in.airspeed);
    if (in.airspeed > MaxTaxiSpeed && in.onGround == 1) s.targetSpeed = MaxTaxiSpeed;
    frame::setLit(needle, in.panelLights != 0);
    // Must follow the airspeed rules: with both supplies at 0, it overrides their target.
    if (in.alternatePower == 0 && in.instrumentPower == 0) s.targetSpeed = 0;
    return result;
}

}  // namespace cockpit
