// `dualbrake`: left and right brake pressure (dual_brake.h).
//
// Reads: tokens 320, 321, 10. Binds the sound library without playing anything.
#include "cockpit/dual_brake.h"
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
enum Reading { LeftBrake, RightBrake, PanelLights };
TokenVar readings[] = {frame::tokenSource(frame::token::LeftBrake), frame::tokenSource(frame::token::RightBrake),
                       frame::tokenSource(frame::token::PanelLights)};
DualBrakeState state;

double lights() noexcept { return frame::readingValue(readings[PanelLights]); }

void update(const frame::GaugeContext&) noexcept {
    updateDualBrake(state, frame::readingValue(readings[LeftBrake]), frame::readingValue(readings[RightBrake]));
}
// Assigning a fresh state drops whatever pressures an earlier run left behind.
void firstDraw(const frame::GaugeContext&) noexcept { state = DualBrakeState{}; }
constexpr frame::GaugeSteps steps{.update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

double leftNeedle(ElementHeader* e) noexcept {
    applyPanelLighting(*e, lights());
    return state.leftPressure;
}
double rightNeedle(ElementHeader* e) noexcept {
    applyPanelLighting(*e, lights());
    return state.rightPressure;
}

// Each entry pairs a dial pixel with a pressure. The left scale runs from 0 at (108, 204) through
// 16000 to 32768 at (107, 52), while the right one is listed from 32768 down to 0, so the two
// needles sweep as mirror images.
NeedlePoint tableL[] = {{{108, 204}, 0, 0}, {{34, 128}, 16000, 0}, {{107, 52}, 32768, 0}};
NeedlePoint tableR[] = {{{172, 53}, 32768, 0}, {{247, 127}, 16000, 0}, {{173, 202}, 0, 0}};

// Both scales stay at their default 0; the callbacks are there to light the face along with the
// needles.
SliderElement face = slider({.resource = 0x1800}, {.x = {.element = litOwnX<SliderElement, lights>},
                                                   .y = {.element = litOwnY<SliderElement, lights>}});
NeedleElement left = needle({.resource = 0x2100, .position = {111, 128}, .offset = {10, 12}}, {.element = leftNeedle},
                            tableL, frame::countOf(tableL));
NeedleElement right = needle({.resource = 0x2200, .position = {170, 128}, .offset = {10, 12}},
                             {.element = rightNeedle}, tableR, frame::countOf(tableR));
// The null pointer ends the list, so a new element goes before it.
ElementHeader* dialList[] = {&face.header, &left.header, &right.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x2000, .next = dialList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseTooltip("Brakepress"), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "dualbrake", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
