// Drawing a gauge's element tree from the module's own bitmaps: static images and icons
// (colour-keyed where the element asks), needles turned about their centre, strings in
// their box. The finer kinds (masks, sprites) draw their main picture at their place.
#include <cmath>
#include <numbers>

#include "host/host.h"

namespace host {
namespace {

constexpr double Degrees = std::numbers::pi / 180.0;

cairo_surface_t* pictureFor(const ElementHeader* e, const Bitmap* b) {
    if (!b) return nullptr;
    return (e->imageFlags & ImageTransparent) ? b->keyed : b->rgb;
}

void paintAt(cairo_t* cr, cairo_surface_t* s, double x, double y) {
    if (!s) return;
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
}

void drawString(cairo_t* cr, const StringElementRecord& str, const ElementState& s, double x, double y) {
    double w = str.box.width, h = str.box.height;
    auto rgb = [&](std::uint32_t c) {
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    if (!(str.header.imageFlags & ImageTransparent)) {
        rgb(str.backgroundColour);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    if (s.text.empty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_select_font_face(cr, str.fontName ? str.fontName : "Sans", CAIRO_FONT_SLANT_NORMAL,
                           str.fontWeight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, h * 0.8);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.text.c_str(), &ext);
    double tx = x + (w - ext.x_advance) / 2;
    if (str.drawFlags & 0x2) tx = x + w - ext.x_advance;  // right
    else if (!(str.drawFlags & 0x1)) tx = x;               // left
    rgb(str.textColour);
    cairo_move_to(cr, tx, y + h / 2 - (ext.y_bearing + ext.height / 2));
    cairo_show_text(cr, s.text.c_str());
    cairo_restore(cr);
}

void drawElement(cairo_t* cr, Placement& p, int index, double ox, double oy, bool night) {
    ElementState& s = p.elements[static_cast<std::size_t>(index)];
    const ElementHeader* e = s.element;
    if (e->imageFlags & ImageHidden) return;  // the element and everything below it
    double x = ox + e->position.x, y = oy + e->position.y;
    switch (e->kind) {
    case StaticImage:
        if (s.own) {
            if (e->imageFlags & ImageTransparent) {
                if (s.ownKeyed) cairo_surface_destroy(s.ownKeyed);
                s.ownKeyed = keyedCopy(s.own);
                paintAt(cr, s.ownKeyed, x - e->offset.x, y - e->offset.y);
            } else {
                paintAt(cr, s.own, x - e->offset.x, y - e->offset.y);
            }
        }
        break;
    case Icon:
        if (s.picture >= 0 && s.picture < static_cast<int>(s.pictures.size()))
            paintAt(cr, pictureFor(e, s.pictures[static_cast<std::size_t>(s.picture)]), x - e->offset.x,
                    y - e->offset.y);
        break;
    case Needle:
        if (cairo_surface_t* pic = pictureFor(e, s.bitmap)) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, s.angle * Degrees);
            paintAt(cr, pic, -e->offset.x, -e->offset.y);
            cairo_restore(cr);
        }
        break;
    case StringElement:
        drawString(cr, *reinterpret_cast<const StringElementRecord*>(e), s, x, y);
        break;
    case Slider: {
        auto* sl = reinterpret_cast<const SliderElement*>(e);
        paintAt(cr, pictureFor(e, s.bitmap), x - e->offset.x + s.value * sl->x.scale,
                y - e->offset.y + s.angle * sl->y.scale);
        break;
    }
    default:
        paintAt(cr, pictureFor(e, s.bitmap), x - e->offset.x, y - e->offset.y);
        break;
    }
    // At night the panel is dimmed; elements that follow the panel lights are drawn lit.
    if (night && index == 0) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, 0, 0, 0.05, (e->imageFlags & ImageLit) ? 0.0 : 0.55);
        if (s.bitmap) {
            cairo_rectangle(cr, x, y, s.bitmap->width, s.bitmap->height);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    for (int child : s.children) drawElement(cr, p, child, x, y, night);
}

}  // namespace

void drawPlacement(cairo_t* cr, Placement& p, bool night) {
    if (!p.elements.empty()) drawElement(cr, p, 0, 0, 0, night);
}

void prepareNeedleTable(NeedleElement& n) {
    if (!n.table || n.tableCount <= 0) return;
    double previous = 0;
    for (int i = 0; i < n.tableCount; ++i) {
        NeedlePoint& pt = n.table[i];
        double d = std::atan2(pt.point.y - n.header.position.y, pt.point.x - n.header.position.x) / Degrees;
        if (i > 0) {
            // Keep the scale continuous across the +-180 degree seam.
            while (d - previous > 180) d -= 360;
            while (d - previous <= -180) d += 360;
        }
        pt.degrees = d;
        previous = d;
    }
}

double needleAngle(const NeedleElement& n, double value) {
    if (!std::isfinite(value)) value = 0;
    if (!n.table || n.tableCount <= 0) return value;
    const NeedlePoint* t = n.table;
    if (n.tableCount == 1) return t[0].degrees;
    for (int i = 0; i + 1 < n.tableCount; ++i) {
        double a = t[i].value, b = t[i + 1].value;
        if ((value >= a && value <= b) || (value <= a && value >= b)) {
            double f = b == a ? 0 : (value - a) / (b - a);
            return t[i].degrees + f * (t[i + 1].degrees - t[i].degrees);
        }
    }
    // Beyond the table: the nearer end.
    const NeedlePoint& first = t[0];
    const NeedlePoint& last = t[n.tableCount - 1];
    return std::abs(value - first.value) <= std::abs(value - last.value) ? first.degrees : last.degrees;
}

}  // namespace host
