/*
 * Hides the lamp at a zero reading, shows it otherwise, and hands the reading back as it came.
 */
#include "switches/toga_switch.h"

#include "frame/elements.h"
#include "frame/readings.h"

namespace goaround {

double togaLamp(ElementHeader& lamp, const TokenVar& reading) noexcept {
    const double v = frame::readingValue(reading);
    frame::setHidden(lamp, v == 0.0);  // -0.0 == 0.0 as well
    return v;
}

}  // namespace goaround
