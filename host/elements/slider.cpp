// Sliders: the picture moved by the horizontal reading times its scale and the vertical
// reading times its scale.
//
// Reads the slider's two token sources or value callbacks every frame.
#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"

namespace host {
namespace {

const SliderElement& slider(const ElementState& s) { return *reinterpret_cast<const SliderElement*>(s.element); }

// Where the picture's top-left lies after the move.
double movedX(const ElementState& s) { return originX(*s.element) + finiteOr(s.moveX * slider(s).x.scale, 0); }
double movedY(const ElementState& s) { return originY(*s.element) + finiteOr(s.moveY * slider(s).y.scale, 0); }

void bounds(const ElementState& s, ElementBounds& b) {
    b.rect(movedX(s), movedY(s), s.bitmap->width, s.bitmap->height);
}

void draw(cairo_t* cr, ElementState& s, bool dim) {
    paintPicture(cr, pictureOf(s.element, s.bitmap), movedX(s), movedY(s), dim);
}

}  // namespace

constexpr ElementKindRules SliderRules{.kind = Slider, .name = "slider",
    .update = readMovement<SliderElement>, .bounds = bounds, .digest = digestMovement, .draw = draw};

}  // namespace host
