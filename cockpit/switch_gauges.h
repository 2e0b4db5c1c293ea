// The master warning switch and the flight-director switch.
//
// `masterwarn` reads token 43836 and shows picture 1 only while it reads exactly 1.
// `flightdir` reads token 792, keeps its two-position switch, and publishes the named
// variable "stop" (a 32-bit integer) that the wipers read: 1 from its first draw on, until
// another gauge writes it.
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"

namespace cockpit {

constexpr std::int32_t masterWarnPicture(double warning) { return warning == 1.0 ? 1 : 0; }

struct FlightDirectorState {
    std::int32_t switchPosition = 0;  // 0 off, 1 on
    std::int32_t stop = 0;            // published as "stop"
};

inline constexpr const char* StopVariable = "stop";

inline void initializeFlightDirector(FlightDirectorState& s) {
    s.switchPosition = 0;
    s.stop = 1;
}

// A click on the on or off area. The position reaches the simulator through the gauge's own
// copy of token 792 only (no host event); the next token refresh replaces it.
inline void setFlightDirector(FlightDirectorState& s, bool on, TokenVar& reading792) {
    s.switchPosition = on ? 1 : 0;
    if (reading792.type == TokenTypeInteger || reading792.type == NamedVarType)
        reading792.value.n = on ? 1 : 0;
    else
        reading792.value.d = on ? 1.0 : 0.0;
}

}  // namespace cockpit
