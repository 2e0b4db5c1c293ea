// Sprites: the texture's centre sits at the texture centre (relative to the element's
// origin), moved by the horizontal and vertical readings times their scales along the
// texture's own axes, turned clockwise by the rotation reading times its scale in degrees,
// and drawn at its size divided by the texture scale (the scale counts texture pixels per
// gauge pixel, so 0.5 draws it twice as large). With a second image it shows only through
// that mask, as a moving image does.
//
// Writes the element's mask image record at install; reads its three token sources or
// value callbacks every frame.
#include <cmath>

#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"

namespace host {
namespace {

SpriteElement& sprite(const ElementState& s) { return *reinterpret_cast<SpriteElement*>(s.element); }

// (The attitude indicator's pitch card, at 0.75, must still fill the case at its 43 degree stop.)
double textureScale(float v) { return std::isfinite(v) && v > 0 ? 1.0 / v : 1.0; }

// The turn it shows, degrees clockwise, and its travel along its own axes in gauge pixels.
double turn(const ElementState& s) { return finiteOr(s.turn * sprite(s).rotation.scale, 0); }
void shift(const ElementState& s, double& x, double& y) {
    x = finiteOr(s.moveX * sprite(s).x.scale, 0);
    y = finiteOr(s.moveY * sprite(s).y.scale, 0);
}

// The texture's place in the gauge: from its own pixels to the gauge's.
Affine texturePlacement(const ElementState& s) {
    const SpriteElement& sp = sprite(s);
    double dx, dy;
    shift(s, dx, dy);
    Affine m = Affine::translation(originX(sp.header) + sp.textureCentre.x, originY(sp.header) + sp.textureCentre.y);
    m.rotate(turn(s) * Degrees);
    m.translate(dx, dy);
    m.scale(textureScale(sp.textureScaleX), textureScale(sp.textureScaleY));
    if (s.bitmap) m.translate(-s.bitmap->width / 2.0, -s.bitmap->height / 2.0);
    return m;
}

void update(const ElementUpdate& up, ElementState& s) {
    readMovement<SpriteElement>(up, s);
    s.turn = readAxis(up, s.element, sprite(s).rotation);
}

void bounds(const ElementState& s, ElementBounds& b) {
    if (s.mask)
        b.rect(originX(*s.element), originY(*s.element), s.mask->width, s.mask->height);
    else
        b.transformed(texturePlacement(s), s.bitmap->width, s.bitmap->height);
}

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    cairo_surface_t* pic = pictureOf(s.element, s.bitmap);
    cairo_matrix_t texture = cairoMatrix(texturePlacement(s));
    if (s.mask) {
        paintThroughMask(cr, *s.mask, originX(*s.element), originY(*s.element), dim, [&] {
            cairo_matrix_t gauge;
            cairo_get_matrix(cr, &gauge);
            cairo_transform(cr, &texture);
            cairo_set_source_surface(cr, pic, 0, 0);  // fixed to the texture's space
            cairo_set_matrix(cr, &gauge);
        });
    } else {
        cairo_save(cr);
        cairo_transform(cr, &texture);
        paintPicture(cr, pic, 0, 0, dim);
        cairo_restore(cr);
    }
}
#endif

}  // namespace

constexpr ElementKindRules SpriteRules{.kind = Sprite, .name = "sprite",
    .install = loadBitmapAndMask<SpriteElement>, .update = update,
    .bounds = bounds, .digest = digestMovement, .draw = HOST_DRAW(draw), .turn = turn, .shift = shift};

}  // namespace host
