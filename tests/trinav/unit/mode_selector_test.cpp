#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

class ModeSelector : public ::testing::Test {
protected:
    Scenario s;
    InsUnit& u1 = s.unit(1);
};

struct WarmUpCase {
    double temperature;
    int seconds;  // updates until the warm-up is done
};

TEST_F(ModeSelector, WarmUpLastsByTemperature) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 75.6 degrees and above end on the next update; a reading that is not a number keeps
    // the previous temperature (0 before any reading), so it warms up as at 0 degrees.
    const WarmUpCase cases[] = {{15, 145}, {75.6, 1}, {100, 1}, {-40, 277}, {nan, 181}, {inf, 181}};
    for (const auto& c : cases) {
        Scenario sc;
        sc.host.set(token::Temperature, c.temperature);
        sc.connect(1);
        sc.right(1);
        ASSERT_EQ(sc.unit(1).mode, ModeStandby);
        const int took = sc.until([&] { return sc.unit(1).alignment.standbyDone != 0; }, 400);
        EXPECT_EQ(took, c.seconds) << "at " << c.temperature << " C";
    }
}

TEST_F(ModeSelector, SwitchOnTimesTheWarmUpFromTheCurrentSimSecond) {
    // The simulator has run for a while before the first switch-on.
    s.host.set(token::SimSeconds, 1000);
    s.simSeconds = 1000;
    s.connect(1);
    s.right(1);
    EXPECT_EQ(u1.alignment.standbyReadyTime, 1145);
    EXPECT_EQ(u1.power.poweredSince, 1000);
}

// One step of a knob sequence and where it leaves the knob and the unit.
struct KnobStep {
    char action;  // 'R' right, 'L' left, 'P' pull, 'W' wait one second
    int knob, mode;
};

void play(Scenario& sc, const std::vector<KnobStep>& steps) {
    int i = 0;
    for (const auto& st : steps) {
        switch (st.action) {
        case 'R': sc.right(1); break;
        case 'L': sc.left(1); break;
        case 'P': sc.pull(1); break;
        default: sc.second(); break;
        }
        EXPECT_EQ(sc.unit(1).selector.modeKnob, st.knob) << "step " << i << " (" << st.action << ")";
        EXPECT_EQ(sc.unit(1).mode, st.mode) << "step " << i << " (" << st.action << ")";
        ++i;
    }
}

TEST_F(ModeSelector, KnobPassesStandbyAndNavOnlyWhilePulled) {
    s.connect(1);
    s.right(1);
    s.seconds(150);  // warmed up
    play(s, {
        {'R', 1, ModeStandby},                                          // no pull: nothing
        {'P', 1, ModeStandby}, {'R', 2, ModeAlign},                      // pulled: on to ALIGN
        {'R', 3, ModeAlign},                                             // ALIGN to NAV is free, but not aligned
        {'R', 3, ModeAlign},                                             // NAV detent
        {'P', 3, ModeAlign}, {'R', 4, ModeAlign},                        // pulled past NAV
        {'R', 4, ModeAlign},                                             // no sixth position
        {'L', 4, ModeAlign},                                             // ATT to NAV needs the pull
    });
    EXPECT_EQ(u1.selector.knobPulled, 0) << "a turn through a detent releases the pull";
}

TEST_F(ModeSelector, LeftTurnsWithinThreeSecondsChangeTheModeOnceStraightToTheKnob) {
    s.bringToNav({1});
    ASSERT_EQ(u1.mode, ModeNav);
    std::vector<int> modes;
    s.left(1);  // NAV to ALIGN: starts the delay
    s.pull(1);
    s.left(1);  // ALIGN to STBY within the delay
    EXPECT_EQ(u1.selector.modeKnob, ModeStandby);
    for (int i = 0; i < 5; ++i) {
        s.second();
        modes.push_back(u1.mode);
    }
    // The first turn was made inside a wall second, so the delay ends 2 to 3 seconds later.
    EXPECT_EQ(modes, (std::vector<int>{ModeNav, ModeNav, ModeStandby, ModeStandby, ModeStandby}));
    EXPECT_EQ(u1.alignment.standbyDone, 1) << "STBY entered from above keeps the warm-up done";
    EXPECT_EQ(u1.alignment.alignmentComplete, 0);
}

