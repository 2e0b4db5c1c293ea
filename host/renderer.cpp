// Drawing a gauge's element tree from the module's own bitmaps. Element positions are in
// the gauge's own pixels; pre-order from the root is the drawing order (an element, then
// what hangs below it). At night the panel is dimmed and elements with the lighting flag
// stay lit. How each kind is drawn is in host/elements/.
//
// The window's standing picture is repainted only where something changed: for every
// element the host keeps the boxes it last covered and a digest of what decides its pixels
// (measurePlacement), so a frame in which nothing moved costs a walk over the elements and a
// turned needle repaints the bands of its picture before and after the turn; one that turned
// on its own is put back and painted again over the pixels it kept of what lay under it.
#include "host/renderer.h"

#include <algorithm>
#include <cmath>

#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"
#include "host/elements/turned_picture.h"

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

// An element's box in window pixels, with a margin for smoothing at the edges (the pixels
// a smoothed edge reaches beyond the box), wider for the whole element's box than for the
// boxes its pieces lie in, which already reach half a picture pixel beyond their pixels.
constexpr int ElementMargin = 2, CoverMargin = 1;
PixelBox windowBox(const Placement& p, const ElementBounds& b, int margin = ElementMargin) {
    if (!b.any) return {};
    return {static_cast<int>(std::floor(p.x + b.x0 * p.scaleX)) - margin,
            static_cast<int>(std::floor(p.y + b.y0 * p.scaleY)) - margin,
            static_cast<int>(std::ceil(p.x + b.x1 * p.scaleX)) + margin,
            static_cast<int>(std::ceil(p.y + b.y1 * p.scaleY)) + margin};
}

// Whether any box an element's pixels lie in meets the region being repainted.
bool meets(const PaintedElement& painted, const cairo_region_t* region) {
    for (int i = 0; i < painted.coverCount; ++i) {
        const PixelBox& b = painted.cover[static_cast<std::size_t>(i)];
        cairo_rectangle_int_t r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        if (cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT) return true;
    }
    return false;
}

// The window pixels an element painted straight into the picture is painted in: its gauge's
// rectangle, and when only a region is repainted, within that and within the element's own
// boxes when it is in pieces (a turned needle, whose pixels all lie in those). A full
// redraw paints it whole, so that a piece missing from its boxes shows as a difference
// between the two.
RegionRef pixelArea(const Placement& p, const ElementState& s, const cairo_region_t* clip) {
    cairo_rectangle_int_t gauge{p.x, p.y, p.width, p.height};
    RegionRef area(cairo_region_create_rectangle(&gauge));
    if (!clip) return area;
    cairo_region_intersect(area.get(), clip);
    if (s.painted.coverCount >= 2) {
        RegionRef pieces = regionOf(std::span(s.painted.cover.data(), static_cast<std::size_t>(s.painted.coverCount)));
        cairo_region_intersect(area.get(), pieces.get());
    }
    return area;
}

// Whether all of an element lies in the region repainted (or everything is): each box its
// pixels lie in, as far as its gauge and the picture reach.
bool paintedWhole(const PixelPaint& to, const PaintedElement& painted, const cairo_region_t* clip) {
    if (!clip) return true;
    const int width = cairo_image_surface_get_width(to.target), height = cairo_image_surface_get_height(to.target);
    for (int i = 0; i < painted.coverCount; ++i) {
        const PixelBox& b = painted.cover[static_cast<std::size_t>(i)];
        const int x0 = std::max({b.x0, to.within.x0, 0}), y0 = std::max({b.y0, to.within.y0, 0});
        const int x1 = std::min({b.x1, to.within.x1, width}), y1 = std::min({b.y1, to.within.y1, height});
        if (x1 <= x0 || y1 <= y0) continue;
        cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
        if (cairo_region_contains_rectangle(clip, &r) != CAIRO_REGION_OVERLAP_IN) return false;
    }
    return true;
}

}  // namespace

