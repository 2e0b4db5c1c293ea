// The outline overlay: every mouse area of the drawn windows' gauges that is not covered by
// a window above, as a frame (yellow where it answers a click), with its tooltip where the
// label has room; the areas come from walking each gauge's
// mouse list (see outline.h).
//
// Reads the gauges' mouse lists; draws into the screen picture.
#include "host/window/outline.h"

#include <algorithm>
#include <cmath>

#include "host/window/session.h"

namespace host {
namespace {

// Longer lists, and parents nested deeper, are taken for lists that run away.
constexpr int MaxEntries = 4096, MaxNesting = 16;

}  // namespace

std::vector<OutlinedArea> mouseAreasOf(const Placement& p) {
    std::vector<OutlinedArea> out;
    if (!p.mouse || !p.mouseActive) return out;
    // The whole gauge in design pixels.
    OutlinedArea gauge{0, 0, static_cast<int>(p.width / p.scaleX), static_cast<int>(p.height / p.scaleY)};
    if (p.mouseSize.width > 0 && p.mouseSize.height > 0) gauge.width = p.mouseSize.width, gauge.height = p.mouseSize.height;
    std::vector<OutlinedArea> parents{gauge};
    for (int i = 0; i < MaxEntries; ++i) {
        const MouseArea& a = p.mouse[i];
        if (a.kind == MouseEnd) break;
        if (a.kind == MouseEndParent) {
            if (parents.size() > 1) parents.pop_back();
            continue;
        }
        if (a.kind == MouseTooltip) {
            if (!out.empty() && !out.back().tooltip) out.back().tooltip = a.action.tooltip;
            continue;
        }
        const OutlinedArea& enclosing = parents.back();
        OutlinedArea box{enclosing.x + a.x, enclosing.y + a.y, a.width, a.height};
        if (a.kind == MouseParent && a.width == 0 && a.height == 0) box = enclosing;
        box.tooltip = nullptr;
        box.clickable = a.eventMask != 0 && (a.action.callback || a.keyEvent);
        out.push_back(box);
        if (a.kind == MouseParent && parents.size() < MaxNesting) parents.push_back(box);
    }
    return out;
}

}  // namespace host

namespace host::window {

namespace {

// What of a window the windows above it leave to be seen, and so to be clicked.
cairo_region_t* uncovered(const Session& s, std::size_t at) {
    const ScreenPlace* w = placeOf(s, s.order[at]);
    cairo_rectangle_int_t r{w->x, w->y, w->width, w->height};
    cairo_region_t* region = cairo_region_create_rectangle(&r);
    for (std::size_t k = at + 1; k < s.order.size(); ++k) {
        const ScreenPlace* above = placeOf(s, s.order[k]);
        if (!above || !drawn(s, s.order[k])) continue;
        cairo_rectangle_int_t a{above->x, above->y, above->width, above->height};
        cairo_region_subtract_rectangle(region, &a);
    }
    return region;
}

}  // namespace

// Only what can be clicked is outlined: areas that windows above cover are left out, and a
// label that would fall on one already drawn, or out of sight, is left out too.
void drawOutline(Session& s, cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, s.panelWidth(), s.panelHeight());
    cairo_clip(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_line_width(cr, 1);
    std::vector<PixelBox> labels;
    for (std::size_t at = 0; at < s.order.size(); ++at) {
        std::uint32_t id = s.order[at];
        const ScreenPlace* w = placeOf(s, id);
        if (!w || !drawn(s, id)) continue;
        cairo_region_t* seen = uncovered(s, at);
        cairo_save(cr);
        for (int k = 0, n = cairo_region_num_rectangles(seen); k < n; ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(seen, k, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        for (const auto& pl : s.host.placements()) {
            if (pl->window != id || !pl->installed) continue;
            for (const OutlinedArea& a : mouseAreasOf(*pl)) {
                double x0 = w->x + pl->x + a.x * pl->scaleX, y0 = w->y + pl->y + a.y * pl->scaleY;
                double ww = a.width * pl->scaleX, hh = a.height * pl->scaleY;
                setRgb(cr, a.clickable ? 0xFFD020 : 0x60A0FF);
                cairo_rectangle(cr, std::floor(x0) + 0.5, std::floor(y0) + 0.5, std::max(1.0, ww - 1), std::max(1.0, hh - 1));
                cairo_stroke(cr);
                if (!a.tooltip) continue;
                cairo_text_extents_t te;
                cairo_text_extents(cr, a.tooltip, &te);
                PixelBox label{static_cast<int>(x0) + 1, static_cast<int>(y0) + 1,
                               static_cast<int>(x0 + te.x_advance) + 6, static_cast<int>(y0) + 14};
                if (!cairo_region_contains_point(seen, label.x0, label.y0) ||
                    std::any_of(labels.begin(), labels.end(), [&](const PixelBox& b) { return b.meets(label); }))
                    continue;
                labels.push_back(label);
                setRgb(cr, 0x000000, 0.7);
                cairo_rectangle(cr, x0 + 1, y0 + 1, te.x_advance + 4, 13);
                cairo_fill(cr);
                setRgb(cr, 0xFFF0A0);
                cairo_move_to(cr, x0 + 3, y0 + 11);
                cairo_show_text(cr, a.tooltip);
            }
        }
        cairo_restore(cr);
        cairo_region_destroy(seen);
    }
    cairo_restore(cr);
    overlay(s, {0, 0, s.panelWidth(), s.panelHeight()});
}

}  // namespace host::window
