// "747Toga": a push-button for take-off/go-around. A left click fires the take-off/go-around
// key event straight from the gauge's mouse table (no module code); the lamp on the button
// lights while token 124 is non-zero.
//
// Reads: token 124 (the lamp's token source). Fires: key event 65861 (through the mouse
// table). Writes: the lamp's hidden flag.
#pragma once

#include <cstdint>

#include "frame/elements.h"
#include "frame/gauge_records.h"
#include "frame/readings.h"

namespace goaround {

// The lamp callback: the lamp is hidden while its reading is zero (positive or negative
// zero), shown otherwise; the reading is returned unchanged.
inline double togaLamp(ElementHeader& lamp, const TokenVar& reading) noexcept {
    const double v = frame::readingValue(reading);
    frame::setHidden(lamp, v == 0.0);  // -0.0 == 0.0 as well
    return v;
}

}  // namespace goaround
