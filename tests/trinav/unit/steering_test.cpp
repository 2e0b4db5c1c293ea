// Leg steering on a bare unit record (the steering steps read only the unit), and the
// coupling and heading event through the strict host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/tokens.h"
#include "ins_scenario.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/steering.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

constexpr double NmPerDegree = 60.00;  // along the equator, near enough for placing a unit

// A unit steering leg 1 -> 2 along the equator from 0E to 1E, waypoint 3 placed by the test,
// flying east at `knots`.
InsUnit legUnit(Position third, double knots, bool thirdValid = true) {
    InsUnit u;
    storeWaypoint(u, 1, {0.0, 0.0});
    storeWaypoint(u, 2, {0.0, 1.0});
    if (thirdValid) storeWaypoint(u, 3, third);
    u.cdu.fromTo.fromWaypoint = 1;
    u.cdu.fromTo.toWaypoint = 2;
    selectLeg(u, 1);
    u.nav.groundSpeed = knots;
    u.nav.track = 90.0;
    return u;
}

// Places the unit on the leg `seconds` before waypoint 2 at its ground speed, and steers.
void secondsBefore(InsUnit& u, double seconds) {
    const double nm = u.nav.groundSpeed * seconds / 3600.0;
    u.positions.indicatedPosition = {0.0, 1.0 - nm / (gcDistance({0, 0}, {0, 1}))};
    steeringValues(u);
    legSwitching(u);
}

bool switched(const InsUnit& u) { return u.steering.legFrom == 2 && u.steering.legTo == 3; }

TEST(LegSwitching, SwitchesAtTheLeadTimeOfTheTurnAhead) {
    struct Case {
        const char* what;
        Position third;
        double lead;
    } cases[] = {
        {"straight on: 10 s", {0.0, 2.0}, 10.0},
        {"90 degrees left: 50 s", {1.0, 1.0}, 50.0},
        {"90 degrees right: 50 s", {-1.0, 1.0}, 50.0},
        {"45 degrees: 27.5 s", {1.0, 2.0}, 27.5},
    };
    for (const auto& c : cases) {
        InsUnit u = legUnit(c.third, 300.0);
        secondsBefore(u, c.lead + 0.5);
        EXPECT_FALSE(switched(u)) << c.what;
        secondsBefore(u, c.lead - 0.5);
        EXPECT_TRUE(switched(u)) << c.what;
        EXPECT_EQ(u.cdu.fromTo.fromWaypoint, 2);
        EXPECT_EQ(u.cdu.fromTo.toWaypoint, 3);
        EXPECT_NEAR(u.steering.legCourse, gcCourse({0, 1}, c.third), 1e-9) << c.what;
    }
}

TEST(LegSwitching, AlertLightsTwoMinutesAheadFrom250Knots) {
    for (double knots : {240.0, 250.0}) {
        InsUnit u = legUnit({0.0, 2.0}, knots);
        secondsBefore(u, 125.0);
        EXPECT_EQ(u.lamps.alertLight, 0) << knots;
        secondsBefore(u, 115.0);
        EXPECT_EQ(u.lamps.alertLight, knots >= 250.0 ? 1 : 0) << knots;
        EXPECT_EQ(u.lamps.alertFlashing, 0);
        secondsBefore(u, 5.0);
        EXPECT_TRUE(switched(u));
        EXPECT_EQ(u.lamps.alertLight, 0) << "a new leg puts the lamp out";
    }
}

