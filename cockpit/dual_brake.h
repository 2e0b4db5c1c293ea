// `dualbrake`: left and right brake pressure on two needles, smoothed by at most 1000 per
// update. Reads: tokens 320, 321 (left and right brake), 10 (panel lights).
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

struct DualBrakeState {
    std::int32_t leftPressure = 0;
    std::int32_t rightPressure = 0;
};

constexpr std::int32_t BrakeNeedleStep = 1000;

// Right first, then left, each compared against its floating-point reading.
inline void updateDualBrake(DualBrakeState& s, double leftBrake, double rightBrake) noexcept {
    s.rightPressure = stepToward(s.rightPressure, rightBrake, BrakeNeedleStep);
    s.leftPressure = stepToward(s.leftPressure, leftBrake, BrakeNeedleStep);
}

}  // namespace cockpit
