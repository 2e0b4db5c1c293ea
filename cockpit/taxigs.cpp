// `taxigs`: taxi speed up to 30 knots.
//
// Reads: tokens 10, 61, 60, 769, 363. Binds the sound library without playing anything.
#include "cockpit/module_glue.h"
#include "cockpit/taxi_speed.h"

namespace {

using namespace cockpit;

TemplateState base;
// Each name is an index into `readings`, so the two lists must keep the same order and change
// together.
enum Reading { PanelLights, Airspeed, OnGround, Power769, Power363 };
TokenVar readings[] = {frame::token(PanelLightsToken), frame::token(61), frame::token(60), frame::token(769),
                       frame::token(363)};
// Shared by two callbacks: `taxi` sets the target and `update` moves the shown speed toward it.
TaxiSpeedState state;

// Fills `TaxiInputs` by position, not by name: token 769 lands in `instrumentPower` and 363 in
// `alternatePower`. Reordering that struct's fields would swap readings without a compile error.
TaxiInputs inputs() {
    return {readingOf(readings[PanelLights]), readingOf(readings[Airspeed]), readingOf(readings[OnGround]),
            readingOf(readings[Power769]), readingOf(readings[Power363])};
}

void update() { updateTaxiSpeed(state); }
// Zeroes both speeds, so the needle starts at 0 and climbs from there.
void firstDraw() { state = TaxiSpeedState{}; }
constexpr GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    runGaugeCallback(base, readings, steps, moduleEnvironment(), gauge, service);
}

// The cast holds only for a header that sits inside a `SliderElement`, so attach this to sliders
// alone.
double sliderX(ElementHeader* e) {
    ApplyPanelLighting(*e, readingOf(readings[PanelLights]));
    return readingOf(reinterpret_cast<SliderElement*>(e)->x.source);
}
double sliderY(ElementHeader* e) {
    ApplyPanelLighting(*e, readingOf(readings[PanelLights]));
    return readingOf(reinterpret_cast<SliderElement*>(e)->y.source);
}
double taxi(ElementHeader* e) { return taxiNeedle(state, inputs(), *e); }

// The upper point's 30 equals `MaxTaxiSpeed`, the highest target `taxiNeedle` sets; change both
// together.
NeedlePoint table[] = {{{14, 125}, 0, 0}, {{190, 124}, 30, 0}};

SliderElement face = slider({.resource = 0x1100}, {.x = {.element = sliderX}, .y = {.element = sliderY}});
NeedleElement speed = needle({.resource = 0x1200, .position = {101, 101}, .offset = {4, 10}}, {.element = taxi}, table,
                             frame::countOf(table));
ElementHeader* dialList[] = {&face.header, &speed.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = dialList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Taxispeed"), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "taxigs", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
