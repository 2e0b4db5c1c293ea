// Reading back what a canvas drew: a black surface to draw on, and the box and count of
// the pixels that are no longer black.
#pragma once

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>

#include "platform/surface.h"

namespace surfaceprobes {

inline std::unique_ptr<plat::Surface> blackSurface(int w, int h) {
    auto s = plat::Surface::create(w, h);
    if (s) s->fill(0x000000);
    return s;
}

struct Box {
    int x0, y0, x1, y1;  // inclusive; x0 > x1 when empty
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The box of the pixels that are not black, and how many there are.
inline Box paintedBox(const plat::Surface& s, int* count = nullptr) {
    Box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
                ++n;
            }
    if (count) *count = n;
    return b;
}

}  // namespace surfaceprobes
