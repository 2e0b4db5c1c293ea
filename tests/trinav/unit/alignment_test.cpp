#include <gtest/gtest.h>

#include <vector>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

class Alignment : public ::testing::Test {
protected:
    // Unit 1 warmed up and just entered ALIGN, knob at ALIGN, its last position here.
    Alignment() {
        s.switchOnToAlign({1}, Position{50.0, 8.0}, Scenario::WarmUp::Normal);
    }
    // Seconds from now between the status index steps, until `last` is reached.
    std::vector<int> stepTimes(int last, int limit = 3000) {
        std::vector<int> times;
        int since = 0, status = u1.alignment.statusIndex;
        for (int t = 0; t < limit && status != last; ++t) {
            s.second();
            ++since;
            if (u1.alignment.statusIndex != status) {
                times.push_back(since);
                since = 0;
                status = u1.alignment.statusIndex;
            }
        }
        return times;
    }
    Scenario s;
    InsUnit& u1 = s.unit(1);
    const Position here{50.0, 8.0};
};

TEST_F(Alignment, NormalRatesGiveTheTimeline) {
    ASSERT_EQ(u1.mode, ModeAlign);
    ASSERT_EQ(u1.alignment.errorMode, row::Align9);
    s.insert(1, here);  // inserted early, checked when the index reaches 6
    EXPECT_EQ(stepTimes(0), (std::vector<int>{126, 32, 256, 256, 40, 41, 41, 41, 40}));
    // With the knob at ALIGN the unit waits at 0; NAV completes the alignment.
    s.seconds(10);
    EXPECT_EQ(u1.mode, ModeAlign);
    EXPECT_EQ(u1.alignment.alignmentComplete, 0);
    s.right(1);
    s.second();
    EXPECT_EQ(u1.mode, ModeNav);
    EXPECT_EQ(u1.alignment.alignmentComplete, 1);
    EXPECT_EQ(u1.alignment.errorMode, row::FakeMi4);
}

TEST_F(Alignment, ImmediateRatesGiveTheFastTimeline) {
    s.immediateAlignment();
    s.insert(1, here);
    EXPECT_EQ(stepTimes(0), (std::vector<int>{2, 2, 2, 11, 40, 41, 41, 41, 40}));
}

TEST_F(Alignment, BatteryTestRunsTenSecondsFromStatusEight) {
    s.seconds(126);
    ASSERT_EQ(u1.alignment.statusIndex, 8);
    EXPECT_EQ(u1.lamps.batteryTest, 1);
    s.seconds(9);
    EXPECT_EQ(u1.lamps.batteryTest, 1);
    s.second();
    EXPECT_EQ(u1.lamps.batteryTest, 0);
}

TEST_F(Alignment, StatusStaysAtSixWithoutAnInsertion) {
    s.seconds(126 + 32 + 256);
    ASSERT_EQ(u1.alignment.statusIndex, 6);
    s.seconds(2000);
    EXPECT_EQ(u1.alignment.statusIndex, 6);
    EXPECT_EQ(u1.lamps.navReadyLight, 0);
    EXPECT_EQ(u1.alignment.errorMode, row::Align7);
}

TEST_F(Alignment, InsertionAtSixSkipsTheChecksAndCountsFromTheInsertion) {
    s.seconds(126 + 32 + 256 + 100);
    ASSERT_EQ(u1.alignment.statusIndex, 6);
    const Position far{51.0, 8.0};  // 60 NM off: the checks would complain
    s.insert(1, far);
    EXPECT_EQ(u1.alignment.errorMode, row::Align6);
    const auto times = stepTimes(5);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times[0], 256);
    EXPECT_EQ(codeState(u1, Code::InsertedFarFromAligned), CodeState::None);
    EXPECT_EQ(codeState(u1, Code::InsertedLatitudeFar), CodeState::None);
    EXPECT_EQ(u1.lamps.navReadyLight, 1);
    EXPECT_NEAR(u1.nav.alignmentOffset.latitude, 1.0, 1e-12) << "the inserted position's error is kept";
}

