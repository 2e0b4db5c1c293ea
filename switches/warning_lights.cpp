/*
 * Turns a height lamp's raw reading into a height, using two readings looked up afresh, and picks
 * the dark or lit picture from it.
 */
#include "switches/warning_lights.h"

#include "frame/readings.h"

namespace warnlights {

double heightLamp(TokenVar& lampReading, double threshold, HeightReadings& own, frame::HostLink& host) noexcept {
    host.lookupVar(own.divided);
    host.lookupVar(own.added);
    const double h =
        heightOf(frame::readingValue(lampReading), frame::readingValue(own.divided), frame::readingValue(own.added));
    frame::setReading(lampReading, h);
    return h < threshold ? 1 : 0;
}

}  // namespace warnlights
