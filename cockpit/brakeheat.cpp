// `brakeheat`: the brakes-overheat lamp.
//
// Reads: tokens 1, 61, 558, 320, 321, 60, 769, 752 (in this order). Binds the sound library
// without playing anything.
#include "cockpit/brake_heat.h"
#include "cockpit/module_glue.h"

namespace {

using namespace cockpit;

TemplateState base;
// The enumerators index readings, so both lists must keep the same order.
enum Reading { Tick, Airspeed, HeatDivider, LeftBrake, RightBrake, OnGround, Power, LampSupply };
TokenVar readings[] = {frame::token(1),   frame::token(61), frame::token(558), frame::token(320),
                       frame::token(321), frame::token(60), frame::token(769), frame::token(752)};
BrakeHeatState state;

// Fills BrakeHeatInputs by position: the order must follow its fields, and since all are doubles
// the compiler would not notice a swap.
BrakeHeatInputs inputs() {
    return {readingOf(readings[Tick]),      readingOf(readings[Airspeed]),  readingOf(readings[HeatDivider]),
            readingOf(readings[LeftBrake]), readingOf(readings[RightBrake]), readingOf(readings[OnGround]),
            readingOf(readings[Power]),     readingOf(readings[LampSupply])};
}

void update() { updateBrakeHeat(state, inputs()); }
// Runs once, at the first PreDraw, as firstDrawDone in base records; heat counted by updates
// before that is dropped.
void firstDraw() { state = BrakeHeatState{}; }
constexpr GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    // On PreUpdate the template refreshes readings before it calls update, so the step works on
    // this cycle's values.
    runGaugeCallback(base, readings, steps, moduleEnvironment(), gauge, service);
}

// Uses the readings left by the last refresh and does not ask the host again. Each call also
// rewrites lampSupplyState, so an additional call can change what the next one returns.
double lamp(ElementHeader*) { return brakeLamp(state, inputs()); }

// Three pictures: dark, overheat, normal.
IconElement lampIcon = icon({.resource = 0x1800}, {.element = lamp}, 3);
ElementHeader* lampList[] = {&lampIcon.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x1400, .next = lampList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Brakes Overheat"), frame::mouseEndParent(),
                     frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "brakeheat", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
