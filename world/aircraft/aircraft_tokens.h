// The aircraft as the gauges read it: every host token the shipped gauges read, by its name in
// frame/tokens.h, in the host's units and with the conversions those gauges apply (the table in
// aircraft_tokens.cpp says, for each token, who reads it and how). The host writes them into
// its token store after each step (writeTokens), or reads one (tokenValue).
//
// The clock tokens, 1 (ticks, 18 a second) and 0x25C (simulated seconds), come from the
// aircraft's own clock; a host that keeps the clock itself leaves them out.
//
// Reads the aircraft record only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "frame/tokens.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"

namespace aircraft {

// The gauges' factors, as they apply them to the raw token: what turns the aircraft's own
// figure into a token value (for every source of aircraft state alike).
namespace scale {
constexpr double LatitudeDegreesPerUnit = 8.998425275459816e-06;    // triple INS (0x47)
constexpr double LongitudeDegreesPerUnit = 1.278976924368144e-12;   // triple INS (0x48)
constexpr double KnotsPerGroundSpeedUnit = 0.5925311810390022;      // triple INS (0x227)
constexpr double MachUnitsPerMach = 65536.0 / 3.2;                  // triple INS, standby Mach (0x40)
constexpr double FpmPerVerticalSpeedUnit = 0.7687499999999999;      // traffic display (0x41)
constexpr double GroundAltitudeUnitsPerFoot = 76.0;                 // warning lights (token 2)
constexpr double ParkingBrakeSet = 32767.0;                         // the INS takes above 32000 as set
constexpr double FullBrake = 16384.0;                               // brake pressure gauge's full scale
constexpr double LampSupplyVolts = 28.0;
}  // namespace scale

struct TokenEntry {
    std::int32_t number = 0;
    double value = 0.0;
};

struct AircraftToken {
    std::int32_t number;
    double (*value)(const Aircraft&, const AirData&);
    bool clock;           // one of the two clock tokens
};

// The aircraft answers every token of frame/tokens.h.
constexpr std::size_t AircraftTokenCount = frame::Tokens.size();

// Every token the aircraft answers, sorted by number.
std::span<const AircraftToken> aircraftTokens();

// The token's value now, or nothing for a token the aircraft does not answer.
std::optional<double> tokenValue(const Aircraft& aircraft, std::int32_t number);

// Writes {number, value} of every token (without the two clock tokens unless `withClock`)
// into `out`, as far as it holds them, and returns how many it wrote. An `out` of
// AircraftTokenCount entries always holds them all.
std::size_t writeTokens(const Aircraft& aircraft, std::span<TokenEntry> out, bool withClock = true);

// The tick count the host shows at `simSeconds` (18 a second, whole ticks).
double ticksAt(double simSeconds);

}  // namespace aircraft
