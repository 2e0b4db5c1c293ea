// Module-side glue of the cockpit family: the frame's module side (exports, the host through
// the module's ImportTable, the gauge callback cycle), and builders for the records the
// family declares, with the family's defaults (image flags 0x83, the empty failure list,
// left-click areas with the hand cursor). Include it only from module sources.
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"
#include "frame/gauge_cycle.h"
#include "frame/gauge_frame.h"
#include "frame/module_host.h"

namespace cockpit {

// ----- elements ------------------------------------------------------------------------------------
// Every element of the family carries the empty failure list; images default to flags 0x83.
constexpr std::uint32_t FamilyImageFlags = 0x83;
constexpr std::uint32_t LitBackgroundFlags = 0x4083;

struct Picture {
    std::int32_t resource = NoResource;
    PixelPoint position{0, 0};
    std::uint32_t flags = FamilyImageFlags;
    ElementHeader** next = nullptr;
    PixelPoint offset{0, 0};  // a needle's centre
};

constexpr frame::Head head(const Picture& p) {
    return {.resource = p.resource, .position = p.position, .flags = p.flags, .failures = frame::Failures::none,
            .next = p.next, .offset = p.offset};
}

constexpr StaticImageElement staticImage(const Picture& p) { return frame::staticImage(head(p)); }

// The family's sprites, sliders and moving images have no token sources of their own
// unless given; each movement is a callback and a scale (or range).
struct SpriteDeclaration {
    PixelPoint textureCentre{0, 0};
    std::int32_t maskResource = NoResource;
    ValueCallback x{nullptr}, y{nullptr}, rotation{nullptr};
    double xScale = 0, yScale = 0, rotationScale = 0;
    float textureScaleX = 1.0f, textureScaleY = 1.0f;
};

constexpr SpriteElement sprite(const Picture& p, const SpriteDeclaration& d) {
    return frame::sprite(head(p), {.x = {frame::tokenSource(0), d.x, d.xScale},
                                   .y = {frame::tokenSource(0), d.y, d.yScale},
                                   .rotation = {frame::tokenSource(0), d.rotation, d.rotationScale},
                                   .textureCentre = d.textureCentre,
                                   .textureScaleX = d.textureScaleX,
                                   .textureScaleY = d.textureScaleY,
                                   .maskResource = d.maskResource});
}

struct SliderDeclaration {
    ValueCallback x{nullptr}, y{nullptr};
    double xScale = 0, yScale = 0;
};

constexpr SliderElement slider(const Picture& p, const SliderDeclaration& d) {
    return frame::slider(head(p), {frame::tokenSource(0), d.x, d.xScale}, {frame::tokenSource(0), d.y, d.yScale});
}

struct MovingDeclaration {
    std::int32_t maskResource = NoResource;
    TokenVar xSource = frame::tokenSource(0), ySource = frame::tokenSource(0);
    ValueCallback x{nullptr}, y{nullptr};
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

constexpr MovingImageElement movingImage(const Picture& p, const MovingDeclaration& d) {
    return frame::movingImage(head(p), {d.xSource, d.x, d.xMin, d.xMax}, {d.ySource, d.y, d.yMin, d.yMax},
                              d.maskResource);
}

constexpr NeedleElement needle(const Picture& p, ValueCallback callback, NeedlePoint* table, std::int32_t count) {
    return frame::needle(head(p), {.callback = callback, .table = table, .tableCount = count});
}

constexpr IconElement icon(const Picture& p, ValueCallback callback, std::int32_t imageCount,
                           TokenVar source = frame::tokenSource(0)) {
    return frame::icon(head(p), {.source = source, .callback = callback, .switchType = 3, .imageCount = imageCount});
}

// ----- mouse lists ---------------------------------------------------------------------------------
// A list opens with a parent over the whole gauge (no cursor, no help) and closes with the
// parent's end and the end of the list; between them the tooltip and the click areas.
constexpr MouseArea mouseParent() { return frame::wholeGaugeParent(); }

// A left-click area with the hand cursor (or the given one) and a mouse callback.
constexpr MouseArea clickArea(frame::Box box, MouseCallback callback, std::int32_t cursor = CursorHand) {
    return frame::mouseChild(box, {.cursor = cursor, .mask = MouseLeftSingle, .callback = callback});
}

// ----- element callbacks that pass the element's own readings through -------------------------
template <class Element>
double ownX(ElementHeader* e) noexcept {
    return frame::readingValue(reinterpret_cast<Element*>(e)->x.source);
}
template <class Element>
double ownY(ElementHeader* e) noexcept {
    return frame::readingValue(reinterpret_cast<Element*>(e)->y.source);
}

// The same, drawn lit while the panel lights read exactly 1 (`Lights` gives the reading).
template <class Element, double (*Lights)() noexcept>
double litOwnX(ElementHeader* e) noexcept {
    applyPanelLighting(*e, Lights());
    return ownX<Element>(e);
}
template <class Element, double (*Lights)() noexcept>
double litOwnY(ElementHeader* e) noexcept {
    applyPanelLighting(*e, Lights());
    return ownY<Element>(e);
}

}  // namespace cockpit
