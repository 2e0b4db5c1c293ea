// `taxigs`: taxi speed up to 30 knots, the needle smoothed by one knot per update.
// Reads: tokens 10 (panel lights), 61 (airspeed), 60 (on ground), 769 (instrument power),
// 363 (alternate power).
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

// This update's readings, in the gauge's declaration order.
struct TaxiInputs {
    double panelLights = 0;      // token 10
    double airspeed = 0;         // token 61
    double onGround = 0;         // token 60
    double instrumentPower = 0;  // token 769
    double alternatePower = 0;   // token 363
};

struct TaxiSpeedState {
    std::int32_t shownSpeed = 0;
    std::int32_t targetSpeed = 0;
};

constexpr std::int32_t MaxTaxiSpeed = 30;

inline void updateTaxiSpeed(TaxiSpeedState& s) noexcept { s.shownSpeed = stepToward(s.shownSpeed, s.targetSpeed, 1); }

// The taxi needle callback: returns the shown speed as it stood, then takes the new target
// and the lighting from the readings.
double taxiNeedle(TaxiSpeedState& s, const TaxiInputs& in, ElementHeader& needle) noexcept;

}  // namespace cockpit