TEST_F(ModeSelector, RightTurnDuringALeftDelayOnlyMovesTheKnob) {
    s.bringToNav({1});
    s.left(1);  // NAV to ALIGN, delayed
    s.right(1);  // back to NAV before the delay ends
    EXPECT_EQ(u1.mode, ModeNav);
    s.seconds(4);
    EXPECT_EQ(u1.mode, ModeNav) << "the delay took the unit to the knob, which is at NAV";
    EXPECT_EQ(u1.selector.knobDelayUntil, 0);
}

TEST_F(ModeSelector, LeftTurnToOffActsAtOnceAndStandbyFromOffRestartsTheWarmUp) {
    s.connect(1);
    s.right(1);
    s.seconds(150);
    ASSERT_EQ(u1.alignment.standbyDone, 1);
    s.left(1);
    EXPECT_EQ(u1.mode, ModeOff);
    EXPECT_EQ(u1.power.powered, 0);
    s.right(1);
    EXPECT_EQ(u1.mode, ModeStandby);
    EXPECT_EQ(u1.alignment.standbyDone, 0);
    EXPECT_EQ(s.until([&] { return u1.alignment.standbyDone != 0; }, 400), 145);
}

TEST_F(ModeSelector, PullSpringsBackAfterFiveWallSeconds) {
    s.connect(1);
    s.pull(1);
    ASSERT_EQ(u1.selector.knobPulled, 1);
    const std::int64_t pulledAt = u1.selector.knobPullTime;
    releaseOldPull(u1, pulledAt + 4);
    EXPECT_EQ(u1.selector.knobPulled, 1);
    releaseOldPull(u1, pulledAt + 5);
    EXPECT_EQ(u1.selector.knobPulled, 0);
}

TEST_F(ModeSelector, ReopeningTheWindowKeepsTheMsuCount) {
    for (int n = 1; n <= 3; ++n) s.connect(n);
    for (int n = 1; n <= 3; ++n) s.disconnect(n);
    for (int n = 1; n <= 3; ++n) s.connect(n);
    EXPECT_EQ(s.sys->connectedMsuCount, 3);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s.unit(n).selector.msuConnected, 1);
}

TEST_F(ModeSelector, ConnectingTheMsuOfANavigatingUnitUncouplesItAndDegradesItsRow) {
    s.bringToNav({1, 2, 3});
    ASSERT_EQ(u1.alignment.errorMode, row::TripleMix) << "three units on three connected MSUs mix";
    s.input(1, [](InsUnit& u) { u.steering.autopilotCoupled = 1; });
    s.disconnect(1);
    s.connect(1);
    EXPECT_EQ(u1.mode, ModeNav);
    EXPECT_EQ(u1.steering.autopilotCoupled, 0);
    EXPECT_EQ(u1.alignment.errorMode, row::Mi5);
    EXPECT_EQ(u1.alignment.navQuality, 5);
}

TEST_F(ModeSelector, OffFromAboveResetsTheUnitButKeepsPositionBatteryAndTickets) {
    s.bringToNav({1});
    s.input(1, [](InsUnit& u) {
        u.failures.failureTicket1 = 123;
        u.dmeTable.dmeStationValid[3] = 1;
    });
    const Position where = u1.positions.inertialPosition;
    const double volts = u1.power.batteryVolts;
    s.left(1);                  // NAV to ALIGN (delayed)
    s.pull(1);
    s.left(1);                  // STBY
    s.left(1);                  // OFF at once
    EXPECT_EQ(u1.mode, ModeOff);
    EXPECT_EQ(u1.alignment.statusIndex, 0);
    EXPECT_EQ(u1.alignment.navQuality, 0);
    EXPECT_EQ(u1.storeHeaderB, 10);
    EXPECT_EQ(u1.steering.waypointValid[0], 0);
    EXPECT_EQ(u1.nav.driftClock, 0);
    EXPECT_DOUBLE_EQ(u1.positions.inertialPosition.latitude, where.latitude);
    EXPECT_DOUBLE_EQ(u1.power.batteryVolts, volts);
    EXPECT_EQ(u1.failures.failureTicket1, 123);
    EXPECT_EQ(u1.dmeTable.dmeStationValid[3], 1);
    EXPECT_GT(u1.power.operatingSeconds, 200);
    EXPECT_EQ(s.sys->workerRunning.load(), 0) << "the last knob at OFF stops the worker";
}

