// The cockpit gauge template: what the nineteen small cockpit modules share beyond the
// frame's gauge callback cycle (frame/gauge_cycle.h), namely three small routines:
//
// - `stepToward`: moves a shown value one step toward its target;
// - `TickStepper`: a position that moves one step per change of the host's tick counter;
// - `applyPanelLighting`: an element drawn lit while the panel lights are on.
//
// The tokens and named variables several members share are named here too. Reads and
// writes only what it is given.
#pragma once

#include <cstdint>

#include "frame/elements.h"
#include "frame/gauge_records.h"
#include "frame/readings.h"
#include "frame/tokens.h"

namespace cockpit {

// ----- tokens the family shares --------------------------------------------------------------------
// frame::token::OnGround (1 on the ground), IndicatedAirspeed (knots), LeftBrake and
// RightBrake (brake application, 0 to 16384 and beyond), and the two instrument power
// conditions InstrumentPower and StandbyPower: while both read 0 the speed needles fall to zero.

// ----- named variables the family shares -----------------------------------------------------------
// "stop": published by the flight director, 1 while the wipers run; "wipspeed": the wiper
// blade step per tick (5 slow, 10 fast), owned by a gauge outside the family.
inline constexpr const char* StopVariable = "stop";
inline constexpr const char* WiperSpeedVariable = "wipspeed";

// `stepToward`: moves a shown value one step toward its target. A value below the target
// climbs to the last grid point at or below it; a value above falls one step per call and
// settles within one step below. The target may be an integer or a floating-point reading.
template <class Target>
constexpr std::int32_t stepToward(std::int32_t value, Target target, std::int32_t step) {
    if (value < target) value = frame::saturatedAdd(value, step);
    if (value > target) value = frame::saturatedAdd(value, -step);
    return value;
}

// `TickStepper`: a position that moves by `step` once per change of the host's tick
// counter (token 1) seen while running.
struct TickStepper {
    std::int32_t lastTick = 0;
    std::int32_t pendingCount = 0;
    std::int32_t running = 0;
    std::int32_t step = 0;
    std::int32_t position = 0;
};

// Runs the stepper once (each PreUpdate) with the current tick reading.
constexpr void advanceTickStepper(TickStepper& s, double tick) {
    if (tick != static_cast<double>(s.lastTick) && s.running == 1) {
        s.lastTick = frame::truncated(tick);
        s.pendingCount = frame::saturatedAdd(s.pendingCount, 1);
    }
    if (s.pendingCount == 1) {
        s.position = frame::saturatedAdd(s.position, s.step);
        s.pendingCount = 0;
    }
}

// `applyPanelLighting`: the element is drawn lit while the panel lights token reads exactly 1.
inline void applyPanelLighting(ElementHeader& element, double panelLights) {
    frame::setLit(element, panelLights == 1.0);
}

}  // namespace cockpit
