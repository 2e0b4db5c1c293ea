/*
 * Reduces a box of the double-resolution picture to half size within the same surface.
 */
#include "trafficvsi/smoothing.h"

namespace trafficvsi {

// Per channel, white sums to 4 * 15 + 4 * 31 + 63 = 247, and the two corrections add 7 and 1.
constexpr std::uint32_t WhiteRow[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
static_assert(filterPixel(WhiteRow, WhiteRow, WhiteRow) == 0xFFFFFF, "full white stays 255");

void reduceToHalf(plat::Surface& surface, const PixelBox& area) {
    const PixelBox box = intersect(area, {0, 0, surface.width() - 1, surface.height() - 1});
    if (box.empty() || box.x0 % 2 != 0 || box.y0 % 2 != 0) return;
    std::uint32_t* base = surface.row(0);
    const std::ptrdiff_t pitch = surface.stride() / 4;
    // Bounds 10 to 20 give five columns, written at 5 to 9; the last one reads columns 18 to 20.
    const int columns = (box.x1 - box.x0 + 1) / 2, rows = (box.y1 - box.y0 + 1) / 2;
    const int i0 = box.x0 / 2, j0 = box.y0 / 2;
    for (int j = j0; j < j0 + rows; ++j) {
        const std::uint32_t* up = base + 2 * j * pitch;
        const std::uint32_t* mid = up + pitch;
        const std::uint32_t* down = mid + pitch;
        std::uint32_t* out = base + j * pitch;
        for (int i = i0; i < i0 + columns; ++i) out[i] = filterPixel(up + 2 * i, mid + 2 * i, down + 2 * i);
    }
    surface.markDirty();
}

}  // namespace trafficvsi
