// `visornose`: the droop nose and visor pictures of the main panel, moved by the host from
// the elements' own token sources. No sound library, no declared readings; no logic beyond
// passing the readings through.
//
// Reads: tokens 807 (nose, 0 to 70) and 806 (visor, 0 to 1.75) as element sources.
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
constexpr frame::GaugeSteps steps{.bindsSound = false};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, {}, steps, frame::moduleServices(), gauge, service);
}

constexpr ValueCallback ownX{.element = cockpit::ownX<MovingImageElement>};
constexpr ValueCallback ownY{.element = cockpit::ownY<MovingImageElement>};

MovingImageElement visor = movingImage({.resource = 0x1200}, {.maskResource = 0x1201,
                                                              .ySource = frame::tokenSource(frame::token::VisorPosition),
                                                              .x = ownX, .y = ownY, .yMin = 0, .yMax = 1.75});
ElementHeader* visorList[] = {&visor.header, nullptr};
MovingImageElement nose = movingImage({.resource = 0x1400, .next = visorList},
                                      {.maskResource = 0x1401,
                                       .ySource = frame::tokenSource(frame::token::NosePosition),
                                       .x = ownX, .y = ownY, .yMin = 0, .yMax = 70});
ElementHeader* noseList[] = {&nose.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .flags = LitBackgroundFlags, .next = noseList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "visornose", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
