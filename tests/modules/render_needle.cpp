// Test gauge "Needle" (not shipped): a 40 x 6 needle turning about (3, 3) of its picture,
// placed at (50, 50), on a bending table: 0 at (90, 50), 10 at (50, 90), 40 at (10, 50).
//
//   token 2  the needle's value
#include "frame/gauge_frame.h"

namespace {

NeedlePoint table[] = {{{90, 50}, 0, 0}, {{50, 90}, 10, 0}, {{10, 50}, 40, 0}};
NeedleElement hand = frame::needle({.resource = 5, .position = {50, 50}, .offset = {3, 3}},
                                   {.source = frame::tokenSource(2), .table = table, .tableCount = frame::countOf(table)});
ElementHeader* hands[] = {&hand.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = hands});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Needle", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