RegionRef regionOf(std::span<const PixelBox> boxes, const PixelBox* within) {
    // All at once: the region is built by one sort and sweep, not box by box.
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(boxes.size());
    for (PixelBox b : boxes) {
        if (within) {
            b.x0 = std::max(b.x0, within->x0), b.y0 = std::max(b.y0, within->y0);
            b.x1 = std::min(b.x1, within->x1), b.y1 = std::min(b.y1, within->y1);
        }
        if (!b.empty()) rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    }
    return RegionRef(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
}

void measurePlacement(Placement& p, bool night, bool reset, std::vector<PixelBox>& damage,
                      std::vector<MovedAlone>* alone) {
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
        if (!reset && digest == painted.digest && box == painted.box) continue;
        // What it covered, and what it covers now; or, repainted on its own, what it covered.
        MovedAlone* moved = nullptr;
        if (alone && !reset && s.under.valid && rules.drawPixels && !box.empty() && painted.coverCount > 0) {
            moved = &alone->emplace_back();
            moved->placement = &p;
            moved->element = &s;
            moved->wasBox = painted.box;
            moved->was = painted.cover;
            moved->wasCount = painted.coverCount;
        } else {
            s.under.valid = false;  // what lies under it is repainted with it
            for (int i = 0; i < painted.coverCount; ++i) damage.push_back(painted.cover[static_cast<std::size_t>(i)]);
        }
        painted.box = box;
        painted.digest = digest;
        painted.coverCount = 0;
        if (box.empty()) continue;
        ElementCover c;
        if (rules.cover) rules.cover(s, c);
        if (c.count == 0) {
            painted.cover[0] = box;
            painted.coverCount = 1;
        } else {
            for (int i = 0; i < c.count; ++i) {
                PixelBox part = windowBox(p, c.boxes[static_cast<std::size_t>(i)], CoverMargin);
                if (!part.empty()) painted.cover[static_cast<std::size_t>(painted.coverCount++)] = part;
            }
        }
        if (!moved)
            for (int i = 0; i < painted.coverCount; ++i) damage.push_back(painted.cover[static_cast<std::size_t>(i)]);
    }
}

namespace {

std::span<const PixelBox> coverOf(const PaintedElement& painted) {
    return {painted.cover.data(), static_cast<std::size_t>(painted.coverCount)};
}
std::span<const PixelBox> wasOf(const MovedAlone& m) { return {m.was.data(), static_cast<std::size_t>(m.wasCount)}; }

bool meetsAny(std::span<const PixelBox> a, std::span<const PixelBox> b) {
    for (const PixelBox& x : a)
        for (const PixelBox& y : b)
            if (x.meets(y)) return true;
    return false;
}

// Whether an element that moved alone is touched by `boxes`: its boxes before or after meet one.
bool touched(const MovedAlone& m, const PixelBox& bound, std::span<const PixelBox> boxes) {
    for (const PixelBox& d : boxes)
        if (d.meets(bound) && (meetsAny(wasOf(m), std::span(&d, 1)) || meetsAny(coverOf(m.element->painted), std::span(&d, 1))))
            return true;
    return false;
}

bool isAlone(std::span<const MovedAlone> alone, const ElementState* s) {
    return std::any_of(alone.begin(), alone.end(), [&](const MovedAlone& m) { return m.element == s; });
}

// Whether an element drawn after the one that moved alone (and not moved alone itself) has
// pixels in its boxes, before or after.
bool drawnOver(const MovedAlone& m, const PixelBox& bound, std::span<Placement* const> placements,
               std::span<const MovedAlone> alone) {
    const PixelBox gauge{m.placement->x, m.placement->y, m.placement->x + m.placement->width,
                         m.placement->y + m.placement->height};
    const std::span<const PixelBox> was = wasOf(m), now = coverOf(m.element->painted);
    auto over = [&](const ElementState& s) {
        const PaintedElement& e = s.painted;
        if (e.coverCount == 0 || !e.box.meets(bound) || isAlone(alone, &s)) return false;
        return meetsAny(coverOf(e), was) || meetsAny(coverOf(e), now);
    };
    bool after = false;
    for (Placement* p : placements) {
        if (!p->installed) continue;
        if (p != m.placement) {
            // A gauge paints only inside its own rectangle.
            if (after && PixelBox{p->x, p->y, p->x + p->width, p->y + p->height}.meets(gauge))
                for (const ElementState& s : p->elements)
                    if (over(s)) return true;
            continue;
        }
        after = true;
        for (auto s = p->elements.begin() + (m.element - p->elements.data()) + 1; s != p->elements.end(); ++s)
            if (over(*s)) return true;
    }
    return false;
}

}  // namespace

