#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ins_scenario.h"
#include "trinav/unit/sim_state.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

TEST(SimStateReading, ConvertsTheHostUnits) {
    Scenario s;
    s.host.set(token::Latitude, trinavtest::latitudeRaw(-33.5));
    s.host.set(token::Longitude, 200.0 / 1.278976924368144e-12);
    s.host.set(token::MagneticVariation, 350);
    s.host.set(token::GroundSpeed, 100);
    s.host.set(token::Mach, trinavtest::machRaw(0.8));
    s.host.set(token::Temperature, -56.5);
    s.host.set(token::DmeDistance1, 12.5);
    s.host.set(token::DmeDistance2, 7.5);
    for (int n = 1; n <= 3; ++n) readSimState(s.host, s.unit(n));
    const SimState& a = s.unit(1).sim;
    EXPECT_NEAR(a.latitude, -33.5, 1e-9);
    EXPECT_NEAR(a.longitude, -160.0, 1e-9) << "above 180 degrees is returned as the value less 360";
    EXPECT_NEAR(a.magneticVariation, 10.0, 1e-12) << "10 degrees west, west positive";
    EXPECT_NEAR(a.groundSpeed, 59.25311810390022, 1e-9);
    EXPECT_NEAR(a.mach, 0.8, 1e-12);
    EXPECT_NEAR(a.trueAirspeed, std::sqrt(216.65) * 0.8 * 38.967854, 1e-9);
    EXPECT_EQ(a.onGround, 1);
    EXPECT_DOUBLE_EQ(s.unit(1).sim.dmeDistance, 12.5);
    EXPECT_DOUBLE_EQ(s.unit(2).sim.dmeDistance, 7.5);
    EXPECT_DOUBLE_EQ(s.unit(3).sim.dmeDistance, -1.0) << "unit 3 has no DME receiver";
}

TEST(SimStateReading, LongitudesComeInWithin180) {
    const struct {
        double reading, longitude;
    } cases[] = {{179.5, 179.5}, {180.0, 180.0}, {180.5, -179.5}, {359.5, -0.5}, {540.5, -179.5}, {-190.0, 170.0}};
    for (const auto& c : cases) {
        Scenario s;
        s.host.set(token::Longitude, c.reading / 1.278976924368144e-12);
        readSimState(s.host, s.unit(1));
        EXPECT_NEAR(s.unit(1).sim.longitude, c.longitude, 1e-9) << c.reading;
    }
}

TEST(SimStateReading, AddsTheFaultyGroundSpeedErrorButNeverGoesBelowZero) {
    Scenario s;
    InsUnit& u = s.unit(1);
    s.host.set(token::GroundSpeed, trinavtest::groundSpeedRaw(50));
    u.failures.groundSpeedError = -63.5;
    readSimState(s.host, u);
    EXPECT_EQ(u.sim.groundSpeed, 0.0);
    u.failures.groundSpeedError = 10;
    readSimState(s.host, u);
    EXPECT_NEAR(u.sim.groundSpeed, 60.0, 1e-9);
}

TEST(SimStateReading, ReadingsThatAreNotNumbersKeepThePreviousValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Scenario s;
    InsUnit& u = s.unit(1);
    readSimState(s.host, u);
    const SimState good = u.sim;
    for (double bad : {nan, inf, -inf, 1e308}) {
        for (auto t : {token::Latitude, token::Longitude, token::GroundSpeed, token::Temperature, token::Heading,
                       token::WindSpeed, token::WindDirection, token::MagneticVariation, token::Mach, token::OnGround})
            s.host.set(t, bad);
        readSimState(s.host, u);
        EXPECT_TRUE(std::isfinite(u.sim.trueAirspeed)) << bad;
        if (bad != 1e308) {
            EXPECT_DOUBLE_EQ(u.sim.latitude, good.latitude) << bad;
            EXPECT_DOUBLE_EQ(u.sim.longitude, good.longitude) << bad;
            EXPECT_DOUBLE_EQ(u.sim.groundSpeed, good.groundSpeed) << bad;
            EXPECT_DOUBLE_EQ(u.sim.temperature, good.temperature) << bad;
            EXPECT_EQ(u.sim.onGround, good.onGround) << bad;
        }
        s.host.parkedAt(50.0, 8.0);
    }
    // Below absolute zero the speed of sound is taken as 0, not as a NaN.
    s.host.set(token::Temperature, -300);
    s.host.set(token::Mach, trinavtest::machRaw(0.8));
    readSimState(s.host, u);
    EXPECT_EQ(u.sim.trueAirspeed, 0.0);
}

TEST(SimStateReading, NonFiniteTokensNeverUpsetANavigatingUnit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Scenario s;
    s.bringToNav({1, 2, 3});
    s.host.flying(450);
    s.seconds(5, {1, 2, 3});
    for (double bad : {nan, inf, -inf, 1e308, -1e308}) {
        for (auto t : {token::Latitude, token::Longitude, token::GroundSpeed, token::Temperature, token::Heading,
                       token::WindSpeed, token::WindDirection, token::Mach, token::EngineCount, token::ParkingBrake,
                       token::SimSeconds, token::DmeDistance1})
            s.host.set(t, bad);
        s.seconds(20, {1, 2, 3});
        for (int n = 1; n <= 3; ++n) {
            const InsUnit& u = s.unit(n);
            if (bad == 1e308 || bad == -1e308) continue;  // finite, if absurd: the model runs on them
            EXPECT_TRUE(std::isfinite(u.positions.inertialPosition.latitude)) << n << " " << bad;
            EXPECT_TRUE(std::isfinite(u.positions.indicatedPosition.longitude)) << n << " " << bad;
            EXPECT_TRUE(std::isfinite(u.nav.track)) << n << " " << bad;
            EXPECT_TRUE(std::isfinite(u.nav.driftAngle)) << n << " " << bad;
            EXPECT_TRUE(std::isfinite(u.history.longitudinalAcceleration)) << n << " " << bad;
            EXPECT_TRUE(std::isfinite(u.power.batteryVolts)) << n << " " << bad;
        }
        s.host.parkedAt(50.0, 8.0);
        s.host.flying(450);
    }
}

TEST(SimStateReading, SimSecondsAreTruncatedAndKeptWhenNotANumber) {
    Scenario s;
    InsUnit& u = s.unit(1);
    s.host.set(token::SimSeconds, 99.9);
    readSimSeconds(s.host, u);
    EXPECT_EQ(u.simSeconds, 99);
    s.host.set(token::SimSeconds, std::numeric_limits<double>::quiet_NaN());
    readSimSeconds(s.host, u);
    EXPECT_EQ(u.simSeconds, 99);
    s.host.set(token::SimSeconds, 1e300);
    readSimSeconds(s.host, u);
    EXPECT_EQ(u.simSeconds, 2147483647) << "saturates rather than overflowing";
}

}  // namespace
