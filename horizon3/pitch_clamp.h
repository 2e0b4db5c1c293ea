// The pitch card stops at 43 degrees either way: the host moves it by the clamped reading
// times 2.0 pixels, so it never travels more than 86 pixels from level.
#pragma once

#include <algorithm>
#include <cmath>

namespace horizon3 {

constexpr double PitchLimit = 43.0;

// A reading that is not a number leaves the card level.
inline double clampPitch(double pitch) noexcept {
    if (std::isnan(pitch)) return 0.0;
    return std::clamp(pitch, -PitchLimit, PitchLimit);
}

}  // namespace horizon3
