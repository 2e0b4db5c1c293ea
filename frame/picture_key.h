// How a picture rendered from its art becomes a module bitmap: uncovered (mostly transparent)
// pixels become pure black, the colour key, and visible pixels that would come out pure
// black are lifted to 0x010101. The build renders every bitmap this way, and a host that
// renders the art again at another size keys it the same.
#pragma once

#include <cstdint>

namespace frame {

// A premultiplied ARGB pixel (as rendered over nothing) to the bitmap's 0x00RRGGBB pixel.
constexpr std::uint32_t keyedPixel(std::uint32_t premultiplied) {
    const std::uint32_t alpha = premultiplied >> 24;
    const std::uint32_t colour = premultiplied & 0xFFFFFFu;  // premultiplied over black is the colour itself
    if (alpha < 64) return 0;
    return colour == 0 ? 0x010101u : colour;
}
static_assert(keyedPixel(0x20FFFFFFu) == 0 && keyedPixel(0xFF000000u) == 0x010101u && keyedPixel(0xFF123456u) == 0x123456u);

}  // namespace frame
