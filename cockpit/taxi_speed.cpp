#include "cockpit/taxi_speed.h"

namespace cockpit {

double taxiNeedle(TaxiSpeedState& s, const TaxiInputs& in, ElementHeader& needle) {
    const double result = s.shownSpeed;
    if (in.onGround != 1) s.targetSpeed = 0;
    if (in.airspeed < MaxTaxiSpeed) s.targetSpeed = truncated(in.airspeed);
    if (in.airspeed > MaxTaxiSpeed && in.onGround == 1) s.targetSpeed = MaxTaxiSpeed;
    setLit(needle, in.panelLights != 0);
    if (in.power363 == 0 && in.power769 == 0) s.targetSpeed = 0;
    return result;
}

}  // namespace cockpit
