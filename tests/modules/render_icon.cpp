// Test gauge "Icon" (not shipped): two icons over the same three pictures (green, yellow,
// red), whose readings are the picture index: one of switch type 0 (jumps to its picture),
// one of switch type 3 (steps a picture a frame toward it).
//
//   token 320  picture of the icon at (10, 10), switch type 0
//   token 321  picture of the icon at (40, 10), switch type 3
#include "frame/gauge_frame.h"

namespace {

constexpr std::int32_t pictures[] = {3, 4, 2};

IconElement jumping = frame::icon({.resource = 3, .position = {10, 10}},
                                  {.source = frame::tokenSource(320), .switchType = 0, .imageCount = 3, .pictureIds = pictures});
IconElement stepping = frame::icon({.resource = 3, .position = {40, 10}},
                                   {.source = frame::tokenSource(321), .switchType = 3, .imageCount = 3, .pictureIds = pictures});
ElementHeader* icons[] = {&jumping.header, &stepping.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = icons});
ElementHeader* root = &background.header;

GaugeHeader gauge = frame::gaugeHeader({.name = "Icon", .root = &root});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
