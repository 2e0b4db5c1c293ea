// `dualbrake`: left and right brake pressure.
//
// Reads: tokens 320, 321, 10. Binds the sound library without playing anything.
#include "cockpit/dual_brake.h"
#include "cockpit/module_glue.h"

namespace {

using namespace cockpit;

TemplateState base;
enum Reading { LeftBrake, RightBrake, PanelLights };
TokenVar readings[] = {frame::token(320), frame::token(321), frame::token(PanelLightsToken)};
// The smoothed pressures: update moves them and the needle callbacks only read them, so drawing
// does not advance a needle.
DualBrakeState state;

double lights() { return readingOf(readings[PanelLights]); }

// A left reading of 16384 takes the needle from 0 to 16000 in 16 updates. From then on each update
// steps up to 17000, finds that above the target and steps back, so the needle rests at 16000.
void update() { updateDualBrake(state, readingOf(readings[LeftBrake]), readingOf(readings[RightBrake])); }
// Both needles start from 0 at the first draw and climb from there, even if the brakes are already
// set.
void firstDraw() { state = DualBrakeState{}; }
constexpr GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    runGaugeCallback(base, readings, steps, moduleEnvironment(), gauge, service);
}

// The cast back from the header relies on it being the first member of SliderElement. Each axis
// returns the value of its own source, and both set the lighting of the same face.
double sliderX(ElementHeader* e) {
    ApplyPanelLighting(*e, lights());
    return readingOf(reinterpret_cast<SliderElement*>(e)->x.source);
}
double sliderY(ElementHeader* e) {
    ApplyPanelLighting(*e, lights());
    return readingOf(reinterpret_cast<SliderElement*>(e)->y.source);
}
// Lighting is set per element, so each needle callback does it for itself before returning its
// pressure.
double leftNeedle(ElementHeader* e) {
    ApplyPanelLighting(*e, lights());
    return state.leftPressure;
}
double rightNeedle(ElementHeader* e) {
    ApplyPanelLighting(*e, lights());
    return state.rightPressure;
}

// Each point pairs a dial position with a pressure. The resting value for a reading of 16384,
// 16000, falls exactly on the middle point, and the rest of the arc serves higher readings.
NeedlePoint tableL[] = {{{108, 204}, 0, 0}, {{34, 128}, 16000, 0}, {{107, 52}, 32768, 0}};
// Listed from high pressure to low, the reverse of tableL, because this scale lies on the opposite
// side of the dial.
NeedlePoint tableR[] = {{{172, 53}, 32768, 0}, {{247, 127}, 16000, 0}, {{173, 202}, 0, 0}};

SliderElement face = slider({.resource = 0x1800}, {.x = {.element = sliderX}, .y = {.element = sliderY}});
NeedleElement left = needle({.resource = 0x2100, .position = {111, 128}, .offset = {10, 12}}, {.element = leftNeedle},
                            tableL, frame::countOf(tableL));
NeedleElement right = needle({.resource = 0x2200, .position = {170, 128}, .offset = {10, 12}},
                             {.element = rightNeedle}, tableR, frame::countOf(tableR));
ElementHeader* dialList[] = {&face.header, &left.header, &right.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x2000, .next = dialList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Brakepress"), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "dualbrake", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
