// The strict host with every token the single INS reads declared, and the aircraft placed
// by its position in degrees.
#pragma once

#include "tests/support/strict_host.h"
#include "waynav/route.h"
#include "waynav/tokens.h"

namespace waynavtest {

inline void declareInsTokens(testsupport::StrictHost& host) {
    host.declareToken(waynav::token::Latitude);
    host.declareToken(waynav::token::Longitude);
    host.declareToken(waynav::token::MagneticVariation);
    host.declareToken(waynav::token::Mach);
    host.declareToken(waynav::token::TickCount, 0, testsupport::StrictHost::Kind::Integer);
}

// The aircraft at a latitude and a longitude (-180..180 east), in the host's units.
inline void place(testsupport::StrictHost& host, waynav::Position p) {
    host.set(waynav::token::Latitude, p.latitude * waynav::LatitudeUnitsPerDegree);
    host.set(waynav::token::Longitude, p.longitude * waynav::LongitudeUnitsPerDegree);
}

// Token 0x40 for a speed in knots as the speed display shows it.
inline void setShownSpeed(testsupport::StrictHost& host, double knots) {
    host.set(waynav::token::Mach, knots / waynav::ShownSpeedKnots * waynav::SpeedUnits);
}

// A strict host with the single INS's tokens declared.
struct InsHost {
    InsHost() { declareInsTokens(host); }
    testsupport::StrictHost host;
};

}  // namespace waynavtest
