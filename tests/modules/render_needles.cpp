// Test gauge "Needles" (not shipped): four needles over a 100 x 100 background, two of them
// on one centre, and a cap drawn over them, for comparing the picture repainted where the
// needles moved with the picture drawn whole.
//
//   token 2    needle A: the 50 x 12 needle (keyed) at (50, 50), its centre (5, 6), 7 degrees a frame
//   token 73   needle B: the 40 x 6 white bar (not keyed) at (30, 62), its centre (3, 3)
//   token 320  needle C: the 50 x 12 needle (keyed, lit at night) at (66, 30), on a table
//   token 321  needle D: the 50 x 12 needle (keyed) at (50, 50), 3 degrees a frame
#include "frame/gauge_frame.h"

namespace {

NeedlePoint table[] = {{{96, 30}, 0, 0}, {{66, 60}, 100, 0}, {{36, 30}, 300, 0}};
NeedleElement a = frame::needle({.resource = 11, .position = {50, 50}, .flags = 0x1, .offset = {5, 6}},
                                {.source = frame::tokenSource(2), .rateLimit = 7});
NeedleElement b = frame::needle({.resource = 5, .position = {30, 62}, .offset = {3, 3}}, {.source = frame::tokenSource(73)});
NeedleElement c = frame::needle({.resource = 11, .position = {66, 30}, .flags = 0x5, .offset = {5, 6}},
                                {.source = frame::tokenSource(320), .table = table, .tableCount = frame::countOf(table)});
NeedleElement d = frame::needle({.resource = 11, .position = {50, 50}, .flags = 0x1, .offset = {5, 6}},
                                {.source = frame::tokenSource(321), .rateLimit = 3});
StaticImageElement cap = frame::staticImage({.resource = 10, .position = {45, 45}});
ElementHeader* hands[] = {&a.header, &b.header, &c.header, &d.header, &cap.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = hands});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Needles", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
