// panelhost's traffic: intruders that a script places (at an absolute position or relative
// to the own aircraft), moving on the simulated clock along their heading at their ground
// and vertical speed, and given to the "UIPCMAIN" service's traffic table every frame.
//
// Reads tokens 0x47, 0x48 (own latitude and longitude, raw units) and 0x49 (own altitude,
// metres) for relative placements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outside/uipcmain/uipc_service.h"

namespace host {

class TokenStore;

struct Intruder {
    std::uint32_t id = 0;  // the aircraft id the table reports; never 0
    double latitude = 0, longitude = 0;  // degrees
    double altitude = 0;                 // feet
    double heading = 0;                  // degrees true
    double groundSpeed = 0;              // knots
    double verticalSpeed = 0;            // feet per minute
};

// Where an intruder is placed: latitude, longitude, altitude (absolute), or bearing from
// the own aircraft in degrees, distance in nautical miles and feet above it (relative).
struct IntruderPlace {
    bool relative = false;
    double a = 0, b = 0, c = 0;
};

class HostTraffic {
public:
    // Adds the intruder, or moves it when its id is known. Empty, or why it cannot be placed.
    std::string place(std::uint32_t id, const IntruderPlace& where, double heading, double groundSpeed,
                      double verticalSpeed, const TokenStore& tokens);
    bool remove(std::uint32_t id);
    // Moves every intruder on by `seconds`.
    void advance(double seconds);
    // The table as the service holds it: each intruder keeps its slot; a removed one leaves
    // an empty slot behind until a new one takes it.
    const std::vector<outside::UipcTrafficSlot>& slots();
    const std::vector<std::optional<Intruder>>& intruders() const { return intruders_; }

private:
    std::vector<std::optional<Intruder>> intruders_;  // by slot
    std::vector<outside::UipcTrafficSlot> slots_;
};

}  // namespace host
