// Bounding boxes of pixels (minimum and maximum x and y, both inside). An empty box has its
// minima at the largest and its maxima at the smallest integer, so a union with it changes
// nothing and an intersection with it is empty.
#pragma once

#include <algorithm>
#include <limits>

namespace trafficvsi {

struct PixelBox {
    int x0 = std::numeric_limits<int>::max(), y0 = std::numeric_limits<int>::max();
    int x1 = std::numeric_limits<int>::min(), y1 = std::numeric_limits<int>::min();

    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    bool operator==(const PixelBox&) const = default;
};

inline PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// For the half-resolution reduction: minima to (min - 1) with the low bit cleared, maxima to
// (max + 2) with the low bit cleared, so the box starts and ends on even pixels and covers
// the filter's neighbours.
inline PixelBox widenToEven(const PixelBox& b) {
    if (b.empty()) return b;
    return {(b.x0 - 1) & ~1, (b.y0 - 1) & ~1, (b.x1 + 2) & ~1, (b.y1 + 2) & ~1};
}

}  // namespace trafficvsi
