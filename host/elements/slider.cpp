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

void update(const ElementUpdate& up, ElementState& s) {
    auto* sl = reinterpret_cast<SliderElement*>(s.element);
    s.value = s.moveX = readAxis(up, s.element, sl->x);
    s.moveY = readAxis(up, s.element, sl->y);
}

void bounds(const ElementState& s, ElementBounds& b) { b.rect(movedX(s), movedY(s), s.bitmap->width, s.bitmap->height); }

void digest(const ElementState& s, LookDigest& d) { d.add(s.moveX), d.add(s.moveY), d.add(s.turn), d.add(s.mask); }

void draw(cairo_t* cr, ElementState& s, bool dim) {
    paintPicture(cr, pictureOf(s.element, s.bitmap), movedX(s), movedY(s), dim);
}

}  // namespace

constexpr ElementKindRules SliderRules{
    .kind = Slider, .name = "slider", .update = update, .bounds = bounds, .digest = digest, .draw = draw};

}  // namespace host
