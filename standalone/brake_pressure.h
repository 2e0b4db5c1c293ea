// "Kesto Brake Pressure": two needles, left and right brake pressure, driven straight from
// the host's brake readings, held to the dial's scale of 0 to 16384.
//
// Reads: tokens 320 (left brake) and 321 (right brake), as the needles' token sources.
// Writes: each needle's reading, clamped.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"
#include "frame/readings.h"

namespace brakepsi {
constexpr double FullScale = 16384;

// The clamp callback of both needles: above full scale the reading is set to full scale,
// then below 0 to 0; the reading is stored back in that form and returned. A reading that
// is not a number stays as it is (no comparison holds for it).
inline double clampBrakeReading(TokenVar& reading) noexcept {
    double v = frame::readingValue(reading);
    if (v > FullScale) v = FullScale;
    if (v < 0) v = 0;
    frame::setReading(reading, v);
    return v;
}

}  // namespace brakepsi
