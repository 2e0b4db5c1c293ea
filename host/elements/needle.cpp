// Needles: the picture points along +x at 0 degrees and turns clockwise about its offset
// (the needle's centre), which sits at the element's position. With a table, a value shows
// the angle of the table point seen from that position, linear in value between points and
// the nearer end beyond them; without one the value is the angle in degrees. The draw step
// turns the needle toward that angle, at most its rate limit a frame.
//
// Writes the table's degrees at install; reads the needle's token source or value callback
// every frame.
#include "host/elements/needle.h"

#include <algorithm>
#include <cmath>

#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"
#if SOLVANE_HOST_DRAWING
#include "host/elements/turned_picture.h"
#endif

namespace host {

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

namespace {

NeedleElement& needle(const ElementState& s) { return *reinterpret_cast<NeedleElement*>(s.element); }

void install(const ElementInstall& in, ElementState& s) {
    loadElementBitmap(in, s);
    prepareNeedleTable(needle(s));
}

void update(const ElementUpdate& up, ElementState& s) {
    NeedleElement& n = needle(s);
    s.value = readSource(up, s.element, n.source, n.callback);
}

void plot(ElementState& s) {
    const NeedleElement& n = needle(s);
    double target = needleAngle(n, s.value);
    if (!s.angleSet || !(n.rateLimit > 0)) {
        s.angle = target;
        s.angleSet = true;
    } else {
        s.angle += std::clamp(target - s.angle, -n.rateLimit, n.rateLimit);
    }
}

// The picture's place: turned about the needle's centre at the element's position.
Affine placement(const ElementState& s) {
    const ElementHeader& e = *s.element;
    Affine m = Affine::translation(e.position.x, e.position.y);
    m.rotate(s.angle * Degrees);
    m.translate(-e.offset.x, -e.offset.y);
    return m;
}

void bounds(const ElementState& s, ElementBounds& b) { b.transformed(placement(s), s.bitmap->width, s.bitmap->height); }

// A turned needle covers far less than the box around its turned picture: each band of
// the picture, turned, with half a picture pixel around it, as far as smoothing carries a
// picture pixel. A picture drawn without its colour key covers its bands' full height.
void cover(const ElementState& s, ElementCover& c) {
    constexpr double Reach = 0.5;
    const Affine m = placement(s);
    const bool keyed = s.element->imageFlags & ImageTransparent;
    for (const PictureBand& band : s.bitmap->keyedBands) {
        int y0 = keyed ? band.y0 : 0, y1 = keyed ? band.y1 : s.bitmap->height;
        if (y0 >= y1) continue;
        c.add().transformedRect(m, band.x0 - Reach, y0 - Reach, band.x1 - band.x0 + 2 * Reach, y1 - y0 + 2 * Reach);
    }
}

void digest(const ElementState& s, LookDigest& d) { d.add(s.angle); }

#if SOLVANE_HOST_DRAWING

// Turning a picture through Cairo costs several times more than painting it straight into
// the window picture's pixels, which the renderer asks for first.
bool drawPixels(const PixelPaint& to, ElementState& s, bool dim) {
    cairo_surface_t* picture = pictureOf(s.element, s.bitmap);
    cairo_matrix_t m = cairoMatrix(placement(s));
    // A picture rendered larger than the bitmap has as many more pixels a design pixel.
    double sx = 1, sy = 1;
    if (picture) cairo_surface_get_device_scale(picture, &sx, &sy);
    if (sx != 1 || sy != 1) cairo_matrix_scale(&m, 1 / sx, 1 / sy);
    TurnedPaint paint{.target = to.target, .within = to.within, .area = to.area, .dim = dim, .keep = to.keep};
    const cairo_matrix_t gauge = cairoMatrix(to.gauge);
    cairo_matrix_multiply(&paint.toWindow, &m, &gauge);
    return paintTurnedPicture(paint, picture, s.padded);
}

void draw(cairo_t* cr, ElementState& s, bool dim) {
    cairo_matrix_t m = cairoMatrix(placement(s));
    cairo_save(cr);
    cairo_transform(cr, &m);
    paintPicture(cr, pictureOf(s.element, s.bitmap), 0, 0, dim);
    cairo_restore(cr);
}
#endif

double turn(const ElementState& s) { return s.angle; }

}  // namespace

constexpr ElementKindRules NeedleRules{.kind = Needle, .name = "needle",
    .install = install, .update = update, .plot = plot, .bounds = bounds, .cover = cover, .digest = digest,
    .draw = HOST_DRAW(draw), .drawPixels = HOST_DRAW(drawPixels), .turn = turn};

}  // namespace host
