// FlightGear's property values turned into the tokens the gauges read: a table of values in
// and tokens out, with the units, signs and wraps of docs/tokens.md.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "frame/tokens.h"
#include "world/aircraft/aircraft_tokens.h"
#include "world/flightgear/property_map.h"

namespace {

using world::flightgear::Property;
using world::flightgear::PropertyValues;

std::map<std::int32_t, double> tokensOf(const PropertyValues& v, std::array<double, 2> dme = {-1, -1}) {
    std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> out;
    const std::size_t n = world::flightgear::writeTokens(v, dme, out);
    std::map<std::int32_t, double> tokens;
    for (std::size_t i = 0; i < n; ++i) tokens[out[i].number] = out[i].value;
    return tokens;
}

void set(PropertyValues& v, Property p, double value) {
    v.value[static_cast<std::size_t>(p)] = value;
    v.heard[static_cast<std::size_t>(p)] = true;
}

TEST(FlightGearTokens, EveryTokenButTheClockIsWritten) {
    const auto tokens = tokensOf(PropertyValues{});
    EXPECT_EQ(tokens.size(), frame::Tokens.size() - 2);
    EXPECT_FALSE(tokens.count(frame::token::SimSeconds));
    EXPECT_FALSE(tokens.count(frame::token::TickCount));
}

TEST(FlightGearTokens, PropertiesBecomeTokensInTheirUnitsAndSigns) {
    namespace t = frame::token;
    struct Case {
        Property property;
        double value;
        std::int32_t token;
        double expected;
    };
    const double ftToM = 0.3048;
    const Case cases[] = {
        {Property::Latitude, -33.9, t::Latitude, -33.9 / 8.998425275459816e-06},
        {Property::Longitude, -122.357218, t::Longitude, -122.357218 / 1.278976924368144e-12},
        {Property::Longitude, 190.0, t::Longitude, -170.0 / 1.278976924368144e-12},  // wrapped the short way
        {Property::AltitudeFt, 10000, t::Altitude, 10000 * ftToM},
        {Property::HeightFt, 500, t::HeightAboveGround, 500 * ftToM},
        {Property::GroundElevationFt, 13, t::GroundElevation, 13 * 76.0},
        {Property::GroundSpeedKt, 120, t::GroundSpeed, 120 / 0.5925311810390022},
        {Property::GroundSpeedKt, 2.3e-7, t::GroundSpeed, 0},  // a parked aircraft's creep stands still
        {Property::GroundSpeedKt, 0.2, t::GroundSpeed, 0.2 / 0.5925311810390022},
        {Property::IndicatedKt, 110, t::IndicatedAirspeed, 110},
        {Property::Mach, 0.8, t::Mach, 0.8 * 65536 / 3.2},
        {Property::VerticalSpeedFps, 10, t::VerticalSpeed, 600 / 0.7687499999999999},  // climb positive
        {Property::VerticalSpeedFps, -5, t::VerticalSpeed, -300 / 0.7687499999999999},
        {Property::NorthFps, -20, t::VelocityNorth, -20},
        {Property::EastFps, 30, t::VelocityEast, 30},
        {Property::DownFps, 8, t::VelocityUp, -8},  // FlightGear's is down positive
        {Property::Heading, -10, t::Heading, 350},
        {Property::Heading, 360, t::Heading, 0},
        {Property::Pitch, 5, t::Pitch, 5},      // nose up
        {Property::Roll, 20, t::Bank, 20},      // right wing down
        {Property::MagneticVariation, -5, t::MagneticVariation, 355},  // 5 west
        {Property::MagneticVariation, 12.3, t::MagneticVariation, 12.3},
        {Property::WindKt, 15, t::WindSpeed, 15},
        {Property::WindFrom, 370, t::WindDirection, 10},
        {Property::TemperatureC, -56.5, t::Temperature, -56.5},
        {Property::HeadingBug, 0, t::HeadingBug, 360},  // 1 to 360, as the INS sends it
        {Property::HeadingBug, 360, t::HeadingBug, 360},
        {Property::HeadingBug, -90, t::HeadingBug, 270},
        {Property::Wow1, 1, t::OnGround, 1},
        {Property::HeightFt, 3.5, t::OnGround, 1},  // the c172p standing, every gear flag false
        {Property::HeightFt, 10, t::OnGround, 0},
        {Property::ParkingBrake, 1, t::ParkingBrake, 32767},
        {Property::ParkingBrake, 2, t::ParkingBrake, 32767},  // clamped
        {Property::LeftBrake, 0.5, t::LeftBrake, 8192},
        {Property::RightBrake, -1, t::RightBrake, 0},
        {Property::Fuel0, 32.3, t::FuelQuantity1, 32.3},
        {Property::Fuel3, 7, t::FuelQuantity4, 7},
        {Property::FuelTotal, 64.7, t::FuelQuantity, 64.7},
        {Property::PanelLights, 0.4, t::PanelLights, 1},
        {Property::Engine2, 1, t::Engine3Running, 1},
    };
    for (const Case& c : cases) {
        PropertyValues v;
        set(v, c.property, c.value);
        EXPECT_DOUBLE_EQ(tokensOf(v).at(c.token), c.expected) << "token " << c.token << " from " << c.value;
    }
}

TEST(FlightGearTokens, EnginesAreThoseFlightGearAnswersForAndPowerIsOn) {
    PropertyValues v;
    EXPECT_EQ(tokensOf(v).at(frame::token::EngineCount), 0);
    set(v, Property::Engine0, 1);
    set(v, Property::Engine1, 0);
    const auto tokens = tokensOf(v);
    EXPECT_EQ(tokens.at(frame::token::EngineCount), 2);
    EXPECT_EQ(tokens.at(frame::token::Engine1Running), 1);
    EXPECT_EQ(tokens.at(frame::token::Engine2Running), 0);
    EXPECT_EQ(tokens.at(frame::token::OnGround), 0);
    EXPECT_EQ(tokens.at(frame::token::InstrumentPower), 1);
    EXPECT_EQ(tokens.at(frame::token::TrafficDisplayPower), 1);
    EXPECT_EQ(tokens.at(frame::token::BrakeLampSupply), 28);
}

TEST(FlightGearTokens, ADmeReadsItsDistanceOnlyInRange) {
    PropertyValues v;
    EXPECT_EQ(world::flightgear::dmeReading(v, 0), -1);  // never heard of
    set(v, Property::Dme0Distance, 12.5);
    set(v, Property::Dme0InRange, 0);
    EXPECT_EQ(world::flightgear::dmeReading(v, 0), -1);
    set(v, Property::Dme0InRange, 1);
    EXPECT_EQ(world::flightgear::dmeReading(v, 0), 12.5);
    EXPECT_EQ(world::flightgear::dmeReading(v, 1), -1);  // the second receiver is not there
    const auto tokens = tokensOf(v, {12.5, -1});
    EXPECT_EQ(tokens.at(frame::token::DmeDistance1), 12.5);
    EXPECT_EQ(tokens.at(frame::token::DmeDistance2), -1);
}

}  // namespace
