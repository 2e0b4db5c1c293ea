// `visornose`: the droop nose and visor pictures of the main panel, moved by the host from
// the elements' own token sources. No sound library, no declared readings.
//
// Reads: tokens 807 (nose, 0 to 70) and 806 (visor, 0 to 1.75) as element sources.
#include "cockpit/module_glue.h"

namespace {

using namespace cockpit;

TemplateState base;
constexpr GaugeSteps steps{.bindsSound = false};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    runGaugeCallback(base, {}, steps, moduleEnvironment(), gauge, service);
}

double ownX(ElementHeader* e) { return readingOf(reinterpret_cast<MovingImageElement*>(e)->x.source); }
double ownY(ElementHeader* e) { return readingOf(reinterpret_cast<MovingImageElement*>(e)->y.source); }

MovingImageElement visor = movingImage({.resource = 0x1200}, {.maskResource = 0x1201, .ySource = frame::token(806),
                                                              .x = {.element = ownX}, .y = {.element = ownY},
                                                              .yMin = 0, .yMax = 1.75});
ElementHeader* visorList[] = {&visor.header, nullptr};
MovingImageElement nose =
    movingImage({.resource = 0x1400, .next = visorList},
                {.maskResource = 0x1401, .ySource = frame::token(807), .x = {.element = ownX}, .y = {.element = ownY},
                 .yMin = 0, .yMax = 70});
ElementHeader* noseList[] = {&nose.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .flags = LitBackgroundFlags, .next = noseList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "visornose", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
