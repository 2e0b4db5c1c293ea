// The world a panel is flown in: the DME stations the two receivers can tune, the magnetic
// variation, the ground's elevation, and AI traffic flying routes for the traffic service.
// A plain text file, one item a line ("#" begins a comment):
//
//   variation DEG                      magnetic variation, degrees east (west negative)
//   ground FT                          elevation of the flat ground, feet
//   dme IDENT LAT LON ELEV [RANGE]     a DME station: identifier (1 to 5 letters or digits),
//                                      degrees north and east, elevation in feet, the range
//                                      it is received at in NM (default 200)
//   wind DIR KT                        the wind: true direction it blows from, knots
//   aircraft LAT LON alt FT heading DEG speed KT
//                                      where the aircraft starts when the world is given
//                                      on panelhost's command line (as the script command)
//   traffic ID alt FT speed KT [start S] route LAT LON LAT LON …
//                                      an aircraft (id 1 to 4294967295) appearing S seconds
//                                      into the flight at the first point, flying the great
//                                      circles from point to point at that altitude and
//                                      ground speed, and gone after the last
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

struct DmeStation {
    std::string ident;
    aircraft::GeoPoint position;
    double elevationFt = 0.0;
    double rangeNm = DefaultDmeRangeNm;
};

struct TrafficRoute {
    std::uint32_t id = 0;
    double altitudeFt = 0.0;
    double speedKt = 0.0;
    double startSeconds = 0.0;
    std::vector<aircraft::GeoPoint> points;  // at least two
};

struct World {
    double magneticVariation = 0.0;
    std::optional<aircraft::Wind> wind;
    std::optional<aircraft::Placement> start;
    std::optional<double> groundElevationFt;  // kept as the aircraft has it unless given
    std::vector<DmeStation> stations;
    std::vector<TrafficRoute> traffic;
    const DmeStation* station(const std::string& ident) const;
};

// Reads a world file's text; nullopt with `error` set to "NAME:LINE: message" on the first
// problem (nothing of a bad file is used).
std::optional<World> parseWorld(const std::string& text, const std::string& name, std::string& error);

}  // namespace world
