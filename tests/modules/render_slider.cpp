// Test gauge "Slider" (not shipped): a white 10 x 10 knob at (10, 10) moved by token 2 times
// 2.0 to the right and by token 73 times -1.0 downward (so up for positive readings).
#include "frame/gauge_frame.h"

namespace {

SliderElement knob = [] {
    SliderElement s{};
    s.header = frame::head(Slider, {.resource = 10, .position = {10, 10}});
    s.x = {frame::tokenSource(2), {nullptr}, 2.0};
    s.y = {frame::tokenSource(73), {nullptr}, -1.0};
    return s;
}();
ElementHeader* knobs[] = {&knob.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = knobs});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Slider", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