TEST(LegSwitching, ManualModeAndTheLastLegEndWithAFlashingAlert) {
    struct Case {
        const char* what;
        bool manual, thirdValid;
    } cases[] = {{"MAN with a next waypoint", true, true}, {"AUTO on the last leg", false, false}};
    for (const auto& c : cases) {
        InsUnit u = legUnit({0.0, 2.0}, 300.0, c.thirdValid);
        u.cdu.controls.manualLegMode = c.manual ? 1 : 0;
        u.wallClock = 1000;
        for (double t : {100.0, 50.0, 9.0, 2.0, 0.0}) secondsBefore(u, t);
        EXPECT_EQ(u.steering.legTo, 2) << c.what;
        EXPECT_EQ(u.lamps.alertFlashing, 1) << c.what;
        EXPECT_EQ(u.steering.lastLegReached, 1) << c.what;
        // 1 Hz on wall seconds: once per new second, not per update.
        std::vector<int> lamp;
        for (std::int64_t w : {1000, 1001, 1001, 1002, 1003}) {
            u.wallClock = w;
            steeringTimers(u);
            lamp.push_back(u.lamps.alertLight);
        }
        EXPECT_EQ(lamp, (std::vector<int>{1, 0, 0, 1, 0})) << c.what;
        // A new leg ends the flashing.
        u.cdu.fromTo.fromWaypoint = 0;
        setLeg(u, 0);
        EXPECT_EQ(u.lamps.alertFlashing, 0);
        EXPECT_EQ(u.lamps.alertLight, 0);
        EXPECT_EQ(u.steering.lastLegReached, 0);
    }
}

TEST(LegSwitching, PassingTheToWaypointAbeamSwitchesWithinTwoMinutes) {
    InsUnit u = legUnit({1.0, 1.0}, 300.0);
    // 12 NM past waypoint 2 (144 s at 300 kt) beside the leg: too far for the switch.
    u.positions.indicatedPosition = {0.05, 1.2};
    steeringValues(u);
    EXPECT_EQ(u.steering.alongState, 1);
    legSwitching(u);
    EXPECT_FALSE(switched(u));
    // 6 NM past (72 s): more than the 50 s lead time, but past the waypoint.
    u.positions.indicatedPosition = {0.05, 1.1};
    steeringValues(u);
    EXPECT_EQ(u.steering.alongState, 1);
    legSwitching(u);
    EXPECT_TRUE(switched(u));
}

TEST(SteeringValues, AlongStateCrossTrackAndDesiredTrack) {
    InsUnit u = legUnit({0.0, 2.0}, 300.0);
    struct Case {
        Position here;
        std::int32_t alongState;
        double crossTrack;  // NM, right of the leg positive
    } cases[] = {
        {{-0.1, -0.2}, -1, 6.0},  // behind waypoint 1, south (right of an eastbound leg)
        {{0.1, 0.5}, 0, -6.0},
        {{-0.05, 0.5}, 0, 3.0},
        {{0.0, 1.2}, 1, 0.0},
    };
    for (const auto& c : cases) {
        u.positions.indicatedPosition = c.here;
        steeringValues(u);
        EXPECT_EQ(u.steering.alongState, c.alongState) << c.here.latitude << " " << c.here.longitude;
        EXPECT_NEAR(u.steering.crossTrack, c.crossTrack, 0.05);
    }
    // On the leg the desired track is the course of the great circle from the abeam point.
    u.positions.indicatedPosition = {0.1, 0.5};
    u.nav.track = 100.0;
    steeringValues(u);
    EXPECT_NEAR(u.steering.desiredTrack, 90.0, 1e-6);
    EXPECT_NEAR(u.steering.trackAngleError, 10.0, 1e-6);
    EXPECT_NEAR(u.steering.steeringPoint.latitude, 0.0, 1e-9);
    EXPECT_NEAR(u.steering.steeringPoint.longitude, 0.5, 1e-6);
    EXPECT_NEAR(u.steering.timeToGo, gcDistance({0.1, 0.5}, {0, 1}) / 300.0 * 60.0, 1e-9);
}

