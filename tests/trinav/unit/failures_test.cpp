#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/failures.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

TEST(FaultyUnit, AnAlignmentFaultOnTheGroundStrikesThreeSecondsAfterATakeOffOfFive) {
    Scenario s;
    InsUnit& u = s.unit(1);
    s.switchOnToAlign({1}, Position{50.0, 8.0});
    s.seconds(3);
    // Taxiing during the alignment: 04-57, then still moving 15 s later: 02-63.
    s.host.set(token::Latitude, trinavtest::latitudeRaw(50.001));
    s.host.set(token::GroundSpeed, trinavtest::groundSpeedRaw(10));
    s.host.set(token::EngineRunning[0], 1);
    s.second();
    ASSERT_EQ(codeState(u, Code::MovedOnGround), CodeState::Active);
    s.seconds(15);
    EXPECT_EQ(codeState(u, Code::PositionFailure), CodeState::Active);
    EXPECT_EQ(u.failures.movingCheckTime, 0);
    EXPECT_EQ(u.failures.faultyUnitTime, 0) << "nothing happens on the ground";

    // Take-off: the air phase counts after 5 sim seconds, the unit turns faulty 3 later.
    s.host.flying(180);
    int airborne = 0;
    while (u.alignment.errorMode != row::FaultyUnit && airborne < 30) {
        s.second();
        ++airborne;
    }
    EXPECT_EQ(airborne, 1 + 5 + 3) << "first airborne update, five seconds of debouncing, three of delay";
    for (Code code : {Code::FaultyUnit13, Code::FaultyUnit14, Code::FaultyUnit15, Code::PositionFailure})
        EXPECT_EQ(codeState(u, code), CodeState::Active) << "02-" << code.number();
    EXPECT_GE(std::fabs(u.failures.positionError.latitude), 2.5);
    EXPECT_LE(std::fabs(u.failures.positionError.latitude), 14.9);
    EXPECT_GE(std::fabs(u.failures.positionError.longitude), 0.5);
    EXPECT_LE(std::fabs(u.failures.positionError.longitude), 17.9);
    EXPECT_GT(std::fabs(u.failures.groundSpeedError), 0.0);
    EXPECT_LE(std::fabs(u.failures.groundSpeedError), 79.0);
    EXPECT_EQ(u.history.groundHistory[2], 1) << "the take-off is recorded";
}

TEST(FaultyUnit, InAlignItIsPushedOnToNav) {
    Scenario s;
    InsUnit& u = s.unit(1);
    s.switchOnToAlign({1}, std::nullopt);
    s.right(1);  // knob at NAV, unit aligning (it stops at 6 without a position)
    s.seconds(10);
    ASSERT_EQ(u.alignment.statusIndex, 6);
    s.input(1, [&](InsUnit& x, const trinavtest::UpdateContext& c) { becomeFaulty(*s.sys, x, c); });
    EXPECT_EQ(u.mode, ModeNav) << "the appended codes end the alignment, so ALIGN lets it go";
    EXPECT_EQ(u.alignment.errorMode, row::FaultyUnit);
    const int index = u.alignment.statusIndex;
    s.seconds(10);
    EXPECT_GT(u.alignment.statusIndex, index) << "the faulty row climbs toward 9";
}

TEST(ShutdownFailure, LeavesTheUnitOffWithItsKnobAtNav) {
    Scenario s;
    s.bringToNav({1});
    InsUnit& u = s.unit(1);
    s.input(1, [](InsUnit& x) { x.failures.shutdownFailureTime = x.simSeconds + 10; });
    s.seconds(10);
    EXPECT_EQ(codeState(u, Code::ShutdownFailure), CodeState::Active);
    EXPECT_EQ(u.mode, ModeNav);
    s.seconds(119);
    EXPECT_EQ(u.mode, ModeNav);
    s.second();
    EXPECT_EQ(u.mode, ModeOff);
    EXPECT_EQ(u.power.powerState, -1);
    EXPECT_EQ(u.selector.modeKnob, ModeNav);
    s.seconds(60);
    EXPECT_EQ(u.mode, ModeOff) << "it does not restart by itself";

    // Back to OFF and on again while parked: the failure is forgiven.
    s.left(1);
    s.pull(1);
    s.left(1);
    s.left(1);
    s.right(1);
    EXPECT_EQ(u.mode, ModeStandby);
    EXPECT_EQ(u.power.powerState, 0);
    s.second();
    EXPECT_EQ(u.power.powerState, 1);
    EXPECT_EQ(codeState(u, Code::ShutdownFailure), CodeState::None) << "OFF from above emptied every group";
}

