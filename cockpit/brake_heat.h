// `brakeheat`: brake heating from brake use at speed, and the brakes-overheat lamp.
//
// Reads: tokens 1 (tick counter), 61 (airspeed, knots), 558 (divides the heat threshold),
// 320 and 321 (left and right brake), 60 (on ground), 769 (instrument power), 752 (lamp
// supply).
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

// This update's readings, in the gauge's declaration order.
struct BrakeHeatInputs {
    double tick = 0;           // token 1
    double airspeed = 0;       // token 61
    double heatDivider = 0;    // token 558
    double leftBrake = 0;      // token 320
    double rightBrake = 0;     // token 321
    double onGround = 0;       // token 60
    double instrumentPower = 0; // token 769
    double lampSupply = 0;     // token 752
};

constexpr std::int32_t MaxBrakeHeat = 1000;
constexpr std::int32_t LampOverheat = 1, LampNormal = 2, LampDark = 0;

// `BrakeHeatState`; all zero at load and at the first draw.
struct BrakeHeatState {
    TickStepper heat{};                // position: the heat, 0 to 1000
    std::int32_t coolingNumerator = 0; // truncate(250 - airspeed), from the previous update
    std::int32_t divisor = 0;          // truncate(token 558 / 20 + 1), from the previous update
    std::int32_t threshold = 0;
    std::int32_t lampState = 0;        // 1 overheat, 2 otherwise
    std::int32_t lampSupplyState = 0;  // 0 or 2, for the lamp's next call
};

// The update step; the time is the tick counter among the inputs.
void updateBrakeHeat(BrakeHeatState& s, const BrakeHeatInputs& in) noexcept;
// The lamp callback: the icon index.
std::int32_t brakeLamp(BrakeHeatState& s, const BrakeHeatInputs& in) noexcept;

}  // namespace cockpit
