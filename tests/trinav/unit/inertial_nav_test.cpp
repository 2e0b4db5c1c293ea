#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ins_scenario.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/mode_selector.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

struct WindCase {
    const char* what;
    double heading, windDirection, windSpeed, groundSpeed;
    double track, driftAngle;
};

TEST(TrackAndWind, DriftAngleFromTheCrosswindAboveSeventyFiveKnots) {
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
        EXPECT_EQ(codeState(u, Code::DriftAngleExcess), std::fabs(c.driftAngle) > 45 ? CodeState::Active : CodeState::None) << c.what;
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

// Winds whose direction never moves by a degree from one second to the next, sampled from
// a unit's first navigating update on: none of them is a wind shift, whatever direction the
// first sample has and however the direction passes north.
TEST(UnsteadyWind, AWindThatNeverMovesByADegreeNeverWarnsFromItsFirstSampleOn) {
    struct Case {
        const char* what;
        double (*directionAt)(int second);
    } cases[] = {
        {"steady from the west", [](int) { return 270.0; }},
        {"steady from the east", [](int) { return 90.0; }},
        {"steady from 359", [](int) { return 359.0; }},
        {"steady from north, read as 360 and as 0 in turn", [](int t) { return t % 2 == 0 ? 360.0 : 0.0; }},
        {"veering through north", [](int t) { return std::fmod(357.0 + 0.5 * t, 360.0); }},
        {"backing through north", [](int t) { return std::fmod(363.0 - 0.5 * t, 360.0); }},
    };
    for (const Case& c : cases) {
        InsUnit u;
        u.simSeconds = 5000;
        for (int t = 0; t < 45; ++t, ++u.simSeconds) {
            u.sim.windDirection = c.directionAt(t);
            unsteadyWindStep(u);
            ASSERT_EQ(u.history.windShift, 0) << c.what << ", second " << t;
        }
    }
}

// The comparison begins with the second sample: a shift of ten degrees or more in the first
// second after it warns at once, also across north.
TEST(UnsteadyWind, AShiftRightAfterTheFirstSampleWarnsAtOnce) {
    struct Case {
        double first, second;
        int warns;
    } cases[] = {{270, 281, 1}, {270, 279, 0}, {355, 6, 1}, {6, 355, 1}, {355, 4, 0}, {0, 350, 1}};
    for (const Case& c : cases) {
        InsUnit u;
        u.simSeconds = 5000;
        u.sim.windDirection = c.first;
        unsteadyWindStep(u);
        EXPECT_EQ(u.history.windShift, 0) << c.first << " is the first sample";
        u.simSeconds += 1;
        u.sim.windDirection = c.second;
        unsteadyWindStep(u);
        EXPECT_EQ(u.history.windShift, c.warns) << c.first << " then " << c.second;
    }
}

// A unit switched off forgets its wind: a warning it showed does not come back with it.
TEST(UnsteadyWind, AUnitResetEndsTheWarningAndForgetsTheSample) {
    InsUnit u;
    u.simSeconds = 5000;
    for (double d : {200.0, 212.0}) {
        u.sim.windDirection = d;
        unsteadyWindStep(u);
        u.simSeconds += 1;
    }
    ASSERT_EQ(u.history.windShift, 1);
    unitReset(u);
    EXPECT_EQ(u.history.windShift, 0);
    EXPECT_EQ(u.history.windShiftScore, 0.0);
    u.sim.windDirection = 300;
    unsteadyWindStep(u);
    EXPECT_EQ(u.history.windShift, 0) << "the first sample after the reset";
}

// A unit aligned and brought to NAV in a steady wind of 40 kt from 270, then flown at 300
// kt with its CDU at WIND and HOLD, where a wind shift shows as flashing eights.
class SteadyWind : public ::testing::Test {
protected:
    SteadyWind() {
        s.host.set(token::WindDirection, 270);
        s.host.set(token::WindSpeed, 40);
        s.bringToNav({1}, std::nullopt, [&] { warnedOnTheGround += s.unit(1).history.windShift; });
    }
    void flyAtTheWindHoldPage() {
        s.host.flying(300);
        s.host.set(token::Mach, trinavtest::machRaw(0.45));
        s.input(1, [](InsUnit& u) {
            u.cdu.controls.dataSelector = 6;
            u.cdu.lights.holdOn = 1;
            setDisplayMode(u, displayRow::FromSelector);
        });
        ASSERT_EQ(s.unit(1).cdu.row.displayMode, displayRow::Wind + 1);
    }
    // Runs `count` seconds; the seconds in which the unit warned of a wind shift.
    int secondsWarned(int count) {
        int warned = 0;
        for (int i = 0; i < count; ++i) {
            s.second();
            if (s.unit(1).history.windShift != 0 || std::strcmp(s.unit(1).cdu.leftDisplay.text, "") != 0) ++warned;
        }
        return warned;
    }
    Scenario s;
    int warnedOnTheGround = 0;  // seconds with a wind shift from NAV entry on
};

TEST_F(SteadyWind, NoShiftFromNavEntryOnAndTheWindHoldPageStaysDark) {
    flyAtTheWindHoldPage();
    EXPECT_EQ(secondsWarned(40) + warnedOnTheGround, 0);
    EXPECT_EQ(s.unit(1).cdu.leftDisplay.sign, 2) << "a tail wind on heading 90: the wind page is valid";
}

// Back to STBY, realigned while the wind has turned to 300, and into NAV again: the unit
// took no wind samples while it did not navigate, so the wind it meets in NAV is a first
// sample again, not a shift from the one it had before.
TEST_F(SteadyWind, AfterARealignmentTheWindMetInNavIsNoShift) {
    s.left(1);
    ASSERT_GT(s.until([&] { return s.unit(1).mode == ModeAlign; }, 10), 0);
    s.pull(1);
    s.left(1);
    ASSERT_GT(s.until([&] { return s.unit(1).mode == ModeStandby; }, 10), 0);
    s.host.set(token::WindDirection, 300);
    s.seconds(5);
    s.immediateAlignment();
    s.pull(1);
    s.right(1);
    s.second();
    s.insert(1, {50.0, 8.0});
    s.right(1);
    warnedOnTheGround = 0;
    ASSERT_GT(s.until([&] {
        warnedOnTheGround += s.unit(1).history.windShift;
        return s.unit(1).mode == ModeNav;
    }, 2000), 0);
    flyAtTheWindHoldPage();
    EXPECT_EQ(secondsWarned(40) + warnedOnTheGround, 0);
    // A shift after that is seen as before.
    s.host.set(token::WindDirection, 315);
    EXPECT_GT(secondsWarned(2), 0);
}

// Unit 2 is not updated while its MSU is off the panel: the wind it meets when the MSU is
// back is a first sample again.
TEST(UnsteadyWind, AUnitNotUpdatedWhileItsMsuWasAwayTakesAFirstSampleAgain) {
    Scenario s;
    s.host.set(token::WindDirection, 270);
    s.host.set(token::WindSpeed, 40);
    s.bringToNav({1, 2});
    s.disconnect(2);
    s.host.set(token::WindDirection, 300);
    s.second({1});
    ASSERT_EQ(s.unit(1).history.windShift, 1) << "unit 1 saw the wind turn";
    s.seconds(60, {1});
    s.connect(2);
    for (int i = 0; i < 40; ++i) {
        s.second({1, 2});
        ASSERT_EQ(s.unit(2).history.windShift, 0) << "second " << i;
    }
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
    u.alignment.errorMode = row::SingleDme1;  // 9e-05 degrees per second
    u.alignment.correctionActive = 1;
    u.nav.updateCorrection = {0.0, 0.0};
    u.nav.correctionTarget = {0.0009, -0.00045};
    correctionStep(*s.sys, u);
    EXPECT_NEAR(u.nav.updateCorrection.latitude, 0.00009, 1e-15);
    EXPECT_NEAR(u.nav.updateCorrection.longitude, -0.000045, 1e-15);
    int steps = 1;
    while (u.alignment.correctionActive != 0 && steps < 100) {
        correctionStep(*s.sys, u);
        ++steps;
    }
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
            freezePositions(u);
            const Position held = u.nav.heldInertialPosition;
            u.nav.updatePosition = {held.latitude + nm / 60.0, held.longitude};
            u.nav.updatePending = 1;
            u.nav.updateRequest = 1;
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
    s.second();
    EXPECT_EQ(codeState(u1, Code::CorrectionExcess), CodeState::Active);
    EXPECT_NEAR(u1.nav.updateExcess, 3.2, 1e-6);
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
        EXPECT_EQ(codeState(u, Code::CorrectionExcess), CodeState::None) << meridian;
    }
}

