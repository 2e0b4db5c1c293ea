#include <gtest/gtest.h>

#include <cmath>

#include "ins_scenario.h"
#include "trinav/codes.h"
#include "trinav/great_circle.h"
#include "trinav/inertial_nav.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

// Angles are in degrees and speeds in knots. The wind direction is where the wind comes from, so a
// wind direction equal to the heading gives a positive headwind.
struct WindCase {
    const char* what;
    double heading, windDirection, windSpeed, groundSpeed;
    double track, driftAngle;
};

TEST(TrackAndWind, DriftAngleFromTheCrosswindAboveSeventyFiveKnots) {
    // The drift angle is the arcsine of crosswind over ground speed, and the track is heading
    // minus drift: 50 / 400 gives 7.1808 degrees. In the last row the ratio is 5, outside the
    // arcsine's domain, and the drift stops at 90 degrees.
    const WindCase cases[] = {
        {"no wind", 90, 0, 0, 400, 90, 0},
        {"slow: no drift whatever the wind", 90, 0, 50, 75, 90, 0},
        {"wind from the left pushes the track right", 90, 0, 50, 400, 90 + 7.1808, -7.1808},
        {"wind from the right", 90, 180, 50, 400, 90 - 7.1808, 7.1808},
        {"a sum just below 0 keeps its sign", 1, 90, 50, 400, -6.17966, 7.17966},
        {"crosswind stronger than the ground speed", 0, 270, 500, 100, 90, -90},
    };
    for (const auto& c : cases) {
        InsUnit u;
        u.sim.heading = c.heading;
        u.sim.windDirection = c.windDirection;
        u.sim.windSpeed = c.windSpeed;
        u.sim.groundSpeed = c.groundSpeed;
        trackAndWindStep(u);
        EXPECT_NEAR(u.nav.track, c.track, 1e-3) << c.what;
        EXPECT_NEAR(u.nav.driftAngle, c.driftAngle, 1e-3) << c.what;
        EXPECT_NEAR(u.nav.headwindComponent, std::cos((c.windDirection - c.heading) * DegToRad) * c.windSpeed, 1e-9);
        EXPECT_EQ(codeState(u, 2, 42), std::fabs(c.driftAngle) > 45 ? 2 : 0) << c.what;
    }
}

TEST(UnsteadyWind, TenDegreesOfShiftsSetItAndThirtyQuietSecondsClearIt) {
    InsUnit u;
    u.simSeconds = 100;
    u.history.windClock = 99;
    u.history.lastWindDirection = 200;
    u.sim.windDirection = 200;
    unsteadyWindStep(u);
    double direction = 200;
    // The shifts add up to 3, 6, 9 and 12 degrees, so the fourth is the first to pass ten.
    for (int i = 0; i < 4; ++i) {
        direction += 3;
        u.sim.windDirection = direction;
        u.simSeconds += 1;
        unsteadyWindStep(u);
        EXPECT_EQ(u.history.windShift, i == 3 ? 1 : 0) << "after " << (i + 1) * 3 << " degrees";
    }
    unsteadyWindStep(u);  // same second: not counted
    int quiet = 0;
    while (u.history.windShift == 1 && quiet < 100) {
        u.simSeconds += 1;
        unsteadyWindStep(u);
        ++quiet;
    }
    EXPECT_EQ(quiet, 30);
    EXPECT_DOUBLE_EQ(u.history.windShiftScore, 0.0);
}

