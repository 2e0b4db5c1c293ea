// The placements of turned and moved pictures, worked out without the drawing library, must
// be the very matrices the drawing library composes: the boxes a frame repaints are taken
// from the one and the pixels drawn with the other.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/elements/affine.h"
#include "host/elements/pictures.h"

namespace {

TEST(Affine, ComposesAsTheDrawingLibraryDoes) {
    struct Case {
        double tx, ty, turnDegrees, dx, dy, sx, sy, ox, oy;
    } cases[] = {
        {0, 0, 0, 0, 0, 1, 1, 0, 0},
        {120.5, 88, 33.25, -4, 7.5, 1, 1, -15, -2},      // a needle about its offset
        {64, 64, -270, 3.2, -1.7, 0.5, 2, -32, -32},     // a sprite's texture, scaled
        {-10, 1e4, 1e-7, 1e6, -1e6, 3, 1e-3, 0.25, -0.75},
    };
    for (const Case& c : cases) {
        host::Affine a = host::Affine::translation(c.tx, c.ty);
        a.rotate(c.turnDegrees * host::Degrees).translate(c.dx, c.dy).scale(c.sx, c.sy).translate(c.ox, c.oy);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, c.tx, c.ty);
        cairo_matrix_rotate(&m, c.turnDegrees * host::Degrees);
        cairo_matrix_translate(&m, c.dx, c.dy);
        cairo_matrix_scale(&m, c.sx, c.sy);
        cairo_matrix_translate(&m, c.ox, c.oy);
        const cairo_matrix_t made = host::cairoMatrix(a);
        EXPECT_EQ(made.xx, m.xx);
        EXPECT_EQ(made.yx, m.yx);
        EXPECT_EQ(made.xy, m.xy);
        EXPECT_EQ(made.yy, m.yy);
        EXPECT_EQ(made.x0, m.x0);
        EXPECT_EQ(made.y0, m.y0);
        for (double px : {0.0, 17.0, -3.5})
            for (double py : {0.0, 9.0, 250.25}) {
                double ax = px, ay = py, cx = px, cy = py;
                a.apply(ax, ay);
                cairo_matrix_transform_point(&m, &cx, &cy);
                EXPECT_EQ(ax, cx);
                EXPECT_EQ(ay, cy);
            }
    }
}

}  // namespace