TEST_F(Navigating, WithoutWindTheTrackIsTheHeadingAndDriftGrowsAlongItsBearing) {
    s.host.flying(400);
    s.host.set(token::Heading, 123);
    s.seconds(3);
    EXPECT_DOUBLE_EQ(u1.nav.driftAngle, 0.0);
    EXPECT_NEAR(u1.nav.track, 123.0, 1e-9);
    EXPECT_NEAR(u1.nav.groundSpeed, 400.0, 1e-9);
    ASSERT_NE(u1.nav.driftClock, 0);
    const double before = u1.nav.driftDistance;
    s.seconds(100);
    EXPECT_NEAR(u1.nav.driftDistance - before, 100 * u1.nav.driftRate, 1e-9);
    // The drift moves the inertial position away from the simulator's by that distance.
    const Position truth{u1.sim.latitude, u1.sim.longitude};
    EXPECT_NEAR(gcDistance(truth + u1.nav.alignmentOffset, u1.positions.inertialPosition),
                u1.nav.driftDistance * NmPerMetre, 1e-6);
}

TEST_F(Navigating, InertialPositionCarriedOverThePoleStaysOnTheGlobe) {
    s.host.parkedAt(89.9, 8.0);
    s.input(1, [](InsUnit& u) {
        u.nav.alignmentOffset = {0.5, 0.0};
        u.nav.driftDistance = 0.0;
        u.nav.driftRate = 0.0;
    });
    s.second();
    EXPECT_NEAR(u1.positions.inertialPosition.latitude, 89.6, 1e-3);
    EXPECT_NEAR(u1.positions.inertialPosition.longitude, -172.0, 1e-2);
}

}  // namespace
