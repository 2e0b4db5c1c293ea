// The flight report: how long the aircraft flew, where it ended, how far it strayed from its
// route, what every watch saw and when (the legs the INS switched, the advisories the traffic
// display showed, …), and the sounds the gauges played. Plain text, the same for the same
// flight.
//
// Reads the flight, the log and the sound calls it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "world/aircraft/earth.h"
#include "world/simulated_flight.h"

namespace world {

// "N51 28.4" / "W000 27.1": degrees and minutes to a tenth, rounded half away from zero.
std::string formatLatitude(double degrees);
std::string formatLongitude(double degrees);

// A position the report gives with its distance from the aircraft (nothing: not shown).
struct ReportedPosition {
    std::string name;
    std::optional<aircraft::GeoPoint> position;
};

// One line of the report's log: when, what a watch saw, and where the aircraft was.
struct FlightMark {
    double seconds = 0.0;
    std::string watch;
    std::string what;
    aircraft::GeoPoint position;
    double altitudeFt = 0.0;
};

// `watches` names the watches in the order they were set; `marks` is what they saw.
std::string flightReport(const SimulatedFlight& flight, double simSeconds, const std::vector<std::string>& watches,
                         const std::vector<FlightMark>& marks, const std::vector<ReportedPosition>& positions,
                         const std::vector<plat::SoundCall>& sounds);

}  // namespace world
