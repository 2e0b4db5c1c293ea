// The traffic around the aircraft: intruders placed by a script (at an absolute position or
// relative to the own aircraft) or flown along the world's routes, moving on the simulated
// clock along their heading at their ground and vertical speed. The table is kept by slot,
// as the traffic service holds it: each intruder keeps its slot; a removed one leaves an
// empty slot behind until a new one takes it.
//
// Reads and writes nothing outside the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace world {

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

// The own aircraft, which relative placements start from: degrees and feet.
struct OwnPosition {
    double latitude = 0, longitude = 0, altitudeFt = 0;
};

class Traffic {
public:
    // A table of at most `capacity` slots (the traffic service's).
    explicit Traffic(std::size_t capacity) : capacity_(capacity) {}
    // Adds the intruder, or moves it when its id is known. Empty, or why it cannot be placed.
    std::string place(std::uint32_t id, const IntruderPlace& where, double heading, double groundSpeed,
                      double verticalSpeed, const OwnPosition& own = {});
    bool remove(std::uint32_t id);
    // Moves every intruder on by `seconds`.
    void advance(double seconds);
    const std::vector<std::optional<Intruder>>& intruders() const { return intruders_; }

private:
    std::size_t capacity_;
    std::vector<std::optional<Intruder>> intruders_;  // by slot
};

}  // namespace world
