// Number conversions used across the triple INS. Readings from the host can be anything,
// so every conversion to an integer saturates and gives a fallback for NaN.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/readings.h"

namespace trinav {

// Rounded to a whole number, halves away from zero.
inline double roundHalfAway(double v) { return std::round(v); }

// Truncated toward zero into 32 bits; saturates out of range, NaN gives the fallback.
using frame::truncated;

// base + delta seconds, rounded half away from zero, saturating in 32 bits.
inline std::int32_t addRoundedSeconds(std::int32_t base, double delta) {
    return truncated(static_cast<double>(base) + roundHalfAway(delta), base);
}

// A difference of two 32-bit clocks without overflow.
inline std::int64_t secondsBetween(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int64_t>(later) - static_cast<std::int64_t>(earlier);
}

}  // namespace trinav
