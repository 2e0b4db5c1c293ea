/*
 * Builds pixel regions from polygons by scan conversion and copies pixels through them. The
 * constructor stores the spans of all rows in one list, with rowStart_ marking where each row
 * begins; contains and copyPixels read them back through forEachSpan.
 */
#include "trafficvsi/pixel_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trafficvsi {

PixelRegion::PixelRegion(int width, int height, std::span<const std::span<const PointF>> polygons)
    : width_(std::max(0, width)), height_(std::max(0, height)), rowStart_(static_cast<std::size_t>(height_) + 1, 0) {
    std::vector<double> crossings;
    for (int y = 0; y < height_; ++y) {
        rowStart_[static_cast<std::size_t>(y)] = spans_.size();
        const double cy = y + 0.5;
        crossings.clear();
        for (const auto& poly : polygons) {
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const PointF& a = poly[i];
                const PointF& b = poly[(i + 1) % poly.size()];
                // An edge counts only when its ends lie on different sides of the row's centre
                // line. This skips horizontal edges, so the division below never meets zero, and
                // counts a shared corner once.
                if ((a.y <= cy) == (b.y <= cy)) continue;
                crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as enter and leave, which is the even-odd rule. Crossings at 14
        // and 145 give the span [14, 145), pixels 14 to 144.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centres x + 0.5 lie between the two crossings.
            const int x0 = std::clamp(static_cast<int>(std::ceil(crossings[i] - 0.5)), 0, width_);
            const int x1 = std::clamp(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), 0, width_);
            if (x0 < x1) spans_.push_back({x0, x1});
        }
    }
    rowStart_[static_cast<std::size_t>(height_)] = spans_.size();
}

bool PixelRegion::contains(int x, int y) const {
    bool inside = false;
    forEachSpan(y, x, x + 1, [&](int, int) { inside = true; });
    return inside;
}

void copyPixels(const plat::Surface& source, int x, int y, int w, int h, plat::Surface& target, int tx, int ty,
                const PixelRegion* clip) {
    // Bound the rectangle by both surfaces.
    int x0 = std::max({x, 0, x - tx}), y0 = std::max({y, 0, y - ty});
    // Bounds are kept in source coordinates: with x = 10, tx = 100 and a target 158 wide, the
    // source must end before column 68.
    int x1 = std::min({x + w, source.width(), target.width() - tx + x});
    int y1 = std::min({y + h, source.height(), target.height() - ty + y});
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t* from = source.row(0);
    std::uint32_t* to = target.row(0);
    const std::ptrdiff_t fromPitch = source.stride() / 4, toPitch = target.stride() / 4;
    const int dx = tx - x, dy = ty - y;
    for (int sy = y0; sy < y1; ++sy) {
        const std::uint32_t* s = from + sy * fromPitch;
        std::uint32_t* d = to + (sy + dy) * toPitch + dx;
        if (!clip) {
            std::memcpy(d + x0, s + x0, static_cast<std::size_t>(x1 - x0) * 4);
            continue;
        }
        // The clip is in target coordinates, so spans are shifted by dx and back again.
        clip->forEachSpan(sy + dy, x0 + dx, x1 + dx, [&](int a, int b) {
            std::memcpy(d + (a - dx), s + (a - dx), static_cast<std::size_t>(b - a) * 4);
        });
    }
    target.markDirty();
}

}  // namespace trafficvsi
