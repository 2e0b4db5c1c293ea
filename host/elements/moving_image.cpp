// Moving images: the second image is the mask, placed at the element's position; the
// picture shows only where the mask is not the colour key. At the minimum of a range the
// picture's top-left meets the mask's top-left, at the maximum its bottom-right meets the
// mask's bottom-right, linear between and clamped; a range of 0 to 0 stays at the minimum.
// Without a mask the picture stays at its place.
//
// Writes the element's mask image record at install; reads its two token sources or value
// callbacks every frame.
#include <algorithm>
#include <cmath>

#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"

namespace host {
namespace {

MovingImageElement& moving(const ElementState& s) { return *reinterpret_cast<MovingImageElement*>(s.element); }

// How far along its range a reading is, 0 to 1.
double rangeFraction(double v, double minimum, double maximum) {
    if (!std::isfinite(v) || !std::isfinite(minimum) || !std::isfinite(maximum) || maximum == minimum) return 0;
    return std::clamp((v - minimum) / (maximum - minimum), 0.0, 1.0);
}

void bounds(const ElementState& s, ElementBounds& b) {
    const ElementHeader& e = *s.element;
    if (s.mask)
        b.rect(originX(e), originY(e), s.mask->width, s.mask->height);
    else
        b.rect(originX(e), originY(e), s.bitmap->width, s.bitmap->height);
}

// Where the picture sits relative to the mask: its travel from its place at the minimum.
void shift(const ElementState& s, double& dx, double& dy) {
    const MovingImageElement& m = moving(s);
    dx = dy = 0;
    if (s.bitmap && s.mask) {
        dx = rangeFraction(s.moveX, m.x.minimum, m.x.maximum) * (s.mask->width - s.bitmap->width);
        dy = rangeFraction(s.moveY, m.y.minimum, m.y.maximum) * (s.mask->height - s.bitmap->height);
    }
}

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    const MovingImageElement& m = moving(s);
    double x = originX(m.header), y = originY(m.header);
    double dx, dy;
    shift(s, dx, dy);
    cairo_surface_t* pic = pictureOf(s.element, s.bitmap);
    if (s.mask)
        paintThroughMask(cr, *s.mask, x, y, dim, [&] { cairo_set_source_surface(cr, pic, x + dx, y + dy); });
    else
        paintPicture(cr, pic, x + dx, y + dy, dim);
}
#endif

}  // namespace

constexpr ElementKindRules MovingImageRules{.kind = MovingImage, .name = "moving image",
    .install = loadBitmapAndMask<MovingImageElement>,
    .update = readMovement<MovingImageElement>, .bounds = bounds, .digest = digestMovement, .draw = HOST_DRAW(draw),
    .shift = shift};

}  // namespace host
