/*
 * Compares the panel's colour beside the gauge with the bright case picture and scales case pixels
 * by the ratio, channel by channel. measureFactors gives the ratios, usableFactors lets a caller
 * reject them, and tintPixels applies them. Tinting reads the bright picture, not the target, so
 * repeated passes do not compound.
 */
#include "trafficvsi/bezel_shading.h"

#include <algorithm>
#include <cmath>

namespace trafficvsi {
namespace {

float factor(double panel, double bright) {
    const auto f = static_cast<float>(panel / bright);
    // 0 / 0 is not a number and gives 0, while a positive sum over 0 is infinite and clamps to 1.
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

std::uint32_t channel(std::uint32_t rgb, int shift) { return (rgb >> shift) & 0xFFu; }

std::uint32_t scaled(std::uint32_t v, float f) {
    // Adding 0.5 before truncation rounds to nearest: 201 at 0.5 gives 101.
    return static_cast<std::uint32_t>(static_cast<float>(v) * f + 0.5f) & 0xFFu;
}

}  // namespace

ShadeFactors measureFactors(std::optional<plat::WindowId> panel, int gaugeX, int gaugeY, int gaugeHeight,
                            const plat::Surface& bright) {
    if (!panel) return {1, 1, 1};
    double sums[2][3] = {};
    const int rows = std::min(gaugeHeight, MeasuredRows);
    for (int i = 0; i < rows; ++i) {
        const std::optional<std::uint32_t> p = plat::readWindowPixel(*panel, gaugeX - 1, gaugeY + i);
        // One unreadable pixel discards the sums gathered so far.
        if (!p) return {1, 1, 1};
        const std::uint32_t b = bright.pixel(0, i);
        for (int c = 0; c < 3; ++c) {
            // Shifts 16, 8 and 0 pick red, green and blue.
            sums[0][c] += channel(*p, 16 - 8 * c);
            sums[1][c] += channel(b, 16 - 8 * c);
        }
    }
    return {factor(sums[0][0], sums[1][0]), factor(sums[0][1], sums[1][1]), factor(sums[0][2], sums[1][2])};
}

bool usableFactors(const ShadeFactors& f) {
    auto ok = [](float v) { return v > 0 && v <= 1; };
    return ok(f.red) && ok(f.green) && ok(f.blue);
}

void tintPixels(plat::Surface& target, const plat::Surface& bright, const PixelRegion& region, ShadeFactors f,
                int width, int height) {
    // The smallest extent keeps both row pointers inside their surfaces.
    const int w = std::min({width, target.width(), bright.width()});
    const int h = std::min({height, target.height(), bright.height()});
    for (int y = 0; y < h; ++y) {
        std::uint32_t* out = target.row(y);
        const std::uint32_t* in = bright.row(y);
        region.forEachSpan(y, 0, w, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = in[x];
                out[x] = scaled(channel(p, 16), f.red) << 16 | scaled(channel(p, 8), f.green) << 8 |
                         scaled(channel(p, 0), f.blue);
            }
        });
    }
    target.markDirty();
}

}  // namespace trafficvsi
