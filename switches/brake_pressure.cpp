/*
 * Holds a brake reading to the dial's scale, so 20000 is stored and returned as 16384.
 */
#include "switches/brake_pressure.h"

#include "frame/readings.h"

namespace brakepsi {

double clampBrakeReading(TokenVar& reading) noexcept {
    double v = frame::readingValue(reading);
    if (v > FullScale) v = FullScale;
    if (v < 0) v = 0;
    frame::setReading(reading, v);
    return v;
}

}  // namespace brakepsi