// The reset, called on a unit that has been everywhere: every cleared sub-record is back
// to what a new unit has, every kept one is as it was, and the few fields the reset sets
// are set.
TEST(UnitReset, ClearsTheClearedSubRecordsWholeAndKeepsTheRest) {
    for (const std::int32_t powerState : {PowerOn, PowerOffFailure}) {
        Scenario s;
        s.bringToNav({1});
        s.host.flying(300);
        s.host.set(token::WindDirection, 250);
        s.host.set(token::WindSpeed, 30);
        s.seconds(10);
        InsUnit& u = s.unit(1);
        // A mark in every sub-record, also where no update has written yet.
        s.input(1, [&](InsUnit& x) {
            x.lamps.alertFlashing = 1;
            x.lamps.lampTest = 1;
            x.cdu.lights.holdOn = 1;
            x.cdu.entry.entryMode = 3;
            x.cdu.controls.brightness = 2;
            x.cdu.keyDown[3] = 1;
            x.cdu.legPairResult.distance = 12.0;
            x.steering.legActive = 1;
            x.steering.crossTrack = 0.4;
            x.steering.autopilotCoupled = 1;
            x.dme.dmeMode = 1;
            x.dmeTable.dmeStationValid[2] = 1;
            x.failures.failureTicket2 = 77;
            x.failures.headingBias = 5;
            x.nav.holdRequest = 1;
            x.positions.tripleMixPosition = {1.0, 2.0};
            x.positions.insertedPosition = {3.0, 4.0};
            x.selector.knobDelayUntil = 99;
            x.power.powerState = powerState;
            raiseCode(x, Code::DriftAngleExcess, CodeState::Active);
        });
        const InsUnit before = u;
        for (bool fresh : {before.lamps == Lamps{}, before.alignment == Alignment{}, before.nav == Navigation{},
                           before.steering == Steering{}, before.dme == DmeSelection{}, before.codes == CodeStore{},
                           before.sim == SimState{}, before.history == History{}, before.dmeTable == DmeStationTable{}})
            ASSERT_FALSE(fresh) << "the unit has been everywhere";

        unitReset(u);
        EXPECT_TRUE(u.lamps == Lamps{});
        EXPECT_TRUE(u.alignment == Alignment{}) << "error mode 0, status index 0, navigation quality 0";
        EXPECT_TRUE(u.nav == Navigation{});
        EXPECT_TRUE(u.steering == Steering{}) << "waypoints, legs and the autopilot coupling";
        EXPECT_TRUE(u.dme == DmeSelection{});
        EXPECT_TRUE(u.codes == CodeStore{});
        EXPECT_TRUE(u.sim == SimState{});
        EXPECT_TRUE(u.cdu.lights == CduSwitchLights{});
        EXPECT_TRUE(u.cdu.entry == CduEntry{});
        EXPECT_EQ(u.cdu.fromTo.fromWaypoint, -1);
        EXPECT_EQ(u.cdu.fromTo.toWaypoint, -1);
        EXPECT_EQ(u.cdu.leftDisplay.changeCount, before.cdu.leftDisplay.changeCount + 1) << "the displays repaint";

        EXPECT_TRUE(u.selector == before.selector);
        History kept = before.history;
        kept.windShift = 0;
        kept.windShiftScore = 0.0;
        kept.windSampled = 0;
        EXPECT_TRUE(u.history == kept) << "all but the wind-shift detection, which starts afresh";
        EXPECT_TRUE(u.dmeTable == before.dmeTable);
        EXPECT_TRUE(u.failures == before.failures) << "tickets, timers and a faulty unit's errors";
        EXPECT_TRUE(u.cdu.controls == before.cdu.controls);
        EXPECT_EQ(u.cdu.keyDown[3], 1);
        EXPECT_TRUE(u.cdu.legPairResult == before.cdu.legPairResult);
        EXPECT_EQ(u.power.batteryVolts, before.power.batteryVolts);
        EXPECT_EQ(u.power.operatingSeconds, before.power.operatingSeconds);
        EXPECT_EQ(u.power.powerState, powerState == PowerOffFailure ? PowerOffFailure : PowerOffLow);
        EXPECT_TRUE(u.positions.inertialPosition == before.positions.inertialPosition);
        EXPECT_TRUE(u.positions.alignedPosition == before.positions.alignedPosition);
        EXPECT_TRUE(u.positions.insertedPosition == before.positions.insertedPosition);
        EXPECT_TRUE(u.positions.tripleMixPosition == before.positions.tripleMixPosition);
        EXPECT_TRUE(u.positions.indicatedPosition == before.positions.inertialPosition);
        EXPECT_EQ(u.storeHeaderB, 10);
    }
}

}  // namespace