TEST(SteeringValues, TheSteeringPointOfALegAcross180LiesWithin180) {
    // Westbound from just east of 180 and eastbound from just west of it, and at Greenwich.
    const struct {
        Position from, to, here;
    } cases[] = {
        {{40.0, -179.99}, {40.0, 179.0}, {40.0, 179.5}},
        {{40.0, 179.99}, {40.0, -179.0}, {40.0, -179.5}},
        {{40.0, 0.01}, {40.0, -1.0}, {40.0, -0.5}},
    };
    for (const auto& c : cases) {
        InsUnit u;
        storeWaypoint(u, 1, c.from);
        storeWaypoint(u, 2, c.to);
        u.cdu.fromTo.fromWaypoint = 1;
        u.cdu.fromTo.toWaypoint = 2;
        selectLeg(u, 1);
        u.nav.groundSpeed = 300.0;
        u.positions.indicatedPosition = c.here;
        steeringValues(u);
        EXPECT_EQ(u.steering.alongState, 0) << c.from.longitude;
        EXPECT_TRUE(onEarth(u.steering.steeringPoint)) << c.from.longitude << ": " << u.steering.steeringPoint.longitude;
        EXPECT_LT(gcDistance(u.steering.steeringPoint, c.here), 0.1) << c.from.longitude;
    }
}

TEST(SteeringValues, NoSpeedNoEstimateAndNoSwitch) {
    InsUnit u = legUnit({0.0, 2.0}, 0.0);
    u.positions.indicatedPosition = {0.0, 1.0};  // on the TO waypoint
    steeringValues(u);
    EXPECT_EQ(u.steering.timeToGo, NoTimeEstimate);
    legSwitching(u);
    EXPECT_FALSE(switched(u));
    EXPECT_EQ(u.lamps.alertLight, 0);
}

// Degenerate legs: every steering value and the heading sent stay numbers.
TEST(SteeringValues, PolesAntimeridianAndZeroLegsGiveNumbers) {
    struct Case {
        const char* what;
        Position from, to, here;
    } cases[] = {
        {"from the north pole", {90.0, 0.0}, {60.0, 10.0}, {70.0, 5.0}},
        {"to the south pole", {-60.0, 0.0}, {-90.0, 0.0}, {-70.0, 0.0}},
        {"over the south pole", {-80.0, 0.0}, {-80.0, 180.0}, {-90.0, 0.0}},
        {"across the antimeridian", {10.0, 179.5}, {10.0, -179.5}, {10.0, 180.0}},
        {"here on the FROM waypoint", {10.0, 10.0}, {11.0, 10.0}, {10.0, 10.0}},
        {"here on the TO waypoint", {10.0, 10.0}, {11.0, 10.0}, {11.0, 10.0}},
        {"a leg of zero length", {10.0, 10.0}, {10.0, 10.0}, {10.5, 10.0}},
        {"a zero leg flown over", {10.0, 10.0}, {10.0, 10.0}, {10.0, 10.0}},
        {"a quarter round off the leg", {0.0, 0.0}, {0.0, 10.0}, {90.0, 0.0}},
        {"antipodal", {0.0, 0.0}, {0.0, 180.0}, {0.0, -90.0}},
    };
    for (const auto& c : cases) {
        trinavtest::InsHost host;
        InsUnit u;
        u.unitNumber = 1;
        ASSERT_TRUE(storeWaypoint(u, 1, c.from));
        ASSERT_TRUE(storeWaypoint(u, 2, c.to));
        u.cdu.fromTo.fromWaypoint = 1;
        u.cdu.fromTo.toWaypoint = 2;
        selectLeg(u, 1);
        u.positions.indicatedPosition = c.here;
        u.nav.groundSpeed = 400.0;
        u.nav.track = 45.0;
        u.steering.autopilotCoupled = 1;
        steeringValues(u);
        legSwitching(u);
        autopilotSteering(u);
        headingOutput(u, host);
        const Steering& s = u.steering;
        for (double v : {s.legCourse, s.legDistance, s.desiredTrack, s.bearingToWaypoint, s.distanceToWaypoint,
                         s.timeToGo, s.trackAngleError, s.crossTrack, s.offLegAngle, s.alongTrackAngle,
                         s.steeringPoint.latitude, s.steeringPoint.longitude, s.commandedCourse, s.headingCorrection})
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        for (const auto& e : host.strict().takeEvents()) {
            EXPECT_EQ(e.event, frame::HeadingSelectKey);
            EXPECT_LE(e.value, 360u) << c.what;
        }
    }
}