TEST(Acceleration, FirstValueOneSimSecondAfterTheFirstSample) {
    Scenario s;
    InsUnit& u = s.unit(2);
    u.unitNumber = 2;
    u.simSeconds = 10;
    u.sim.trueAirspeed = 300;
    accelerationStep(*s.sys, u);
    EXPECT_EQ(u.history.longitudinalAcceleration, 0.0);
    u.sim.trueAirspeed = 301;
    accelerationStep(*s.sys, u);  // same second
    EXPECT_EQ(u.history.longitudinalAcceleration, 0.0);
    u.simSeconds = 11;
    // The rate is 1 kt/s only if the call within the same second left the first sample of 300 kt
    // in place; had it stored 301, the difference here would be 0.
    accelerationStep(*s.sys, u);
    EXPECT_NEAR(u.history.longitudinalAcceleration, 0.51440329218107 * 101.93679918450562, 1e-9) << "1 kt/s is 52.4 mg";
    u.simSeconds = 15;
    u.sim.trueAirspeed = 305;
    accelerationStep(*s.sys, u);
    EXPECT_NEAR(u.history.longitudinalAcceleration, 0.51440329218107 * 101.93679918450562, 1e-9) << "averaged over 4 s";
}

TEST(CorrectionStep, MovesTheLargerOffsetAtTheRateAndTheSmallerInProportion) {
    Scenario s;
    InsUnit& u = s.unit(1);
    u.alignment.errorMode = 9;  // 9e-05 degrees per second
    u.alignment.correctionActive = 1;
    u.nav.updateCorrection = {0.0, 0.0};
    // Latitude has the larger offset and moves the full 0.00009 per step, so it needs ten steps.
    // Longitude has half the offset and moves half as far, which lets both arrive together.
    u.nav.correctionTarget = {0.0009, -0.00045};
    correctionStep(*s.sys, u);
    EXPECT_NEAR(u.nav.updateCorrection.latitude, 0.00009, 1e-15);
    EXPECT_NEAR(u.nav.updateCorrection.longitude, -0.000045, 1e-15);
    int steps = 1;
    while (u.alignment.correctionActive != 0 && steps < 100) {
        correctionStep(*s.sys, u);
        ++steps;
    }
    // Rounding in the repeated additions can leave the tenth step just short of the target, so an
    // eleventh is allowed.
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11) << "the last step lands on the target";
    EXPECT_DOUBLE_EQ(u.nav.updateCorrection.latitude, 0.0009);
    EXPECT_DOUBLE_EQ(u.nav.updateCorrection.longitude, -0.00045);
}

class Navigating : public ::testing::Test {
protected:
    Navigating() { s.bringToNav({1}); }
    // A manual update d NM north of the held inertial position, one minute after NAV entry.
    void manualUpdate(double nm) {
        s.input(1, [&](InsUnit& u) {
            u.simSeconds = u.history.navStartTime + 60;
            u.cdu.lights.holdOn = 1;
            // Has to come before the held position is read, since the update position is built
            // from it. 2.9 NM north is 2.9 / 60 = 0.0483 degrees of latitude.
            freezePositions(u);
            const Position held = u.nav.heldInertialPosition;
            u.nav.updatePosition = {held.latitude + nm / 60.0, held.longitude};
            u.nav.updatePending = 1;
            u.nav.updateRequest = 1;
            // Starts away from 1, so that a restored index can be told from one left alone.
            u.alignment.statusIndex = 5;
            applyManualUpdate(*s.sys, u);
        });
    }
    Scenario s;
    InsUnit& u1 = s.unit(1);
};

TEST_F(Navigating, ManualUpdateWithinThreeMilesRestoresTheAccuracyIndex) {
    manualUpdate(2.9);
    EXPECT_EQ(u1.alignment.statusIndex, 1);
    EXPECT_DOUBLE_EQ(u1.alignment.statusAccumulator, 1.0);
    EXPECT_EQ(u1.cdu.lights.holdOn, 0);
    EXPECT_EQ(u1.nav.updatePending, 0);
    EXPECT_EQ(u1.nav.heldInertialPosition.latitude, 0.0) << "HOLD released";
    EXPECT_NEAR(u1.nav.updateCorrection.latitude, 2.9 / 60.0, 1e-12);
}

