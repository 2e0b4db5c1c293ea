// Where a picture is placed in the gauge's pixels: x' = xx x + xy y + x0, y' = yx x + yy y + y0.
// Each step is applied to the picture before what is there already (a translate, then a
// turn, reads from the outside in), as the drawing library's matrices compose, so that the
// drawing code takes it over unchanged.
#pragma once

#include <cmath>

namespace host {

struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    static Affine translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    Affine& translate(double dx, double dy) {
        x0 += xx * dx + xy * dy;
        y0 += yx * dx + yy * dy;
        return *this;
    }
    Affine& rotate(double radians) {
        const double c = std::cos(radians), s = std::sin(radians);
        const Affine m = *this;
        xx = c * m.xx + s * m.xy, yx = c * m.yx + s * m.yy;
        xy = -s * m.xx + c * m.xy, yy = -s * m.yx + c * m.yy;
        return *this;
    }
    Affine& scale(double sx, double sy) {
        xx *= sx, yx *= sx, xy *= sy, yy *= sy;
        return *this;
    }
    void apply(double& x, double& y) const {
        const double px = x;
        x = xx * px + xy * y + x0;
        y = yx * px + yy * y + y0;
    }
};

}  // namespace host
