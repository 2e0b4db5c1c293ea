// libFuzzer target: arbitrary text through the world file reader, then a DME reading of
// every station from an aircraft at the start the world gives (or a fixed one).
//
// Checks: a refused file names itself and a line; a read one keeps every limit (stations
// and route points within the earth and their counts, identifiers of 1 to 5 letters and
// digits, ranges 1 to 400 NM, routes of 2 to 64 points, traffic ids unique and not 0); every
// reading is -1 or a finite slant range.
//
// Files: none (the text is parsed in memory).
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "world/simulated_flight.h"
#include "world/world_file.h"

namespace {

bool onEarth(const aircraft::GeoPoint& p) { return std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto read = world::parseWorld(text, "w.txt", error);
    if (!read) {
        if (error.rfind("w.txt:", 0) != 0) __builtin_trap();
        return 0;
    }
    if (read->stations.size() > world::MaxWorldStations) __builtin_trap();
    aircraft::Aircraft plane;
    plane.altitudeFt = 35000;
    if (read->start) plane.position = read->start->position, plane.altitudeFt = read->start->altitudeFt;
    for (const world::DmeStation& s : read->stations) {
        if (s.ident.empty() || s.ident.size() > world::MaxIdentLength) __builtin_trap();
        for (char c : s.ident)
            if (!std::isalnum(static_cast<unsigned char>(c))) __builtin_trap();
        if (!onEarth(s.position) || !(s.rangeNm >= 1 && s.rangeNm <= world::MaxDmeRangeNm)) __builtin_trap();
        const double reading = world::dmeReading(plane, s);
        if (reading != -1.0 && !(std::isfinite(reading) && reading >= 0)) __builtin_trap();
    }
    std::set<std::uint32_t> ids;
    for (const world::TrafficRoute& t : read->traffic) {
        if (t.id == 0 || !ids.insert(t.id).second) __builtin_trap();
        if (t.points.size() < 2 || t.points.size() > world::MaxRoutePoints) __builtin_trap();
        for (const auto& p : t.points)
            if (!onEarth(p)) __builtin_trap();
    }
    return 0;
}
