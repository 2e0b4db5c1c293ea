#include "cockpit/standby_speed.h"

namespace cockpit {

double knotsNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle) noexcept {
    const double result = s.shownKnots;
    s.targetKnots = in.airspeed >= MaxKnots ? MaxKnots : frame::truncated(in.airspeed);
    if (in.alternatePower == 0 && in.instrumentPower == 0) s.targetKnots = 0;
    applyPanelLighting(needle, in.panelLights);
    return result;
}

double machNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle) noexcept {
    const double result = s.shownMach;
    s.targetMach = frame::truncated(in.mach);
    // Limits the target at both ends: 19000 becomes 20480, and 50000 becomes 45056.
    if (s.targetMach <= LowestMach - 1) s.targetMach = LowestMach;
    if (s.targetMach > HighestMach) s.targetMach = HighestMach;
    frame::setLit(needle, in.panelLights != 0);
    return result;
}

}  // namespace cockpit