TEST_F(Navigating, ManualUpdateBeyondTheLimitKeepsTheIndexAndIsReported) {
    manualUpdate(3.2);
    EXPECT_EQ(u1.alignment.statusIndex, 5);
    // The code is looked for after the next update, not straight after the input.
    s.second();
    EXPECT_EQ(codeState(u1, 6, 56), 2);
    EXPECT_NEAR(u1.nav.updateExcess, 3.2, 1e-6);
    // The correction is applied although the index was not restored: the indicated position lies
    // the full 3.2 NM from the inertial one.
    EXPECT_NEAR(gcDistance(u1.positions.inertialPosition, u1.positions.indicatedPosition), 3.2, 1e-6);
}

TEST(ManualUpdate, AcrossTheMeridianTheCorrectionIsTheShortOne) {
    // The held inertial position and the keyed one on either side of 180, and at Greenwich.
    for (double meridian : {180.0, 0.0}) {
        Scenario s;
        s.parkAt({40.0, std::remainder(meridian - 0.0005, 360.0)});
        s.bringToNav({1});
        Position keyed;
        s.input(1, [&](InsUnit& u) {
            u.cdu.lights.holdOn = 1;
            freezePositions(u);
            keyed = {u.nav.heldInertialPosition.latitude, std::remainder(u.nav.heldInertialPosition.longitude + 0.001, 360.0)};
            u.nav.updatePosition = keyed;
            u.nav.updatePending = 1;
            u.nav.updateRequest = 1;
            u.alignment.statusIndex = 5;
            applyManualUpdate(*s.sys, u);
        });
        const InsUnit& u = s.unit(1);
        EXPECT_NEAR(u.nav.updateCorrection.longitude, 0.001, 1e-9) << meridian;
        EXPECT_EQ(u.alignment.statusIndex, 1) << meridian;
        s.second();
        EXPECT_TRUE(onEarth(u.positions.indicatedPosition)) << meridian;
        EXPECT_LT(gcDistance(u.positions.indicatedPosition, keyed), 0.01) << meridian;
        EXPECT_EQ(codeState(u, 6, 56), 0) << meridian;
    }
}

TEST_F(Navigating, WithoutWindTheTrackIsTheHeadingAndDriftGrowsAlongItsBearing) {
    s.host.flying(400);
    s.host.set(token::Heading, 123);
    s.seconds(3);
    EXPECT_DOUBLE_EQ(u1.nav.driftAngle, 0.0);
    EXPECT_NEAR(u1.nav.track, 123.0, 1e-9);
    EXPECT_NEAR(u1.nav.groundSpeed, 400.0, 1e-9);
    // The drift must already be running, or the 100 seconds below would not all count.
    ASSERT_NE(u1.nav.driftClock, 0);
    const double before = u1.nav.driftDistance;
    s.seconds(100);
    EXPECT_NEAR(u1.nav.driftDistance - before, 100 * u1.nav.driftRate, 1e-9);
    // The drift moves the inertial position away from the simulator's by that distance.
    const Position truth{u1.sim.latitude, u1.sim.longitude};
    // Adding the alignment offset to the true position leaves drift as the only difference. Drift
    // is kept in metres and converted to NM.
    EXPECT_NEAR(gcDistance(truth + u1.nav.alignmentOffset, u1.positions.inertialPosition),
                u1.nav.driftDistance * NmPerMetre, 1e-6);
}

TEST_F(Navigating, InertialPositionCarriedOverThePoleStaysOnTheGlobe) {
    s.host.parkedAt(89.9, 8.0);
    s.input(1, [](InsUnit& u) {
        // With drift at zero only the offset acts: 89.9 + 0.5 = 90.4 is reflected to 89.6, and
        // longitude 8 becomes 188, wrapped to -172.
        u.nav.alignmentOffset = {0.5, 0.0};
        u.nav.driftDistance = 0.0;
        u.nav.driftRate = 0.0;
    });
    s.second();
    EXPECT_NEAR(u1.positions.inertialPosition.latitude, 89.6, 1e-3);
    EXPECT_NEAR(u1.positions.inertialPosition.longitude, -172.0, 1e-2);
}

}  // namespace
