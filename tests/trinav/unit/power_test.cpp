#include <gtest/gtest.h>

#include <limits>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/power.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

struct AcCase {
    const char* what;
    double engines;
    int running;       // engine (1..4) reporting running, 0 for none
    int onGround;
    double brake;
    double groundSpeedKt;
    int ac;
};

TEST(AircraftPower, FromTheFirstEnginesOrFromBeingParked) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const AcCase cases[] = {
        {"engine 1 of 4 running", 4, 1, 0, 0, 300, 1},
        {"engine 4 of 4 running", 4, 4, 0, 0, 300, 1},
        {"only the first 2 engines count", 2, 3, 0, 0, 300, 0},
        {"more than 4 engines count as 4", 7, 4, 0, 0, 300, 1},
        {"no engines reported", nan, 1, 0, 0, 300, 0},
        {"parked", 4, 0, 1, 32001, 0, 1},
        {"brake at 32000 is not set", 4, 0, 1, 32000, 0, 0},
        {"rolling", 4, 0, 1, 32767, 0.5, 0},
        {"airborne with the brake set", 4, 0, 0, 32767, 0, 0},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.host.set(token::EngineCount, c.engines);
        for (int e = 0; e < 4; ++e) s.host.set(token::EngineRunning[e], c.running == e + 1 ? 1 : 0);
        s.host.set(token::ParkingBrake, c.brake);
        InsUnit& u = s.unit(1);
        u.sim.onGround = c.onGround;
        u.sim.groundSpeed = c.groundSpeedKt;
        detectAcPower(s.host, u);
        EXPECT_EQ(u.power.acPower, c.ac) << c.what;
    }
}

class Battery : public ::testing::Test {
protected:
    Battery() {
        s.connect(1);
        s.right(1);
        s.second();
        // Engines off and the brake released: the unit runs on its battery.
        s.host.set(token::ParkingBrake, 0);
    }
    Scenario s;
    InsUnit& u1 = s.unit(1);
};

TEST_F(Battery, DischargesToTheLowLampAndSwitchesOffBelowSeventeenAndAHalfVolts) {
    s.second();  // the first update without power after load does not discharge
    EXPECT_DOUBLE_EQ(u1.power.batteryVolts, 28.0);
    EXPECT_EQ(u1.lamps.onBatteryLight, 1);
    EXPECT_EQ(codeState(u1, Code::OnBattery22), CodeState::Active);
    EXPECT_EQ(codeState(u1, Code::OnBattery23), CodeState::Active);
    const int lowAfter = s.until([&] { return batteryLamp(*s.sys, u1) == 0; }, 2000);
    EXPECT_EQ(lowAfter, 1124) << "28 V down to 18 V at 0.0089 V per second";
    EXPECT_EQ(u1.lamps.batteryLowLight, 1);
    const int offAfter = s.until([&] { return u1.mode == ModeOff; }, 200);
    EXPECT_EQ(lowAfter + offAfter, 1180);
    EXPECT_EQ(u1.power.powerState, 0);
    EXPECT_EQ(u1.selector.modeKnob, ModeStandby) << "the knob keeps its position";
    EXPECT_EQ(batteryLamp(*s.sys, u1), -1);

    // An engine starts: the unit restarts by itself.
    s.host.set(token::EngineRunning[0], 1);
    s.second();
    EXPECT_EQ(u1.mode, ModeStandby);
    EXPECT_EQ(u1.power.powerState, 1);
    EXPECT_EQ(u1.lamps.onBatteryLight, 0);
    s.second();
    EXPECT_GT(u1.power.batteryVolts, 17.49);
}

TEST_F(Battery, ChargesFiveMillivoltsASecondUpToTwentyEightVolts) {
    s.host.set(token::ParkingBrake, 32767);
    u1.power.batteryVolts = 27.99;
    s.second();
    EXPECT_NEAR(u1.power.batteryVolts, 27.995, 1e-9);
    s.seconds(5);
    EXPECT_DOUBLE_EQ(u1.power.batteryVolts, 28.0);
    EXPECT_EQ(codeState(u1, Code::OnBattery23), CodeState::None) << "never on battery";
}

TEST_F(Battery, CodesGoToStateOneWhenAircraftPowerReturns) {
    s.seconds(3);
    ASSERT_EQ(codeState(u1, Code::OnBattery23), CodeState::Active);
    s.host.set(token::ParkingBrake, 32767);
    s.seconds(2);
    EXPECT_EQ(codeState(u1, Code::OnBattery22), CodeState::Recorded);
    EXPECT_EQ(codeState(u1, Code::OnBattery23), CodeState::Recorded);
}

