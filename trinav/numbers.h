// Number conversions used across the triple INS. Readings from the host can be anything,
// so every conversion to an integer saturates and gives a fallback for NaN.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace trinav {

// Rounded to a whole number, halves away from zero.
inline double roundHalfAway(double v) { return std::round(v); }

// Truncated toward zero into 32 bits; saturates out of range, NaN gives the fallback.
inline std::int32_t toInt32(double v, std::int32_t fallback = 0) {
    if (std::isnan(v)) return fallback;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// base + delta seconds, rounded half away from zero, saturating in 32 bits.
inline std::int32_t addRoundedSeconds(std::int32_t base, double delta) {
    return toInt32(static_cast<double>(base) + roundHalfAway(delta), base);
}

// A difference of two 32-bit clocks without overflow.
inline std::int64_t secondsBetween(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int64_t>(later) - static_cast<std::int64_t>(earlier);
}

}  // namespace trinav
