// The bezel shading: the instrument case is tinted to the brightness of the panel drawn
// around the gauge. The column just left of the gauge, against the left column of the
// bright case picture, gives a factor per colour channel.
//
// Reads: pixels of the panel window (plat::readWindowPixel). Writes: the case pixels of the
// gauge's drawing surface.
#pragma once

#include <optional>

#include "platform/surface.h"
#include "platform/windows.h"
#include "trafficvsi/pixel_region.h"

namespace trafficvsi {

struct ShadeFactors {
    float red = 0, green = 0, blue = 0;
    bool operator==(const ShadeFactors&) const = default;
};

constexpr int MeasuredRows = 10;

// Panel sum over copy sum per channel, over the first min(gauge height, 10) rows, at
// (gauge x - 1, gauge y + i) of the panel and (0, i) of the bright picture; each clamped to
// [0, 1], not a number counting as 0. Without a panel window, or where the panel has no
// pixel there (the gauge at its window's edge), the factors are 1.
ShadeFactors measureFactors(std::optional<plat::WindowId> panel, int gaugeX, int gaugeY, int gaugeHeight,
                            const plat::Surface& bright);

// True when every factor lies in (0, 1].
bool usableFactors(const ShadeFactors& f);

// Every pixel of `target` inside `region` and inside width x height: the bright picture's
// colour times the factors, each plus 0.5 and truncated.
void tintPixels(plat::Surface& target, const plat::Surface& bright, const PixelRegion& region, ShadeFactors f,
                int width, int height);

}  // namespace trafficvsi
