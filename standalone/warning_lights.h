// "Kesto Solvane Warning Lights": four two-state lamps. Two height lamps light while a height
// worked out from three host readings is below 500 and below 1000; two token lamps show
// their token as the picture index (the host does that from the token source alone).
//
// Reads: token 73 (each height lamp's token source), tokens 2 and 331 (the gauge's own
// readings, refreshed through lookup_var by each height lamp's callback), tokens 103 and
// 123 (the token lamps' sources). Writes: the height lamps' readings (the height).
#pragma once

#include <cstdint>

#include "frame/elements.h"
#include "frame/gauge_records.h"
#include "frame/host_link.h"
#include "frame/readings.h"
#include "frame/tokens.h"

namespace warnlights {

// The height is token 73 × 3.28, less token 2 ÷ 76, plus token 331 (frame::token::Altitude,
// GroundElevation and HeightCorrection).

constexpr double LowHeight = 500, HighHeight = 1000;

// The two readings the module keeps of its own, refreshed at each height lamp's call.
struct HeightReadings {
    TokenVar divided = frame::tokenSource(frame::token::GroundElevation);
    TokenVar added = frame::tokenSource(frame::token::HeightCorrection);
};

// h from the three readings, in floating point.
constexpr double heightOf(double scaled, double divided, double added) noexcept {
    return scaled * 3.28 - divided / 76.0 + added;
}

// The height lamp callback (threshold 500 or 1000), given the lamp's token reading: refreshes
// tokens 2 and 331 through the host, stores h back into the lamp's reading, and returns the
// picture: 1 (lit) while h is below the threshold, 0 (dark) otherwise. At exactly the
// threshold the lamp stays dark, and so it does when h is not a number.
// (Inline: it runs twice a frame, and inlined into the module its host calls go straight to
// the module's import table.)
inline double heightLamp(TokenVar& lampReading, double threshold, HeightReadings& own,
                         frame::HostLink& host) noexcept {
    host.lookupVar(own.divided);
    host.lookupVar(own.added);
    const double h =
        heightOf(frame::readingValue(lampReading), frame::readingValue(own.divided), frame::readingValue(own.added));
    frame::setReading(lampReading, h);
    return h < threshold ? 1 : 0;
}

}  // namespace warnlights
