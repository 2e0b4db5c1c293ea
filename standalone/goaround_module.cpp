// "747Toga": the take-off/go-around push-button (toga_switch.h).
//
// Reads: token 124. Fires: key event 65861 (through the mouse table). Older header.
#include "frame/gauge_frame.h"
#include "frame/tokens.h"
#include "standalone/toga_switch.h"

namespace {

using namespace goaround;

extern IconElement lamp;

double lampCallback(TokenVar* reading) noexcept { return togaLamp(lamp.header, *reading); }

constexpr FailureRecord lampFailures[] = {{1, 3, 0}, {0, 0, 0}};

IconElement lamp = frame::icon({.resource = 168, .position = {2, 9}, .flags = 0x7, .failures = lampFailures},
                               {.source = frame::tokenSource(frame::token::TogaLamp),
                                .callback = {.reading = lampCallback}, .switchType = 0, .imageCount = 1});
ElementHeader* lampOnly[] = {&lamp.header, nullptr};

StaticImageElement background = frame::staticImage({.resource = 167, .position = {0, 0}, .flags = 0x11});
ElementHeader* root = &background.header;

MouseArea mouse[] = {
    frame::mouseParent({0, 0, 26, 26}, {.helpId = 42052}),
    frame::mouseChild({0, 0, 26, 26},
                      {.cursor = CursorHand, .mask = MouseLeftSingle, .keyEvent = frame::TakeoffGoAroundKey}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

extern GaugeHeader toga;
using Forward = frame::OlderHeaderRoutines<&root, &toga, mouse>;

// Links the lamp under the background before installing, so the tree is whole however
// often the gauge is placed.
std::int32_t install(std::uint32_t arg) noexcept {
    background.header.next = lampOnly;
    lamp.header.next = nullptr;
    return Forward::install(arg);
}

GaugeHeader toga = frame::gaugeHeader({
    .version = OlderHeaderVersion,
    .name = "747Toga",
    .root = &root,
    .designWidthMm = 26,
    .routines = {&Forward::query, &install, &Forward::initialize, &Forward::update, &Forward::generate,
                 &Forward::draw, &Forward::kill},
});

}  // namespace

SOLVANE_MODULE_EXPORTS(0, &toga);
