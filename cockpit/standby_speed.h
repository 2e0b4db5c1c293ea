// `stbyspeed`: the standby airspeed and Mach indicator. Both needles move a bounded amount
// per update toward targets taken from the readings; the knots needle falls to zero without
// instrument power; a card turns by clicks.
// Reads: tokens 61 (airspeed), 64 (Mach, in the host's units), 769 (instrument power), 10
// (panel lights), 363 (alternate power).
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

// This update's readings, in the gauge's declaration order.
struct StandbyInputs {
    double airspeed = 0;         // token 61
    double mach = 0;             // token 64
    double instrumentPower = 0;  // token 769
    double panelLights = 0;      // token 10
    double alternatePower = 0;   // token 363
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

inline void updateStandbySpeed(StandbySpeedState& s) noexcept {
    s.shownKnots = stepToward(s.shownKnots, s.targetKnots, KnotsStep);
    s.shownMach = stepToward(s.shownMach, s.targetMach, MachStep);
}

// Initial values at the first draw. The Mach target starts at the lowest mark with the
// needle, so the needle does not dip below the mark before the first reading arrives.
inline void initializeStandbySpeed(StandbySpeedState& s) noexcept {
    s = StandbySpeedState{};
    s.shownMach = LowestMach;
    s.targetMach = LowestMach;
}

// The needle callbacks: each returns its shown value as it stood, then takes the new target
// and the lighting from the readings.
double knotsNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle) noexcept;
double machNeedle(StandbySpeedState& s, const StandbyInputs& in, ElementHeader& needle) noexcept;

// The card's click areas: +1 or -1 per click, only when the mouse flags are not 0. No bounds.
inline void turnCard(StandbySpeedState& s, std::int32_t delta, std::uint32_t mouseFlags) noexcept {
    if (mouseFlags != 0) s.cardCount = frame::saturatedAdd(s.cardCount, delta);
}

}  // namespace cockpit