TEST_F(Alignment, InsertionAfterTheStatusFellBelowSixIsAPositionFault) {
    s.insert(1, here);
    s.seconds(126 + 32 + 256 + 256);
    ASSERT_EQ(u1.alignment.statusIndex, 5);
    s.insert(1, here);
    EXPECT_EQ(codeState(u1, Code::PositionFailure), CodeState::Active);
    EXPECT_EQ(u1.failures.faultPending, 1) << "on the ground the fault waits for the take-off";
}

struct InsertionCase {
    const char* what;
    Position inserted;
    CodeState farFromAligned, latitudeFar;
};

TEST(InsertionChecks, FarFromTheAlignedPositionOrTheTrueLatitude) {
    const InsertionCase cases[] = {
        {"on the spot", {50.0, 8.0}, CodeState::None, CodeState::None},
        {"2.9 NM east", {50.0, 8.0 + 2.9 / 60.0 / 0.6427876}, CodeState::None, CodeState::None},
        {"4 NM east: the latitude is right", {50.0, 8.0 + 4.0 / 60.0 / 0.6427876}, CodeState::Recorded, CodeState::None},
        {"4 NM north", {50.0 + 4.0 / 60.0, 8.0}, CodeState::Recorded, CodeState::Active},
        {"2.9 NM north", {50.0 + 2.9 / 60.0, 8.0}, CodeState::None, CodeState::None},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.switchOnToAlign({1}, Position{50.0, 8.0});
        s.insert(1, c.inserted);
        s.until([&] { return s.unit(1).alignment.statusIndex <= 6; }, 100);
        EXPECT_EQ(codeState(s.unit(1), Code::InsertedFarFromAligned), c.farFromAligned) << c.what;
        EXPECT_EQ(codeState(s.unit(1), Code::InsertedLatitudeFar), c.latitudeFar) << c.what;
        EXPECT_EQ(s.unit(1).alignment.errorMode, row::Align6) << c.what;
    }
}

TEST(InsertionChecks, OnAndAcross180TheOffsetIsTheShortOne) {
    // Parked on 180 as the host reads it one way, the position inserted the other way.
    const struct {
        Position parked, inserted;
    } cases[] = {
        {{40.0, 180.0}, {40.0, -180.0}},
        {{40.0, 179.99999}, {40.0, -179.99999}},
        {{40.0, -179.99999}, {40.0, 179.99999}},
        {{40.0, 0.00001}, {40.0, -0.00001}},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.parkAt(c.parked);
        s.bringToNav({1}, c.inserted);
        const InsUnit& u = s.unit(1);
        EXPECT_EQ(u.mode, ModeNav) << c.parked.longitude;
        EXPECT_LT(std::fabs(u.nav.alignmentOffset.longitude), 1e-3) << c.parked.longitude;
        EXPECT_TRUE(onEarth(u.positions.indicatedPosition)) << c.parked.longitude;
        EXPECT_LT(gcDistance(u.positions.indicatedPosition, c.inserted), 0.01) << c.parked.longitude;
    }
    // The host reading 180 as -180 is no move.
    InsUnit u;
    u.alignment.alignStartPosition = {40.0, 180.0};
    u.sim.latitude = 40.0;
    u.sim.longitude = -180.0;
    EXPECT_FALSE(movedSinceAlignmentStart(u));
    u.sim.longitude = -179.999;
    EXPECT_TRUE(movedSinceAlignmentStart(u));
}

TEST(InsertionChecks, LatitudesBeyondEightyDegreesAreRefused) {
    Scenario s;
    s.host.parkedAt(81.0, 8.0);
    s.switchOnToAlign({1}, Position{81.0, 8.0});
    s.insert(1, {81.0, 8.0});
    s.until([&] { return s.unit(1).alignment.statusIndex <= 6; }, 100);
    EXPECT_EQ(codeState(s.unit(1), Code::InsertedLatitudeFar), CodeState::Active);
}

