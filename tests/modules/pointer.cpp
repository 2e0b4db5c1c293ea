// Test gauge "Pointer" (not shipped): mouse areas for the host's pointer handling. Each
// callback fires a key event whose value is the event bits it received.
//
//   (0, 0) 50 x 50    cursor 1, left click that repeats while held      fires 0x31000
//   (50, 0) 50 x 50   cursor 2, left click, tooltip "Down"               fires 0x31001
//   (0, 50) 100 x 50  cursor 5, left drag and release, right click       fires 0x31002
//   the parent covers the gauge and has the tooltip "Pointer"
#include "frame/gauge_frame.h"

namespace {

template <std::uint32_t Event>
std::int32_t report(PixelPoint*, std::uint32_t bits) noexcept {
    frame::triggerKeyEvent(Event, bits);
    return 0;
}

StaticImageElement background = frame::staticImage({.resource = 1});
ElementHeader* root = &background.header;

MouseArea mouse[] = {
    frame::mouseParent({0, 0, 0, 0}),
    frame::mouseTooltip("Pointer"),
    frame::mouseChild({0, 0, 50, 50}, {.cursor = 1, .mask = MouseLeftSingle | MouseRepeat, .callback = report<0x31000>}),
    frame::mouseChild({50, 0, 50, 50}, {.cursor = 2, .mask = MouseLeftSingle, .callback = report<0x31001>}),
    frame::mouseTooltip("Down"),
    frame::mouseChild({0, 50, 100, 50}, {.cursor = 5, .mask = MouseLeftDrag | MouseLeftRelease | MouseRightSingle,
                                         .callback = report<0x31002>}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

GaugeHeader gauge = frame::gaugeHeader({.name = "Pointer", .root = &root, .mouse = mouse});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
