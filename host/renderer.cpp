// Drawing a gauge's element tree from the module's own bitmaps. Element positions are in
// the gauge's own pixels; pre-order from the root is the drawing order (an element, then
// what hangs below it). At night the panel is dimmed and elements with the lighting flag
// stay lit. How each kind is drawn is in host/elements/.
//
// The window's standing picture is repainted only where something changed: for every
// element the host keeps the box it last covered and a digest of what decides its pixels
// (measurePlacement), so a frame in which nothing moved costs a walk over the elements.
#include "host/renderer.h"

#include <cmath>

#include "host/elements/element_kind.h"

namespace host {
namespace {

// Whether an element has something to show now. The hidden flag leaves out the element
// itself; the elements below it keep their own flags.
bool shown(const ElementState& s, const ElementKindRules& rules) {
    if (s.element->imageFlags & ImageHidden) return false;
    return rules.shows ? rules.shows(s) : s.bitmap != nullptr;
}

// What every element's pixels depend on, then what its kind adds.
std::uint64_t lookDigest(const ElementState& s, const ElementKindRules& rules, bool night) {
    LookDigest d;
    const ElementHeader* e = s.element;
    d.add(e->kind);
    std::int32_t px = e->position.x, py = e->position.y, ox = e->offset.x, oy = e->offset.y;
    d.add(px), d.add(py), d.add(ox), d.add(oy);
    std::uint32_t flags = e->imageFlags & (ImageTransparent | ImageLit);
    d.add(flags);
    d.add(night);
    d.add(s.version);
    d.add(s.bitmap);
    if (rules.digest) rules.digest(s, d);
    return d.h;
}

// An element's box in window pixels, with a margin for smoothing at the edges.
PixelBox windowBox(const Placement& p, const ElementBounds& b) {
    constexpr int Margin = 2;
    if (!b.any) return {};
    return {static_cast<int>(std::floor(p.x + b.x0 * p.scaleX)) - Margin,
            static_cast<int>(std::floor(p.y + b.y0 * p.scaleY)) - Margin,
            static_cast<int>(std::ceil(p.x + b.x1 * p.scaleX)) + Margin,
            static_cast<int>(std::ceil(p.y + b.y1 * p.scaleY)) + Margin};
}

}  // namespace

void measurePlacement(Placement& p, bool night, bool reset, std::vector<PixelBox>& damage) {
    for (auto& s : p.elements) {
        const ElementKindRules& rules = kindRules(s.element->kind);
        PixelBox box;
        std::uint64_t digest = 0;
        if (shown(s, rules)) {
            ElementBounds b;
            if (rules.bounds) rules.bounds(s, b);
            box = windowBox(p, b);
            digest = lookDigest(s, rules, night);
        }
        PaintedElement& painted = s.painted;
        if (reset || digest != painted.digest || box != painted.box) {
            if (!painted.box.empty()) damage.push_back(painted.box);
            if (!box.empty()) damage.push_back(box);
            painted.box = box;
            painted.digest = digest;
        }
    }
}

void drawPlacement(cairo_t* cr, Placement& p, bool night, const PixelBox* clip) {
    // A gauge paints only inside its own rectangle, as each gauge on the panel is a surface
    // of its own: a sprite larger than its gauge (the attitude indicator's pitch card) ends
    // at the gauge's edge.
    cairo_save(cr);
    if (p.scaleX > 0 && p.scaleY > 0) {
        cairo_rectangle(cr, 0, 0, p.width / p.scaleX, p.height / p.scaleY);
        cairo_clip(cr);
    }
    for (auto& s : p.elements) {
        const ElementKindRules& rules = kindRules(s.element->kind);
        if (!shown(s, rules) || !rules.draw) continue;
        if (clip && !s.painted.box.meets(*clip)) continue;
        rules.draw(cr, s, night && !(s.element->imageFlags & ImageLit));
    }
    cairo_restore(cr);
}

}  // namespace host