TEST(InsertionChecks, UnitsMoreThanPointEightFourMilesApartBothReportIt) {
    Scenario s;
    s.switchOnToAlign({1, 2}, Position{50.0, 8.0});
    // Unit 2 gets to 6 first and is not yet considered by unit 1 (it stands at 6).
    s.insert(1, {50.0, 8.0});
    s.insert(2, {50.0 + 1.0 / 60.0, 8.0});
    s.until([&] { return s.unit(1).alignment.statusIndex <= 6; }, 100, {1, 2});
    // Unit 2 is at 6 too (not below), so unit 1 alone was considered: no disagreement yet.
    EXPECT_EQ(codeState(s.unit(1), Code::UnitsDisagree), CodeState::None);

    // A third unit inserted once the others have gone below 6 sees both.
    Scenario t;
    for (int n = 1; n <= 2; ++n) {
        t.input(n, [](InsUnit& u) { u.positions.alignedPosition = {50.0, 8.0}; });
        t.connect(n);
        t.right(n);
    }
    t.immediateAlignment();
    t.second({1, 2});
    t.pull(1);
    t.right(1);
    t.insert(1, {50.0, 8.0});
    t.until([&] { return t.unit(1).alignment.statusIndex <= 5; }, 100, {1, 2});
    t.pull(2);
    t.right(2);
    t.insert(2, {50.0 + 1.0 / 60.0, 8.0});
    t.until([&] { return t.unit(2).alignment.statusIndex <= 6; }, 100, {1, 2});
    EXPECT_EQ(codeState(t.unit(1), Code::UnitsDisagree), CodeState::Active);
    EXPECT_EQ(codeState(t.unit(2), Code::UnitsDisagree), CodeState::Active);
}

TEST_F(Alignment, HeldCodesPauseTheIndexAndReadingThemRestartsTheCount) {
    s.insert(1, here);
    s.seconds(100);
    s.input(1, [](InsUnit& u) { raiseCode(u, Code::InsertedFarFromAligned, CodeState::Recorded); });
    ASSERT_EQ(u1.codes.malfunctionSeverity, 1);
    s.seconds(500);
    EXPECT_EQ(u1.alignment.statusIndex, 9) << "the falling row waits while a code is held";
    s.input(1, [](InsUnit& u) {
        stepCodeDisplay(u);  // shows the code
        stepCodeDisplay(u);  // acknowledges it
    });
    ASSERT_EQ(u1.codes.malfunctionSeverity, 0);
    const auto times = stepTimes(8);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0], 26) << "100 s before the pause count, the pause does not";
}

TEST_F(Alignment, MovingOnTheGroundRaisesFourFiftySevenOnceAndEndsTheAlignment) {
    s.seconds(10);
    s.host.set(token::Latitude, trinavtest::latitudeRaw(50.001));
    s.host.set(token::GroundSpeed, trinavtest::groundSpeedRaw(5));
    s.second();
    EXPECT_EQ(codeState(u1, Code::MovedOnGround), CodeState::Active);
    EXPECT_EQ(u1.alignment.alignmentComplete, 1);
    EXPECT_EQ(u1.failures.faultPending, 1);
    EXPECT_NE(u1.failures.movingCheckTime, 0);
    EXPECT_EQ(u1.codes.codeGroups[4].count, 1);
    s.seconds(3);
    EXPECT_EQ(u1.codes.codeGroups[4].count, 1);
}

TEST_F(Alignment, MovingAirborneRaisesTwoSixtyThree) {
    s.seconds(10);
    s.host.flying(250);
    s.host.set(token::Latitude, trinavtest::latitudeRaw(50.01));
    s.second();
    EXPECT_EQ(codeState(u1, Code::PositionFailure), CodeState::Active);
    EXPECT_EQ(codeState(u1, Code::MovedOnGround), CodeState::None);
    EXPECT_EQ(u1.alignment.alignmentComplete, 1);
    EXPECT_NE(u1.failures.faultyUnitTime, 0) << "airborne, the unit turns faulty soon";
}

