// `visoralert`: the visor warning picture chosen by token 805 (pictures 0 to 3). No sound
// library, no declared readings; no logic beyond passing the reading through.
//
// Reads: token 805 as the icon's own source.
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
constexpr frame::GaugeSteps steps{.bindsSound = false};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, {}, steps, frame::moduleServices(), gauge, service);
}

double ownReading(ElementHeader* e) noexcept { return frame::readingValue(reinterpret_cast<IconElement*>(e)->source); }

IconElement warning =
    icon({.resource = 0x1100}, {.element = ownReading}, 4, frame::tokenSource(frame::token::VisorWarning));
ElementHeader* warningList[] = {&warning.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = warningList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "visoralert", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
