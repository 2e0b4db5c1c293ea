// Where the aircraft's state comes from and where its commands go: the one face the world
// shows the host. The host steps the source at the start of every frame, writes the
// tokens it gives into its token store, hands it the key events the gauges fire, and gives
// its traffic to the traffic service. The simulated aircraft (simulated_flight.h) is one
// such source; another (a simulator spoken to over the network) sits beside it behind the
// same class.
//
// Script commands that place or fly the simulated aircraft reach it through simulated(),
// which a source that is not the model answers with null. A source that keeps its own clock
// (a simulator that owns time) gives it, and the host's clock tokens follow it; one that can
// lose its aircraft (a peer on the network) says so in its status and its notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/aircraft/aircraft_tokens.h"
#include "world/aircraft/earth.h"
#include "world/traffic.h"
#include "world/world_file.h"

namespace world {

class SimulatedFlight;

// Where the aircraft is and where it heads, as the host's watches log it and its
// expectations read it.
struct AircraftState {
    aircraft::GeoPoint position;
    double altitudeFt = 0.0;
    double trueHeading = 0.0;
    bool onGround = true;
};

class AircraftSource {
public:
    virtual ~AircraftSource() = default;

    // Whether there is an aircraft yet: only then does the host write its tokens every frame.
    virtual bool hasAircraft() const = 0;
    // One frame: the aircraft and its traffic brought to the simulated time `simSeconds`,
    // the traffic moved on by the frame's `frameSeconds`. On the host's thread.
    virtual void step(double simSeconds, double frameSeconds) = 0;
    // Writes {number, value} of every aircraft token but the two clock tokens (the host
    // keeps its clock) into `out`, as far as it holds them, and returns how many it wrote;
    // an `out` of aircraft::AircraftTokenCount entries holds them all.
    virtual std::size_t writeTokens(std::span<aircraft::TokenEntry> out) = 0;
    // A key event a gauge fired, from any thread; the source acts on the ones that are its own.
    virtual void keyEvent(std::uint32_t event, std::uint32_t value) = 0;
    // Where the aircraft is now (any thread).
    virtual AircraftState state() const = 0;
    // The traffic around the aircraft, by slot, for the traffic service. On the host's thread.
    virtual Traffic& traffic() = 0;
    // Takes a world (a world file's items, as far as the source flies in them: the stations
    // the DME receivers tune at least).
    virtual void useWorld(World next) = 0;
    // Tunes DME receiver 0 or 1 to a station of the world (empty: off); false with `why` set
    // when it cannot.
    virtual bool tuneDme(int receiver, const std::string& ident, std::string& why) = 0;
    // The simulated seconds of a source that keeps the clock itself (nullopt: the host's).
    virtual std::optional<double> simulatorSeconds() const { return std::nullopt; }
    // What the status line shows of the source (empty: nothing).
    virtual std::string status() const { return {}; }
    // What went wrong since the last call, each said once (on the host's thread).
    virtual std::vector<std::string> takeNotes() { return {}; }
    // The simulated aircraft behind this source, or null when it is not the model.
    virtual SimulatedFlight* simulated() { return nullptr; }
};

}  // namespace world