TEST_F(Alignment, NavEnteredAtStatusFiveCompletesWhenTheAircraftMoves) {
    s.immediateAlignment();
    s.insert(1, here);
    s.right(1);  // knob to NAV; the unit follows at status 5
    s.until([&] { return u1.mode == ModeNav; }, 100);
    ASSERT_EQ(u1.alignment.statusIndex, 5);
    EXPECT_EQ(u1.alignment.navQuality, 4);
    s.seconds(3);
    EXPECT_EQ(u1.alignment.alignmentComplete, 0);
    s.host.set(token::Longitude, trinavtest::longitudeRaw(8.001));
    s.second();
    EXPECT_EQ(u1.alignment.alignmentComplete, 1);
    EXPECT_EQ(u1.codes.malfunctionPresent, 0) << "no code";
    EXPECT_EQ(u1.alignment.errorMode, row::FakeMi4) << "one MSU connected: no triple mix";
}

TEST_F(Alignment, NavReadyLampGoesOutOneWallSecondAfterStatusFiveWithTheKnobAtNav) {
    s.immediateAlignment();
    s.insert(1, here);
    s.until([&] { return u1.alignment.statusIndex == 5; }, 100);
    EXPECT_EQ(u1.lamps.navReadyLight, 1) << "knob at ALIGN: the lamp stays lit";
    s.right(1);
    s.second();
    EXPECT_EQ(u1.mode, ModeNav);
    EXPECT_EQ(u1.lamps.navReadyLight, 0);
}

TEST(ErrorModes, SameRowChangesNothingAndMinusOneRecomputes) {
    Scenario s;
    InsUnit& u = s.unit(1);
    u.alignment.errorMode = row::FakeMi4;
    u.alignment.statusIndex = 4;
    u.alignment.statusAccumulator = 4.7;
    setErrorMode(*s.sys, u, row::FakeMi4);
    EXPECT_DOUBLE_EQ(u.alignment.statusAccumulator, 4.7);
    setErrorMode(*s.sys, u, row::Recompute);
    EXPECT_DOUBLE_EQ(u.alignment.statusAccumulator, 4.0);
    EXPECT_EQ(u.alignment.errorMode, row::FakeMi4);
    setErrorMode(*s.sys, u, ErrorModeCount);
    EXPECT_EQ(u.alignment.errorMode, row::FakeMi4) << "no such row";
}

TEST(ErrorModes, AFallingRowHeldForAHundredSecondsStepsAtMostPointNine) {
    Scenario s;
    InsUnit& u = s.unit(1);
    u.alignment.errorMode = row::SingleDme1;
    u.alignment.statusIndex = 5;
    u.alignment.statusAccumulator = 5.0;
    u.alignment.errorModeClock = 1000;
    u.simSeconds = 1100;
    statusIndexStep(*s.sys, u);
    EXPECT_DOUBLE_EQ(u.alignment.statusAccumulator, 4.1);
    EXPECT_EQ(u.alignment.statusIndex, 5);
    EXPECT_EQ(u.alignment.errorModeClock, 1100);
}

TEST(ErrorModes, ImmediateAlignmentOnOneMsuSpeedsUpAllUnits) {
    Scenario s;
    for (int n = 1; n <= 3; ++n) {
        s.connect(n);
        s.right(n);
    }
    s.immediateAlignment();
    s.second({1, 2, 3});
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s.unit(n).alignment.standbyDone, 1) << "unit " << n;
    EXPECT_DOUBLE_EQ(s.sys->errorModes[row::Align9].rate, 0.5);
    // STBY entry brings the normal rates back for everyone.
    s.left(2);
    s.right(2);
    EXPECT_DOUBLE_EQ(s.sys->errorModes[row::Align9].rate, normalErrorModes[row::Align9].rate);
}

}  // namespace
