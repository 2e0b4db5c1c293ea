// A test gauge with the current header that reports, through key events, every service
// code it receives, its parameter string and its clicks, so that tests can hold the host's
// calling order against what gauges rely on. Not shipped.
//
//   0x30000 + code   every service code, value = the extra data word
//   0x30100          at PreInstall: length of the parameter string, or 0xFFFFFFFF for none
//   0x30200          left click on the left half, value = x * 1000 + y relative to the half
//   0x30300          right click on the right half (fired by the host from the mouse table)
#include <cstdio>
#include <cstring>

#include "frame/gauge_frame.h"

namespace {

std::int32_t updates = 0;  // published as "probe.count"
char text[16];

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t extra) noexcept {
    frame::triggerKeyEvent(0x30000u + static_cast<std::uint32_t>(service), extra);
    if (service == PreInstall) {
        frame::triggerKeyEvent(0x30100u, gauge->parameters ? static_cast<std::uint32_t>(std::strlen(gauge->parameters))
                                                           : 0xFFFFFFFFu);
        frame::registerVarByName(&updates, "probe.count");
    }
    if (service == PreUpdate) ++updates;
    if (service == PreKill) frame::unregisterVarByName("probe.count");
}

double iconCallback(ElementHeader* e) noexcept {
    auto* icon = reinterpret_cast<IconElement*>(e);
    return frame::readingValue(icon->source);
}

double textCallback(StringElementRecord* s) noexcept {
    std::snprintf(s->text, 16, "N=%d", updates);
    return updates;
}

std::int32_t leftClick(PixelPoint* rel, std::uint32_t) noexcept {
    frame::triggerKeyEvent(0x30200u, static_cast<std::uint32_t>(rel->x * 1000 + rel->y));
    return 0;
}

IconElement lamp = frame::icon({.resource = 2, .position = {5, 5}, .flags = ImageTransparent},
                               {.source = frame::tokenSource(103), .callback = {.element = iconCallback}, .imageCount = 2});
StringElementRecord label = frame::stringElement(
    {.position = {20, 0}},
    {.callback = textCallback, .box = {20, 20}, .fontName = "DejaVu Sans", .textColour = 0xFFFFFF, .text = text,
     .maxChars = 15});
ElementHeader* children[] = {&lamp.header, &label.header, nullptr};
StaticImageElement background = frame::staticImage({.resource = 1, .next = children});
ElementHeader* root = &background.header;

MouseArea mouse[] = {
    frame::mouseParent({0, 0, 40, 20}),
    frame::mouseTooltip("Probe"),
    frame::mouseChild({0, 0, 20, 20}, {.cursor = CursorHand, .mask = MouseLeftSingle, .callback = leftClick}),
    frame::mouseChild({20, 0, 20, 20}, {.cursor = CursorHand, .mask = MouseRightSingle, .keyEvent = 0x30300u}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

GaugeHeader probe = frame::gaugeHeader({.name = "Probe", .root = &root, .designWidthMm = 40, .mouse = mouse,
                                        .callback = callback});

// "Nested Probe": areas that are parents inside one gauge-wide parent, each with its tooltip
// and a child of its own size, over the top half of the gauge; the second sits at (20, 0).
std::int32_t nestedClick(PixelPoint* rel, std::uint32_t) noexcept {
    frame::triggerKeyEvent(0x30400u, static_cast<std::uint32_t>(rel->x * 1000 + rel->y));
    return 0;
}

MouseArea nestedMouse[] = {
    frame::mouseParent({0, 0, 0, 0}),
    frame::mouseTooltip("Whole"),
    frame::mouseParent({0, 0, 20, 10}),
    frame::mouseTooltip("Left half"),
    frame::mouseChild({0, 0, 20, 10}, {.cursor = CursorHand, .mask = MouseLeftSingle, .keyEvent = 0x30500u}),
    frame::mouseEndParent(),
    frame::mouseParent({20, 0, 20, 10}),
    frame::mouseTooltip("Right half"),
    frame::mouseChild({0, 0, 20, 10}, {.cursor = CursorDownArrow, .mask = MouseLeftSingle, .callback = nestedClick}),
    frame::mouseEndParent(),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

StaticImageElement nestedBackground = frame::staticImage({.resource = 1});
ElementHeader* nestedRoot = &nestedBackground.header;
GaugeHeader nested = frame::gaugeHeader({.name = "Nested Probe", .root = &nestedRoot, .designWidthMm = 40,
                                         .mouse = nestedMouse});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &probe, &nested);
