/*
 * Derives the display's lengths in one pass from the gauge size. Order matters, since later
 * figures build on earlier ones: the size gives the radius, the radius gives the own aircraft's
 * offset, and that offset gives the range distance.
 */
#include "trafficvsi/tcas_geometry.h"

#include <algorithm>

namespace trafficvsi {

DisplayGeometry displayGeometry(int width, int height, bool smooth) {
    DisplayGeometry g;
    g.smooth = smooth;
    // A width of 200 pixels gives a smooth surface of 401; cx is then forced from 200 to 201,
    // while pivotX stays at 200.
    g.ws = smooth ? 2 * width + 1 : width;
    g.hs = smooth ? 2 * height + 1 : height;
    g.size = std::min(g.ws, g.hs);
    const double s = g.size;
    g.cx = g.ws / 2;
    g.cy = g.hs / 2;
    if (smooth) g.cx = makeOdd(g.cx), g.cy = makeOdd(g.cy);
    g.pivotX = g.ws / 2;
    g.pivotY = g.hs / 2;
    g.radius = roundAway(static_cast<float>(g.size) * 0.39f);
    g.ownOffset = roundAway(g.radius * 0.5);
    if (smooth) g.ownOffset = makeEven(g.ownOffset);
    g.ox = g.cx;
    g.oy = g.cy + g.ownOffset;
    g.rangeDistance = g.ownOffset + g.radius - 2 + (smooth ? 0 : 1);
    if (smooth) {
        g.thin = std::max(3, makeOdd(trunc(s * 0.014285714285714285)));
        g.halo = makeOdd(trunc(s * 0.02));
        g.needleWidth = std::max(5, makeOdd(trunc(s * 0.02)));
    } else {
        g.thin = std::max(1, trunc(s * 0.011428571428571429));
        g.halo = trunc(s * 0.045714285714285714);
        g.needleWidth = std::max(1, trunc(s * 0.011428571428571429));
    }
    // In smooth mode a size of 101 gives thin 3 and halo 3, so this raises the halo to 7, which is
    // still odd.
    g.halo = std::max(g.halo, g.thin + 4);
    g.symbol = roundAway(s * 0.03);
    g.arrowOffset = 3 * g.thin + g.symbol;
    if (smooth) g.arrowOffset = makeEven(g.arrowOffset);
    g.gapBelow = std::min(roundAway(s * 0.06), g.symbol + g.halo);
    g.gapAbove = std::min(roundAway(s * 0.04), g.symbol + g.halo);
    g.tagHeight = trunc(s * 0.1);
    return g;
}

}  // namespace trafficvsi
