// The world a panel is flown in: the DME stations the two receivers can tune, the magnetic
// variation, the ground's elevation, and AI traffic flying routes for the traffic service.
// A plain text file, one item a line ("#" begins a comment):
//
//   variation DEG                      magnetic variation, degrees east (west negative)
//   ground FT                          elevation of the flat ground, feet
//   dme IDENT LAT LON ELEV [RANGE] [mhz FREQ]
//                                      a DME station: identifier (1 to 5 letters or digits),
//                                      degrees north and east, elevation in feet, the range
//                                      it is received at in NM (default 200), and its
//                                      frequency in MHz, 108 to 118 (what a FlightGear
//                                      receiver is tuned to)
//   wind DIR KT                        the wind: true direction it blows from, knots
//   aircraft LAT LON alt FT heading DEG speed KT
//                                      where the aircraft starts when the world is given
//                                      on panelhost's command line (as the script command)
//   traffic ID alt FT speed KT [start S] route LAT LON LAT LON …
//                                      an aircraft (id 1 to 4294967295) appearing S seconds
//                                      into the flight at the first point, flying the great
//                                      circles from point to point at that altitude and
//                                      ground speed, and gone after the last
//   runway AIRPORT RWY LAT LON heading DEG elevation FT length FT width FT name NAME…
//                                      a runway of an airport: the airport's identifier
//                                      (1 to 4 letters or digits), the runway's designator
//                                      (01 to 36 with L, C or R), its threshold's position,
//                                      true heading, elevation, length and width, and the
//                                      airport's name (the rest of the line)
//
// Reads nothing: parseWorld reads the text it is given (the host reads the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/aircraft/aircraft.h"

namespace world {

// Limits that keep a world file's cost bounded; far beyond what a flight uses.
constexpr std::size_t MaxWorldStations = 256;
constexpr std::size_t MaxRoutePoints = 64;
constexpr std::size_t MaxIdentLength = 5;
constexpr double DefaultDmeRangeNm = 200.0;
constexpr double MaxDmeRangeNm = 400.0;
constexpr double LeastDmeMhz = 108.0, MostDmeMhz = 118.0;
constexpr std::size_t MaxWorldRunways = 256;
constexpr std::size_t MaxAirportLength = 4;
constexpr std::size_t MaxAirportNameLength = 40;

struct DmeStation {
    std::string ident;
    aircraft::GeoPoint position;
    double elevationFt = 0.0;
    double rangeNm = DefaultDmeRangeNm;
    std::optional<double> frequencyMhz;  // 108 to 118
};

struct TrafficRoute {
    std::uint32_t id = 0;
    double altitudeFt = 0.0;
    double speedKt = 0.0;
    double startSeconds = 0.0;
    std::vector<aircraft::GeoPoint> points;  // at least two
};

// A runway: its threshold, the way it points (true), its surface. Along and across are
// measured from the threshold on the runway's heading, right of the centreline positive.
struct Runway {
    std::string airport;     // "EGFF"
    std::string designator;  // "30", "27R"
    std::string name;        // the airport's: "Cardiff"
    aircraft::GeoPoint threshold;
    double trueHeading = 0.0;
    double elevationFt = 0.0;
    double lengthFt = 0.0, widthFt = 0.0;
    // "EGFF Cardiff runway 30"
    std::string title() const;
    // The threshold at the far end.
    aircraft::GeoPoint farEnd() const;
    // Where a point lies against the centreline, in feet from the threshold.
    struct Offset {
        double alongFt = 0.0, acrossFt = 0.0;
    };
    Offset offset(aircraft::GeoPoint p) const;
    bool holds(aircraft::GeoPoint p) const;  // on the runway's surface
};

struct World {
    double magneticVariation = 0.0;
    std::optional<aircraft::Wind> wind;
    std::optional<aircraft::Placement> start;
    std::optional<double> groundElevationFt;  // kept as the aircraft has it unless given
    std::vector<DmeStation> stations;
    std::vector<TrafficRoute> traffic;
    std::vector<Runway> runways;
    const DmeStation* station(const std::string& ident) const;
    const Runway* runway(const std::string& airport, const std::string& designator) const;
};

// Reads a world file's text; nullopt with `error` set to "NAME:LINE: message" on the first
// problem (nothing of a bad file is used).
std::optional<World> parseWorld(const std::string& text, const std::string& name, std::string& error);

}  // namespace world
