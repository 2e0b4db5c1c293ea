// `stbyspeed`: the standby airspeed and Mach indicator. Both needles move a bounded amount
// per update toward targets taken from the readings; the knots needle falls to zero without
// instrument power; a card turns by clicks.
// Reads: tokens 61 (airspeed), 64 (Mach, in the host's units), 769 (power), 10 (panel
// lights), 363 (power).
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

struct StandbyInputs {
    double airspeed = 0;     // token 61
    double mach = 0;         // token 64
    double power769 = 0;     // token 769
    double panelLights = 0;  // token 10
    double power363 = 0;     // token 363
};

struct StandbySpeedState {
    std::int32_t shownKnots = 0;
    std::int32_t targetKnots = 0;
    std::int32_t shownMach = 0;
    std::int32_t targetMach = 0;
    std::int32_t cardCount = 0;
};

constexpr std::int32_t MaxKnots = 630;
constexpr std::int32_t KnotsStep = 10, MachStep = 1000;
constexpr std::int32_t LowestMach = 20480, HighestMach = 45056;

inline void updateStandbySpeed(StandbySpeedState& s) {
    s.shownKnots = StepToward(s.shownKnots, s.targetKnots, KnotsStep);
    s.shownMach = StepToward(s.shownMach, s.targetMach, MachStep);
}

// Initial values at the first draw. The Mach target starts at the lowest mark with the
// needle, so the needle does not dip below the mark before the first reading arrives.
inline void initializeStandbySpeed(StandbySpeedState& s) {
    s = StandbySpeedState{};
    s.shownMach = LowestMach;
    s.targetMach = LowestMach;
}

double knotsNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle);
double machNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle);

// The card's click areas: +1 or -1 per click, only when the mouse flags are not 0. No bounds.
inline void turnCard(StandbySpeedState& s, std::int32_t delta, std::uint32_t mouseFlags) {
    if (mouseFlags != 0) s.cardCount = saturatedAdd(s.cardCount, delta);
}

}  // namespace cockpit
