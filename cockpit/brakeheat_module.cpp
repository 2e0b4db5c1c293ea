// `brakeheat`: the brakes-overheat lamp (brake_heat.h).
//
// Reads: tokens 1, 61, 558, 320, 321, 60, 769, 752 (in this order). Binds the sound library
// without playing anything.
#include "cockpit/brake_heat.h"
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
enum Reading { Tick, Airspeed, HeatDivider, LeftBrake, RightBrake, OnGround, InstrumentPower, LampSupply };
TokenVar readings[] = {frame::tokenSource(frame::token::TickCount),
                       frame::tokenSource(frame::token::IndicatedAirspeed),
                       frame::tokenSource(frame::token::BrakeHeatDivider),
                       frame::tokenSource(frame::token::LeftBrake), frame::tokenSource(frame::token::RightBrake),
                       frame::tokenSource(frame::token::OnGround), frame::tokenSource(frame::token::InstrumentPower),
                       frame::tokenSource(frame::token::BrakeLampSupply)};
BrakeHeatState state;

double reading(Reading r) noexcept { return frame::readingValue(readings[r]); }

// Positional again: the eight values must stand in the field order of BrakeHeatInputs.
BrakeHeatInputs inputs() noexcept {
    return {reading(Tick),       reading(Airspeed), reading(HeatDivider),     reading(LeftBrake),
            reading(RightBrake), reading(OnGround), reading(InstrumentPower), reading(LampSupply)};
}

// The context is ignored because time comes from the Tick reading. Heat moves at most one step per
// update, however far the counter jumped: from 100 to 105 still adds only 1.
void update(const frame::GaugeContext&) noexcept { updateBrakeHeat(state, inputs()); }
// Zeroing clears running too, so heat stays at 0 until both brakes read above 10000 at more than 5
// knots.
void firstDraw(const frame::GaugeContext&) noexcept { state = BrakeHeatState{}; }
constexpr frame::GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

// The returned number selects the picture, so the icon's pictures must stay in the order of
// LampDark 0, LampOverheat 1 and LampNormal 2.
double lamp(ElementHeader*) noexcept { return brakeLamp(state, inputs()); }

// Three pictures: dark, overheat, normal.
IconElement lampIcon = icon({.resource = 0x1800}, {.element = lamp}, 3);
// The list carries no count; the null entry marks its end.
ElementHeader* lampList[] = {&lampIcon.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x1400, .next = lampList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Brakes Overheat"), frame::mouseEndParent(),
                     frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "brakeheat", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