TEST(Waypoints, OutOfRangeEntriesAreRefused) {
    InsUnit u;
    EXPECT_FALSE(storeWaypoint(u, 0, {1, 1})) << "waypoint 0 is the present position";
    EXPECT_FALSE(storeWaypoint(u, 10, {1, 1}));
    EXPECT_FALSE(storeWaypoint(u, 1, {90.5, 1}));
    EXPECT_FALSE(storeWaypoint(u, 1, {1, -180.5}));
    EXPECT_FALSE(storeWaypoint(u, 1, {std::nan(""), 1}));
    EXPECT_EQ(u.steering.waypointValid[1], 0);
    EXPECT_TRUE(storeWaypoint(u, 9, {-90, 180}));
}

TEST(LegSelection, WithoutAValidLegTheUnitSearchesEveryTwoSeconds) {
    InsUnit u;
    u.steering.waypointValid[0] = 1;
    u.cdu.fromTo.fromWaypoint = 0;
    u.cdu.fromTo.toWaypoint = 1;
    selectLeg(u, 1);
    EXPECT_EQ(u.steering.legActive, 0);
    EXPECT_EQ(u.cdu.fromTo.legAwaited, 1);
    EXPECT_EQ(u.cdu.fromTo.blinkActive, 1);
    storeWaypoint(u, 5, {1, 1});
    u.positions.indicatedPosition = {0.5, 0.5};
    // The shown pair moves on (0-1, 2-1, 2-3, 4-3, 4-5) until it names a valid waypoint.
    std::vector<std::pair<int, int>> shown;
    for (std::int64_t w = 100; w < 120 && u.steering.legActive == 0; ++w) {
        u.wallClock = w;
        steeringTimers(u);
        shown.emplace_back(u.cdu.fromTo.fromWaypoint, u.cdu.fromTo.toWaypoint);
    }
    EXPECT_EQ(u.steering.legActive, 1);
    EXPECT_EQ(u.steering.legFrom, 0);
    EXPECT_EQ(u.steering.legTo, 5);
    EXPECT_EQ(u.steering.waypoints[0], (Position{0.5, 0.5})) << "the leg starts here and now";
    EXPECT_EQ(u.cdu.fromTo.blinkActive, 0);
    EXPECT_EQ(shown.back(), (std::pair<int, int>{0, 5}));
}

// ----- autopilot -------------------------------------------------------------------------------

// North is 360, also when the course rounds to 0; a selector at 0 or 360 already shows it.
TEST(HeadingOutput, WrapsInto1To360AndSendsOnlyAChange) {
    struct Case {
        double course, variation;
        double bug;
        int sent;  // -1 nothing
    } cases[] = {
        {360.0, 0.0, 90.0, 360}, {-1.0, 0.0, 0.0, 359}, {359.5, 0.0, 90.0, 360}, {0.4, 0.0, 0.0, -1}, {0.4, 0.0, 90.0, 360}, {0.4, 0.0, 360.0, -1},
        {10.0, 5.0, 0.0, 15},   {10.0, 0.0, 10.0, -1},  {350.0, 20.0, 0.0, 10},  {-0.5, 0.0, 0.0, 359},
    };
    for (const auto& c : cases) {
        trinavtest::InsHost host;
        InsUnit u;
        u.steering.commandedCourse = c.course;
        u.sim.magneticVariation = c.variation;
        u.sim.headingBug = c.bug;
        headingOutput(u, host);
        const auto events = host.strict().takeEvents();
        if (c.sent < 0) {
            EXPECT_TRUE(events.empty()) << c.course;
        } else {
            ASSERT_EQ(events.size(), 1u) << c.course;
            EXPECT_EQ(events[0].event, 0x101FAu);
            EXPECT_EQ(events[0].value, static_cast<std::uint32_t>(c.sent)) << c.course;
        }
    }
}

