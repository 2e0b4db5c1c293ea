// The route the single INS flies: fifteen waypoints of latitude (north positive) and
// longitude (0..360 east; above 180 is a west longitude of 360 - value), the ten preset
// routes that can be copied into it, and the route labels.
//
// Reads and writes nothing outside the records it is given.
#pragma once

#include <array>
#include <cstdint>

namespace waynav {

constexpr int WaypointCount = 15;
constexpr int PresetCount = 10;

struct Position {
    double latitude = 0;   // degrees north
    double longitude = 0;  // degrees: 0..360 east in a route, -180..180 east in the present position
    bool operator==(const Position&) const = default;
};

using Route = std::array<Position, WaypointCount>;

// The route number of an edited or loaded route; 1..10 name the preset last selected.
constexpr std::int32_t CustomRoute = 0;

struct PresetRoute {
    const char* label;
    Route waypoints;
};

// The labels by route number: "CUSTOM ROUTE", then the ten presets'. A number outside
// 0..10 reads as the custom route's.
const char* routeLabel(std::int32_t routeNumber) noexcept;

// Preset k (1..10); a number outside that range gives preset 1.
const PresetRoute& presetRoute(std::int32_t k) noexcept;

// The valid ranges of a route's values, which the file load and the displays keep to.
constexpr bool isRouteLatitude(double v) { return v >= -90.0 && v <= 90.0; }
constexpr bool isRouteLongitude(double v) { return v >= 0.0 && v <= 360.0; }

}  // namespace waynav
