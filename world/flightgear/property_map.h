// Which of FlightGear's properties panelhost reads, and how they become the tokens the gauges
// read (in the units and signs of docs/tokens.md). The aircraft's properties are a fixed list
// (Property); the traffic's are the same few for each of the first TrafficSlots AI aircraft
// (/ai/models/aircraft[n]) and multiplayer aircraft (/ai/models/multiplayer[n]).
//
// PropertyValues keeps the last number heard of each property (a property never heard of, or
// one FlightGear has no value for, holds its fallback: 0, false). Tokens for which FlightGear
// has no property hold the values of our own aircraft at rest (docs/flying-with-flightgear.md
// lists them).
//
// Reads nothing outside its arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/aircraft/aircraft_tokens.h"

namespace world::flightgear {

enum class Property : std::size_t {
    Latitude, Longitude, AltitudeFt, HeightFt, GroundElevationFt,
    GroundSpeedKt, IndicatedKt, Mach, VerticalSpeedFps, NorthFps, EastFps, DownFps,
    Heading, Pitch, Roll, MagneticVariation,
    WindKt, WindFrom, TemperatureC,
    Wow0, Wow1, Wow2,
    Engine0, Engine1, Engine2, Engine3,
    ParkingBrake, LeftBrake, RightBrake,
    Fuel0, Fuel1, Fuel2, Fuel3, FuelTotal,
    PanelLights, ElapsedSeconds, HeadingBug,
    Dme0InRange, Dme0Distance, Dme1InRange, Dme1Distance,
    Count
};
constexpr std::size_t PropertyCount = static_cast<std::size_t>(Property::Count);

// The path of each Property, in its order.
extern const std::array<std::string_view, PropertyCount> PropertyPaths;

// AI and multiplayer aircraft read, of each kind; each batch reads TrafficPerBatch of them in
// turn (all of them every TrafficBatches batches).
constexpr std::size_t TrafficSlots = 16;
constexpr std::size_t TrafficPerBatch = 4;
// What is read of each traffic aircraft, after its kind's path ("/ai/models/aircraft[3]").
enum class TrafficField : std::size_t {
    Valid, Latitude, Longitude, AltitudeFt, Heading, SpeedKt, VerticalSpeedFps, Count
};
constexpr std::size_t TrafficFieldCount = static_cast<std::size_t>(TrafficField::Count);
extern const std::array<std::string_view, TrafficFieldCount> TrafficFieldPaths;
extern const std::array<std::string_view, 2> TrafficKinds;  // "aircraft", "multiplayer"
// Traffic aircraft k of kind 0 (AI) or 1 (multiplayer): its id in the traffic table.
constexpr std::uint32_t trafficId(std::size_t kind, std::size_t slot) {
    return static_cast<std::uint32_t>(kind * 1000 + slot + 1);
}

// Every path read, in order: the aircraft's, then each traffic aircraft's fields (kind by
// kind, slot by slot).
std::vector<std::string> allPaths();
constexpr std::size_t TrafficIndex = PropertyCount;
constexpr std::size_t trafficIndex(std::size_t kind, std::size_t slot, TrafficField f) {
    return TrafficIndex + (kind * TrafficSlots + slot) * TrafficFieldCount + static_cast<std::size_t>(f);
}
constexpr std::size_t AllPathCount = TrafficIndex + 2 * TrafficSlots * TrafficFieldCount;
constexpr std::size_t TrafficBatches = 2 * TrafficSlots / TrafficPerBatch;
static_assert(2 * TrafficSlots % TrafficPerBatch == 0);
// The most gets of one batch: the aircraft's and a turn of traffic.
constexpr std::size_t BatchPathCount = PropertyCount + TrafficPerBatch * TrafficFieldCount;

struct PropertyValues {
    std::array<double, AllPathCount> value{};
    std::array<bool, AllPathCount> heard{};  // heard with a value since the connection opened
    double operator[](Property p) const { return value[static_cast<std::size_t>(p)]; }
    bool heardOf(Property p) const { return heard[static_cast<std::size_t>(p)]; }
};

// On the ground: a wheel carrying weight as FlightGear's gear flags say (/gear/gear[n]/wow), or
// the aircraft's reference point less than OnGroundBelowFt above the ground. FlightGear
// 2020.3's c172p standing on the runway has every gear flag false (JSBSim's own wheel flags
// too, or its wheels' contact points now there, now not) at 3.5 ft above the ground.
bool onGround(const PropertyValues& v);
// Ground speeds below this are standing still (FlightGear's parked aircraft creeps at some 1e-7 kt).
constexpr double StandingKt = 0.1;
constexpr double OnGroundBelowFt = 10.0;

// What a DME receiver reads from its properties: the indicated distance in range, else -1.
double dmeReading(const PropertyValues& v, int receiver);

// Writes {number, value} of every aircraft token but the two clock tokens, as
// aircraft::writeTokens does; `dme` gives the two receivers' readings.
std::size_t writeTokens(const PropertyValues& v, const std::array<double, 2>& dme,
                        std::span<aircraft::TokenEntry> out);

}  // namespace world::flightgear