TEST(HeadingFailure, GivesABiasOfThreeToNineDegreesEitherWay) {
    Scenario s;
    s.bringToNav({1});
    InsUnit& u = s.unit(1);
    for (int i = 0; i < 20; ++i) {
        s.input(1, [](InsUnit& x) { x.failures.headingFailureTime = x.simSeconds + 1; });
        s.second();
        EXPECT_EQ(u.failures.headingFailureTime, 0);
        const int b = std::abs(u.failures.headingBias);
        EXPECT_TRUE(b == 0 || (b >= 3 && b <= 9)) << u.failures.headingBias;
    }
}

TEST(PositionFault, AirborneArmsTheFaultyUnitAtOnceAndOnlyOnce) {
    InsUnit u;
    u.sim.onGround = 0;
    u.simSeconds = 100;
    positionFault(u, Code::PositionFailure);
    EXPECT_EQ(u.failures.faultPending, 0);
    EXPECT_EQ(u.failures.faultyUnitTime, 103);
    positionFault(u, Code::DriftAngleExcess);
    EXPECT_EQ(u.failures.faultyUnitTime, 103) << "other codes do nothing";
    u.failures.faultyUnitTime = 0;
    u.failures.faultPending = 1;
    positionFault(u, Code::InsertedLatitudeFar);
    EXPECT_EQ(u.failures.faultyUnitTime, 0) << "a fault already pending waits for the take-off";
}

struct ResidualCase {
    double hours;
    std::vector<double> speeds;  // sorted
};

TEST(ResidualGroundSpeed, FollowsTheFlightTimeWithinOneToFifteenKnots) {
    const ResidualCase cases[] = {
        {0.5, {1.0, 1.0, 1.5}},
        {4.0, {3.0, 4.0, 5.0}},
        {15.0, {14.0, 15.0, 15.0}},
        {20.0, {15.0, 15.0, 15.0}},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.unit(1).history.navStartTime = 1000;
        s.unit(1).simSeconds = 1000 + static_cast<int>(c.hours * 3600);
        setResidualGroundSpeeds(*s.sys);
        std::vector<double> got;
        for (int n = 1; n <= 3; ++n) got.push_back(s.unit(n).nav.residualGroundSpeed);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.speeds) << c.hours << " h";
        // Set only once per landing: a second call changes nothing.
        s.unit(1).simSeconds += 7200;
        setResidualGroundSpeeds(*s.sys);
        std::vector<double> again;
        for (int n = 1; n <= 3; ++n) again.push_back(s.unit(n).nav.residualGroundSpeed);
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, c.speeds);
    }
}

TEST(FlightPhase, ALandingAfterATakeOffSetsTheResidualGroundSpeeds) {
    Scenario s;
    s.bringToNav({1});
    s.host.flying(300);
    s.seconds(7);
    ASSERT_EQ(s.unit(1).history.groundHistory[2], 1);
    s.seconds(1800);
    s.host.parkedAt(50.0, 8.0);
    s.host.set(token::ParkingBrake, 0);
    s.host.set(token::GroundSpeed, trinavtest::groundSpeedRaw(40));
    s.seconds(3);
    EXPECT_EQ(s.unit(1).nav.residualGroundSpeed, 0.0) << "a bounce is not a landing";
    s.seconds(3);
    EXPECT_EQ(s.unit(1).history.groundHistory[2], 0);
    EXPECT_NE(s.unit(1).history.groundHistory[3], 0);
    const InsUnit& u = s.unit(1);
    const double h = (u.history.groundHistory[3] - u.history.navStartTime) / 3600.0;
    ASSERT_LT(h, 1.0);
    std::vector<double> got;
    for (int n = 1; n <= 3; ++n) got.push_back(s.unit(n).nav.residualGroundSpeed);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<double>{1.0, 1.0, h + 1.0}));
}

}  // namespace