bool settleMovedAlone(cairo_surface_t* target, std::span<Placement* const> placements, std::vector<MovedAlone>& alone,
                      std::vector<PixelBox>& damage, std::span<const PixelBox> pending) {
    bool moved = false;
    for (std::size_t i = 0; i < alone.size();) {
        const MovedAlone& m = alone[i];
        const PixelBox bound = m.wasBox.around(m.element->painted.box);
        if (restorable(target, m.element->under) && !touched(m, bound, damage) && !touched(m, bound, pending) &&
            !drawnOver(m, bound, placements, alone)) {
            ++i;
            continue;
        }
        m.element->under.valid = false;
        damage.insert(damage.end(), m.was.begin(), m.was.begin() + m.wasCount);
        const std::span<const PixelBox> now = coverOf(m.element->painted);
        damage.insert(damage.end(), now.begin(), now.end());
        alone.erase(alone.begin() + static_cast<std::ptrdiff_t>(i));
        moved = true;
    }
    return moved;
}

void repaintMovedAlone(cairo_surface_t* target, std::span<const MovedAlone> alone, bool night,
                       std::vector<PixelBox>& damage) {
    for (auto m = alone.rbegin(); m != alone.rend(); ++m) restoreUnder(target, m->element->under);
    for (const MovedAlone& m : alone) {
        const Placement& p = *m.placement;
        ElementState& s = *m.element;
        PictureScale scale(p.scaleX, p.scaleY);
        const PixelPaint to{.target = target, .gauge = Affine{p.scaleX, 0, 0, p.scaleY, static_cast<double>(p.x),
                                                              static_cast<double>(p.y)},
                            .within = {p.x, p.y, p.x + p.width, p.y + p.height}, .keep = &s.under};
        const bool dim = night && !(s.element->imageFlags & ImageLit);
        if (!kindRules(s.element->kind).drawPixels(to, s, dim)) {
            s.under.valid = false;
            const std::span<const PixelBox> now = coverOf(s.painted);
            damage.insert(damage.end(), now.begin(), now.end());
        }
    }
}

void drawPlacement(cairo_t* cr, Placement& p, bool night, const cairo_region_t* clip) {
    // A gauge paints only inside its own rectangle, as each gauge on the panel is a surface
    // of its own: a sprite larger than its gauge (the attitude indicator's pitch card) ends
    // at the gauge's edge.
    cairo_save(cr);
    // Set in window pixels, where it is whole pixels: a clip in the gauge's scaled space
    // would fall between pixels and cost a mask for every element drawn.
    cairo_matrix_t gauge;
    cairo_get_matrix(cr, &gauge);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_clip(cr);
    cairo_set_matrix(cr, &gauge);
    const PixelPaint pixels{.target = cairo_get_target(cr), .gauge = {gauge.xx, gauge.yx, gauge.xy, gauge.yy, gauge.x0, gauge.y0},
                            .within = {p.x, p.y, p.x + p.width, p.y + p.height}};
    for (auto& s : p.elements) {
        const ElementKindRules& rules = kindRules(s.element->kind);
        if (!shown(s, rules) || !rules.draw) continue;
        if (clip && !meets(s.painted, clip)) continue;
        const bool dim = night && !(s.element->imageFlags & ImageLit);
        if (rules.drawPixels) {
            RegionRef area = pixelArea(p, s, clip);
            PixelPaint to = pixels;
            to.area = area.get();
            // Painted whole, it keeps what lies under it, for repainting it on its own.
            to.keep = paintedWhole(pixels, s.painted, clip) ? &s.under : nullptr;
            s.under.valid = false;
            if (rules.drawPixels(to, s, dim)) continue;
            s.under.valid = false;
        }
        rules.draw(cr, s, dim);
    }
    cairo_restore(cr);
}

}  // namespace host
