// `flightdir`: the two-position flight-director switch, and the publisher of the named
// variable "stop" (a 32-bit integer) that the wipers read: 1 from its first draw on, until
// another gauge writes it.
//
// Reads: token 792 (its own copy is written by a click). Publishes: "stop".
#pragma once

#include <cstdint>

#include "cockpit/cockpit_template.h"
#include "frame/gauge_records.h"
#include "frame/host_link.h"
#include "frame/readings.h"

namespace cockpit {

struct FlightDirectorState {
    std::int32_t switchPosition = 0;  // 0 off, 1 on
    std::int32_t stop = 0;            // published as "stop"
};

// PreInstall and PreKill: "stop" exists from the gauge's installation until its kill.
inline void publishStop(FlightDirectorState& s, frame::HostLink& host) noexcept {
    host.registerVarByName(&s.stop, StopVariable);
}
inline void withdrawStop(frame::HostLink& host) noexcept { host.unregisterVarByName(StopVariable); }

inline void initializeFlightDirector(FlightDirectorState& s) noexcept {
    s.switchPosition = 0;
    s.stop = 1;
}

// A click on the on or off area. The position reaches the simulator through the gauge's own
// copy of token 792 only (no host event); the next token refresh replaces it.
inline void setFlightDirector(FlightDirectorState& s, bool on, TokenVar& ownReading) noexcept {
    s.switchPosition = on ? 1 : 0;
    frame::setReading(ownReading, on ? 1.0 : 0.0);
}

}  // namespace cockpit
