// The flight report: how long the aircraft flew, where it ended, how far it strayed from its
// route, what every watch saw and when (the legs the INS switched, the advisories the traffic
// display showed, …), and the sounds the gauges played. Plain text, the same for the same
// flight.
//
// Reads the flight and the sound calls it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/flight.h"
#include "platform/sound.h"

namespace host {

// "N51 28.4" / "W000 27.1": degrees and minutes to a tenth, rounded half away from zero.
std::string formatLatitude(double degrees);
std::string formatLongitude(double degrees);

// A position the report gives with its distance from the aircraft (nothing: not shown).
struct ReportedPosition {
    std::string name;
    std::optional<aircraft::GeoPoint> position;
};

std::string flightReport(const Flight& flight, double simSeconds, const std::vector<ReportedPosition>& positions,
                         const std::vector<plat::SoundCall>& sounds);

}  // namespace host