TEST(HeadingOutput, AHeadingBiasIsAddedAndRaisesCode0325) {
    trinavtest::InsHost host;
    InsUnit u;
    u.steering.commandedCourse = 90.0;
    u.failures.headingBias = 7;
    headingOutput(u, host);
    const auto events = host.strict().takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, 97u);
    EXPECT_EQ(codeState(u, Code::AutopilotHeadingError), CodeState::Active);
}

TEST(AutopilotSteering, CloseToTheLegTheCorrectionTurnsTowardIt) {
    struct Case {
        double crossTrack, offLegAngle, correction;
    } cases[] = {
        {0.05, 10, 0}, {0.3, 10, -3}, {-0.3, -10, 3}, {1.0, 30, -7.5}, {3.0, 3, -10}, {3.0, 30, -30}, {-3.0, -150, 30},
    };
    for (const auto& c : cases) {
        InsUnit u;
        u.nav.groundSpeed = 4000.0;  // fast enough that every case is close to the leg
        u.steering.crossTrack = c.crossTrack;
        u.steering.offLegAngle = c.offLegAngle;
        u.steering.bearingToWaypoint = 123.0;
        u.steering.legFrom = 1;
        autopilotSteering(u);
        EXPECT_EQ(u.steering.intercepting, 0);
        EXPECT_EQ(u.steering.commandedCourse, 123.0);
        EXPECT_NEAR(u.steering.headingCorrection, c.correction, 1e-9) << c.crossTrack << " " << c.offLegAngle;
    }
    // Far from the leg the unit flies to the steering point; slow, it commands no correction.
    InsUnit far = legUnit({0, 2}, 300.0);
    far.positions.indicatedPosition = {1.0, 0.5};
    steeringValues(far);
    autopilotSteering(far);
    EXPECT_EQ(far.steering.intercepting, 1);
    EXPECT_NEAR(far.steering.commandedCourse, 180.0, 1e-6);
    far.nav.groundSpeed = 50.0;
    far.steering.headingCorrection = 5.0;
    autopilotSteering(far);
    EXPECT_EQ(far.steering.headingCorrection, 0.0);
}

TEST(Coupling, OneUnitAtATimeAndOnlyInNav) {
    Scenario s;
    s.bringToNav({1, 2});
    auto toggle = [&](int n) { s.input(n, [&](InsUnit& u) { toggleAutopilotCoupling(*s.sys, u); }); };
    toggle(1);
    EXPECT_EQ(s.unit(1).steering.autopilotCoupled, 1);
    raiseCode(s.unit(1), Code::AutopilotHeadingError, CodeState::Active);
    toggle(2);
    EXPECT_EQ(s.unit(1).steering.autopilotCoupled, 0) << "coupling unit 2 uncouples unit 1";
    EXPECT_EQ(codeState(s.unit(1), Code::AutopilotHeadingError), CodeState::Recorded);
    EXPECT_EQ(s.unit(2).steering.autopilotCoupled, 1);
    toggle(2);
    EXPECT_EQ(s.unit(2).steering.autopilotCoupled, 0);
    // Unit 3 is not in NAV: it does not couple.
    toggle(3);
    EXPECT_EQ(s.unit(3).steering.autopilotCoupled, 0);
    // Leaving NAV uncouples.
    toggle(1);
    s.left(1);
    s.until([&] { return s.unit(1).mode != ModeNav; }, 10, {1, 2});
    EXPECT_EQ(s.unit(1).mode, ModeAlign);
    EXPECT_EQ(s.unit(1).steering.autopilotCoupled, 0);
}

}  // namespace
