// A region of pixels as spans per row, made from polygons with the alternate (even-odd)
// fill rule: a pixel belongs to it when its centre lies inside. The gauge clips its drawing
// surface with these: the display window octagon, the whole image, the case around the
// octagon.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/surface.h"

namespace trafficvsi {

struct PointF {
    double x, y;
};

class PixelRegion {
public:
    PixelRegion() = default;
    // The pixels of a width x height image inside the polygons (each closed), even-odd.
    PixelRegion(int width, int height, std::span<const std::span<const PointF>> polygons);

    bool contains(int x, int y) const;
    // Each span [x0, x1) of row y, clipped to [from, to).
    template <class F>
    void forEachSpan(int y, int from, int to, F&& f) const {
        if (y < 0 || y >= height_) return;
        for (std::size_t i = rowStart_[static_cast<std::size_t>(y)]; i < rowStart_[static_cast<std::size_t>(y) + 1];
             ++i) {
            const int a = spans_[i].x0 > from ? spans_[i].x0 : from;
            const int b = spans_[i].x1 < to ? spans_[i].x1 : to;
            if (a < b) f(a, b);
        }
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Span {
        int x0, x1;
    };
    int width_ = 0, height_ = 0;
    std::vector<Span> spans_;
    std::vector<std::size_t> rowStart_;  // height + 1 entries
};

// Copies the pixels of `source` inside [x, x + w) x [y, y + h) to `target` at (tx, ty), only
// where the target pixel lies in `clip` (everywhere when it is null); both surfaces bound it.
void copyPixels(const plat::Surface& source, int x, int y, int w, int h, plat::Surface& target, int tx, int ty,
                const PixelRegion* clip);

}  // namespace trafficvsi
