// Sliders: the picture moved by the horizontal reading times its scale and the vertical
// reading times its scale.
//
// Reads the slider's two token sources or value callbacks every frame.
#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"

namespace host {
namespace {

const SliderElement& slider(const ElementState& s) { return *reinterpret_cast<const SliderElement*>(s.element); }

// The move, in gauge pixels, and where the picture's top-left lies after it.
void shift(const ElementState& s, double& x, double& y) {
    x = finiteOr(s.moveX * slider(s).x.scale, 0);
    y = finiteOr(s.moveY * slider(s).y.scale, 0);
}
double movedX(const ElementState& s) {
    double x, y;
    shift(s, x, y);
    return originX(*s.element) + x;
}
double movedY(const ElementState& s) {
    double x, y;
    shift(s, x, y);
    return originY(*s.element) + y;
}

void bounds(const ElementState& s, ElementBounds& b) {
    b.rect(movedX(s), movedY(s), s.bitmap->width, s.bitmap->height);
}

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    paintPicture(cr, pictureOf(s.element, s.bitmap), movedX(s), movedY(s), dim);
}
#endif

}  // namespace

constexpr ElementKindRules SliderRules{.kind = Slider, .name = "slider",
    .update = readMovement<SliderElement>, .bounds = bounds, .digest = digestMovement, .draw = HOST_DRAW(draw), .shift = shift};

}  // namespace host