// The battery ran down on the ground and the unit switched itself off; its reset cleared
// the simulator values parked power is detected from. Setting the parking brake must still
// bring aircraft power back: the battery charges, a unit whose knob is not at OFF restarts,
// and on battery again its BATTERY lamp shows the low charge.
TEST(ParkedGroundPower, ReachesAUnitItsBatterySwitchedOff) {
    for (const bool knobToOff : {false, true}) {
        SCOPED_TRACE(knobToOff ? "knob turned to OFF meanwhile" : "knob left at STBY");
        Scenario s;
        InsUnit& u = s.unit(1);
        s.connect(1);
        s.right(1);
        s.second();
        s.host.set(token::ParkingBrake, 0);
        s.input(1, [](InsUnit& x) { x.power.batteryVolts = 17.6; });
        ASSERT_GT(s.until([&] { return u.mode == ModeOff; }, 100), 0);
        if (knobToOff) s.left(1);
        s.seconds(5);
        ASSERT_EQ(u.mode, ModeOff);
        ASSERT_EQ(u.power.acPower, 0);
        const double flat = u.power.batteryVolts;

        s.host.set(token::ParkingBrake, 32767);
        s.second();
        EXPECT_EQ(u.power.acPower, 1);
        EXPECT_EQ(u.power.powerState, PowerOn);
        EXPECT_EQ(u.mode, knobToOff ? ModeOff : ModeStandby);
        s.seconds(99);
        EXPECT_NEAR(u.power.batteryVolts - flat, 100 * 0.005, 1e-9) << "charging since the brake was set";

        s.host.set(token::ParkingBrake, 0);
        s.second();
        EXPECT_EQ(batteryLamp(*s.sys, u), knobToOff ? -1 : 0) << "on battery at " << u.power.batteryVolts << " V";
    }
}

// A unit in ATT computes nothing and reads no simulator values in its updates; parked after
// a landing with the engines off, it still runs on aircraft power.
TEST(ParkedGroundPower, ReachesAUnitInAttitudeAfterALanding) {
    Scenario s;
    s.bringToNav({1});
    InsUnit& u = s.unit(1);
    s.host.flying(250);
    s.seconds(10);
    s.pull(1);
    s.right(1);
    s.second();
    ASSERT_EQ(u.mode, ModeAttitude);
    s.host.parkedAt(50.0, 8.0);
    s.seconds(2);
    EXPECT_EQ(u.power.acPower, 1);
    EXPECT_EQ(u.lamps.onBatteryLight, 0);
    EXPECT_NE(codeState(u, Code::OnBattery23), CodeState::Active) << "not on battery";
}

TEST(BatteryParallel, UnitOneFeedsUnitThreeWhichStaysOff) {
    Scenario s;
    s.bringToNav({1, 2, 3});
    InsUnit& u1 = s.unit(1);
    InsUnit& u3 = s.unit(3);
    s.input(1, [&](InsUnit&) { s.sys->batteryParallel = 1; });
    s.second({1, 2, 3});
    EXPECT_EQ(u3.mode, ModeOff);
    EXPECT_EQ(u3.selector.modeKnob, ModeNav);
    EXPECT_EQ(u3.power.powerState, 0);
    EXPECT_EQ(batteryLamp(*s.sys, u3), -1);

    // On battery, unit 1 discharges both batteries at half rate; unit 3 draws nothing itself.
    s.host.set(token::ParkingBrake, 0);
    s.seconds(2, {1, 2, 3});
    const double v1 = u1.power.batteryVolts, v3 = u3.power.batteryVolts;
    s.seconds(100, {1, 2, 3});
    EXPECT_NEAR(v1 - u1.power.batteryVolts, 100 * 0.0089 / 2, 1e-9);
    EXPECT_NEAR(v3 - u3.power.batteryVolts, 100 * 0.0089 / 2, 1e-9);
    EXPECT_NEAR(28.0 - s.unit(2).power.batteryVolts, 101 * 0.0089, 1e-9) << "unit 2 alone, full rate";
    EXPECT_EQ(u3.mode, ModeOff);

    // The parallel switch off: unit 3 restarts from STBY.
    s.input(1, [&](InsUnit&) { s.sys->batteryParallel = 0; });
    s.second({1, 2, 3});
    EXPECT_EQ(u3.mode, ModeStandby);
    EXPECT_EQ(u3.power.powerState, 1);
}

TEST(BatteryParallel, UnitThreeSwitchedOnWhileParallelGoesOff) {
    Scenario s;
    for (int n = 1; n <= 3; ++n) s.connect(n);
    s.input(1, [&](InsUnit&) { s.sys->batteryParallel = 1; });
    s.right(3);
    ASSERT_EQ(s.unit(3).mode, ModeStandby);
    s.second({1, 2, 3});
    EXPECT_EQ(s.unit(3).mode, ModeOff);
    s.seconds(5, {1, 2, 3});
    EXPECT_EQ(s.unit(3).mode, ModeOff);
}

TEST(MsuLamps, NavReadyNeedsFullPowerAndBatteryLampTheBatteryOrAircraftPower) {
    Scenario s;
    InsUnit& u = s.unit(1);
    u.lamps.navReadyLight = 1;
    u.power.powerState = 0;
    EXPECT_EQ(navReadyLamp(u), -1);
    u.power.powerState = 1;
    EXPECT_EQ(navReadyLamp(u), 0);
    u.power.powerState = -1;
    EXPECT_EQ(navReadyLamp(u), -1);

    u.power.powered = 1;
    u.power.acPower = 0;
    u.lamps.lampTest = 1;
    u.power.batteryVolts = 5.9;
    EXPECT_EQ(batteryLamp(*s.sys, u), -1) << "a flat battery cannot light it";
    u.power.acPower = 1;
    EXPECT_EQ(batteryLamp(*s.sys, u), 0);
    u.power.powered = 0;
    EXPECT_EQ(batteryLamp(*s.sys, u), -1);
}

}  // namespace
