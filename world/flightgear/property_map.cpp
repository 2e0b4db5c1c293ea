// Each token's row says which property gives it and how; the tokens FlightGear has no
// property for hold our aircraft's values at rest (aircraft::Systems as it starts).
#include "world/flightgear/property_map.h"

#include <algorithm>
#include <cmath>

#include "frame/tokens.h"
#include "world/aircraft/earth.h"

namespace world::flightgear {

const std::array<std::string_view, PropertyCount> PropertyPaths{
    "/position/latitude-deg",
    "/position/longitude-deg",
    "/position/altitude-ft",
    "/position/altitude-agl-ft",
    "/position/ground-elev-ft",
    "/velocities/groundspeed-kt",
    "/velocities/airspeed-kt",
    "/velocities/mach",
    "/velocities/vertical-speed-fps",
    "/velocities/speed-north-fps",
    "/velocities/speed-east-fps",
    "/velocities/speed-down-fps",
    "/orientation/heading-deg",
    "/orientation/pitch-deg",
    "/orientation/roll-deg",
    "/environment/magnetic-variation-deg",
    "/environment/wind-speed-kt",
    "/environment/wind-from-heading-deg",
    "/environment/temperature-degc",
    "/gear/gear[0]/wow",
    "/gear/gear[1]/wow",
    "/gear/gear[2]/wow",
    "/engines/engine[0]/running",
    "/engines/engine[1]/running",
    "/engines/engine[2]/running",
    "/engines/engine[3]/running",
    "/controls/gear/brake-parking",
    "/controls/gear/brake-left",
    "/controls/gear/brake-right",
    "/consumables/fuel/tank[0]/level-lbs",
    "/consumables/fuel/tank[1]/level-lbs",
    "/consumables/fuel/tank[2]/level-lbs",
    "/consumables/fuel/tank[3]/level-lbs",
    "/consumables/fuel/total-fuel-lbs",
    "/controls/lighting/panel-norm",
    "/sim/time/elapsed-sec",
    "/autopilot/settings/heading-bug-deg",
    "/instrumentation/dme[0]/in-range",
    "/instrumentation/dme[0]/indicated-distance-nm",
    "/instrumentation/dme[1]/in-range",
    "/instrumentation/dme[1]/indicated-distance-nm",
};

const std::array<std::string_view, TrafficFieldCount> TrafficFieldPaths{
    "/valid",
    "/position/latitude-deg",
    "/position/longitude-deg",
    "/position/altitude-ft",
    "/orientation/true-heading-deg",
    "/velocities/true-airspeed-kt",
    "/velocities/vertical-speed-fps",
};

const std::array<std::string_view, 2> TrafficKinds{"aircraft", "multiplayer"};

std::vector<std::string> allPaths() {
    std::vector<std::string> paths(PropertyPaths.begin(), PropertyPaths.end());
    for (std::size_t kind = 0; kind < TrafficKinds.size(); ++kind)
        for (std::size_t slot = 0; slot < TrafficSlots; ++slot)
            for (std::string_view field : TrafficFieldPaths)
                paths.push_back("/ai/models/" + std::string(TrafficKinds[kind]) + "[" + std::to_string(slot) + "]" +
                                std::string(field));
    return paths;
}

namespace {

using namespace aircraft::scale;
using P = Property;
using V = const PropertyValues&;

constexpr double MetresPerFoot = aircraft::MetresPerFoot;
constexpr double SecondsPerMinute = 60.0;

double flag(bool b) { return b ? 1.0 : 0.0; }
// A 0 to 1 control as a token's whole number of `full`.
double fraction(double v, double full) { return std::round(std::clamp(v, 0.0, 1.0) * full); }
double groundSpeedKt(V v) {
    const double kt = v[P::GroundSpeedKt];
    return std::fabs(kt) < StandingKt ? 0.0 : kt;
}
// The engines FlightGear has: those whose running flag it answers.
double engineCount(V v) {
    double n = 0;
    for (P p : {P::Engine0, P::Engine1, P::Engine2, P::Engine3}) n += flag(v.heardOf(p));
    return n;
}
// The selected heading as the INS compares it with what it sends: 1 up to 360.
double headingSelect(double h) {
    const double n = aircraft::normalizedDegrees(h);
    return n == 0 ? 360.0 : n;
}

struct FlightGearToken {
    std::int32_t number;
    double (*value)(V, const std::array<double, 2>& dme);
    bool clock;
};
using D = const std::array<double, 2>&;

// The two clock tokens are the host's, which takes them from FlightGear's time.
constexpr FlightGearToken table[] = {
    {frame::token::TickCount, nullptr, true},
    {frame::token::GroundElevation, [](V v, D) { return v[P::GroundElevationFt] * GroundAltitudeUnitsPerFoot; }, false},
    {frame::token::PanelLights, [](V v, D) { return flag(v[P::PanelLights] > 0); }, false},
    {frame::token::DmeDistance1, [](V, D d) { return d[0]; }, false},
    {frame::token::DmeDistance2, [](V, D d) { return d[1]; }, false},
    {frame::token::OnGround, [](V v, D) { return flag(onGround(v)); }, false},
    {frame::token::IndicatedAirspeed, [](V v, D) { return v[P::IndicatedKt]; }, false},
    {frame::token::Mach, [](V v, D) { return v[P::Mach] * MachUnitsPerMach; }, false},
    {frame::token::VerticalSpeed,
     [](V v, D) { return v[P::VerticalSpeedFps] * SecondsPerMinute / FpmPerVerticalSpeedUnit; }, false},
    {frame::token::Latitude, [](V v, D) { return v[P::Latitude] / LatitudeDegreesPerUnit; }, false},
    {frame::token::Longitude,
     [](V v, D) { return aircraft::normalizedLongitude(v[P::Longitude]) / LongitudeDegreesPerUnit; }, false},
    {frame::token::Altitude, [](V v, D) { return v[P::AltitudeFt] * MetresPerFoot; }, false},
    {frame::token::Pitch, [](V v, D) { return v[P::Pitch]; }, false},
    {frame::token::Bank, [](V v, D) { return v[P::Roll]; }, false},
    {frame::token::MagneticVariation, [](V v, D) { return aircraft::normalizedDegrees(v[P::MagneticVariation]); }, false},
    {frame::token::Heading, [](V v, D) { return aircraft::normalizedDegrees(v[P::Heading]); }, false},
    {frame::token::WarningLamp1, [](V, D) { return 0.0; }, false},
    {frame::token::HeadingBug, [](V v, D) { return headingSelect(v[P::HeadingBug]); }, false},
    {frame::token::WarningLamp2, [](V, D) { return 0.0; }, false},
    {frame::token::TogaLamp, [](V, D) { return 0.0; }, false},
    {frame::token::EngineCount, [](V v, D) { return engineCount(v); }, false},
    {frame::token::LeftBrake, [](V v, D) { return fraction(v[P::LeftBrake], FullBrake); }, false},
    {frame::token::RightBrake, [](V v, D) { return fraction(v[P::RightBrake], FullBrake); }, false},
    {frame::token::ParkingBrake, [](V v, D) { return fraction(v[P::ParkingBrake], ParkingBrakeSet); }, false},
    {frame::token::HeightCorrection, [](V, D) { return 0.0; }, false},
    {frame::token::Temperature, [](V v, D) { return v[P::TemperatureC]; }, false},
    {frame::token::WindSpeed, [](V v, D) { return v[P::WindKt]; }, false},
    {frame::token::WindDirection, [](V v, D) { return aircraft::normalizedDegrees(v[P::WindFrom]); }, false},
    {frame::token::StandbyPower, [](V, D) { return 1.0; }, false},
    {frame::token::GroundSpeed, [](V v, D) { return groundSpeedKt(v) / KnotsPerGroundSpeedUnit; }, false},
    {frame::token::VelocityNorth, [](V v, D) { return v[P::NorthFps]; }, false},
    {frame::token::VelocityEast, [](V v, D) { return v[P::EastFps]; }, false},
    {frame::token::VelocityUp, [](V v, D) { return -v[P::DownFps]; }, false},
    {frame::token::BrakeHeatDivider, [](V, D) { return 0.0; }, false},
    {frame::token::Engine1Running, [](V v, D) { return flag(v[P::Engine0] != 0); }, false},
    {frame::token::Engine2Running, [](V v, D) { return flag(v[P::Engine1] != 0); }, false},
    {frame::token::Engine3Running, [](V v, D) { return flag(v[P::Engine2] != 0); }, false},
    {frame::token::Engine4Running, [](V v, D) { return flag(v[P::Engine3] != 0); }, false},
    {frame::token::SimSeconds, nullptr, true},
    {frame::token::HeightAboveGround, [](V v, D) { return v[P::HeightFt] * MetresPerFoot; }, false},
    {frame::token::FuelQuantity1, [](V v, D) { return v[P::Fuel0]; }, false},
    {frame::token::FuelQuantity2, [](V v, D) { return v[P::Fuel1]; }, false},
    {frame::token::FuelQuantity3, [](V v, D) { return v[P::Fuel2]; }, false},
    {frame::token::FuelQuantity4, [](V v, D) { return v[P::Fuel3]; }, false},
    {frame::token::BrakeLampSupply, [](V, D) { return LampSupplyVolts; }, false},
    {frame::token::TrafficDisplayPower, [](V, D) { return 1.0; }, false},
    {frame::token::InstrumentPower, [](V, D) { return 1.0; }, false},
    {frame::token::FuelQuantity, [](V v, D) { return v[P::FuelTotal]; }, false},
    {frame::token::FlightDirector, [](V, D) { return 0.0; }, false},
    {frame::token::VisorWarning, [](V, D) { return 0.0; }, false},
    {frame::token::VisorPosition, [](V, D) { return 0.0; }, false},
    {frame::token::NosePosition, [](V, D) { return 0.0; }, false},
    {frame::token::MasterWarning, [](V, D) { return 0.0; }, false},
};

// Row by row the tokens of frame/tokens.h, the clock tokens being the host's.
static_assert(std::size(table) == frame::Tokens.size());
static_assert([] {
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (table[i].number != frame::Tokens[i].number || table[i].clock != frame::Tokens[i].hostKept ||
            (table[i].value == nullptr) != table[i].clock)
            return false;
    return true;
}());

}  // namespace

bool onGround(const PropertyValues& v) {
    if (v[P::Wow0] != 0 || v[P::Wow1] != 0 || v[P::Wow2] != 0) return true;
    return v.heardOf(P::HeightFt) && v[P::HeightFt] < OnGroundBelowFt;
}

double dmeReading(const PropertyValues& v, int receiver) {
    const P inRange = receiver == 0 ? P::Dme0InRange : P::Dme1InRange;
    const P distance = receiver == 0 ? P::Dme0Distance : P::Dme1Distance;
    if (!v.heardOf(inRange) || !v.heardOf(distance) || v[inRange] == 0 || v[distance] < 0) return -1.0;
    return v[distance];
}

std::size_t writeTokens(const PropertyValues& v, const std::array<double, 2>& dme,
                        std::span<aircraft::TokenEntry> out) {
    std::size_t n = 0;
    for (const FlightGearToken& t : table) {
        if (n == out.size()) break;
        if (t.clock) continue;
        out[n++] = {t.number, t.value(v, dme)};
    }
    return n;
}

}  // namespace world::flightgear
