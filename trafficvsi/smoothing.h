// The half-resolution reduction of the double-resolution picture: each output pixel (i, j)
// is the 1-2-1 by 1-2-1 filtered picture pixel at (2i + 1, 2j + 1), computed per colour
// channel with shifts and masks on the packed 0x00RRGGBB word, and scaled so full white
// stays 255.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "trafficvsi/pixel_box.h"

namespace trafficvsi {

// Each channel of the packed pixel shifted right by k.
constexpr std::uint32_t channelsShifted(std::uint32_t p, int k) {
    const std::uint32_t keep = (0xFFu >> k) * 0x010101u;
    return (p >> k) & keep;
}

// The filter over a 3 x 3 neighbourhood (upper, middle, lower rows; left, middle, right).
constexpr std::uint32_t filterPixel(const std::uint32_t* up, const std::uint32_t* mid, const std::uint32_t* down) {
    const std::uint32_t outer = channelsShifted(up[0], 4) + channelsShifted(up[1], 3) + channelsShifted(up[2], 4) +
                                channelsShifted(down[0], 4) + channelsShifted(down[1], 3) +
                                channelsShifted(down[2], 4);
    const std::uint32_t e =
        outer + channelsShifted(mid[0], 3) + channelsShifted(mid[1], 2) + channelsShifted(mid[2], 3);
    return e + channelsShifted(e, 5) + channelsShifted(e, 7);
}

// Reduces `box` of the surface (minima even) into the surface itself at half the
// coordinates: (right - left + 1) / 2 by (bottom - top + 1) / 2 pixels from (left / 2,
// top / 2). Each output lies above and to the left of every input still to be read.
void reduceToHalf(plat::Surface& surface, const PixelBox& box);

}  // namespace trafficvsi
