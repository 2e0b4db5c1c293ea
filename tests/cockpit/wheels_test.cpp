// Brake heating and its lamp, the dual brake needles and the taxi speed needle.
#include <gtest/gtest.h>

#include <vector>

#include "cockpit/brake_heat.h"
#include "cockpit/dual_brake.h"
#include "cockpit/taxi_speed.h"

namespace {

using namespace cockpit;

// ----- brakeheat -----------------------------------------------------------------------------------
class BrakeHeat : public ::testing::Test {
protected:
    // Advances the tick by default, because the heat moves only when the tick differs from the one
    // kept. With false, the update runs on an unchanged tick and the heat stays where it is.
    void update(bool advanceTick = true) {
        if (advanceTick) in.tick += 1;
        updateBrakeHeat(state, in);
    }
    // Sets the three readings that decide whether the brakes heat; the tick and the other inputs
    // carry over from earlier calls.
    void brakes(double left, double right, double knots) {
        in.leftBrake = left;
        in.rightBrake = right;
        in.airspeed = knots;
    }
    std::int32_t heat() const { return state.heat.position; }
    BrakeHeatState state;
    BrakeHeatInputs in;
};

TEST_F(BrakeHeat, HeatsOnePerTickToItsLimitAndCoolsBackToRest) {
    brakes(16000, 16000, 100);
    update();
    EXPECT_EQ(heat(), 0) << "the first update starts the stepper";
    EXPECT_EQ(state.heat.running, 1);
    // The first update left the stepper running, so each of these adds one: 1000 updates give
    // exactly 1000.
    for (int i = 0; i < 1000; ++i) update();
    EXPECT_EQ(heat(), 1000);
    for (int i = 0; i < 20; ++i) update();
    EXPECT_EQ(heat(), 1000) << "held at the limit";

    brakes(0, 0, 100);
    // This update still runs with the old upward step and the limit holds the heat at 1000. The
    // downward step is chosen afterwards and takes effect from the next update.
    update();
    EXPECT_EQ(heat(), 1000) << "the step turns down at the end of this update";
    for (int i = 0; i < 1000; ++i) update();
    EXPECT_EQ(heat(), 0);
    // Reaching 0 does not stop the stepper. The following update tries to go below it, which puts
    // the heat back at 0 and clears the running flag.
    EXPECT_EQ(state.heat.running, 1);
    update();
    EXPECT_EQ(heat(), 0);
    EXPECT_EQ(state.heat.running, 0) << "below 0 the stepper stops";
    for (int i = 0; i < 10; ++i) update();
    EXPECT_EQ(heat(), 0);
}

TEST_F(BrakeHeat, NeedsBothBrakesAboveTenThousandAboveFiveKnots) {
    const struct {
        double left, right, knots;
        bool heats;
    } cases[] = {
        {16000, 16000, 6, true},   {10001, 10001, 5.5, true}, {10000, 16000, 100, false},
        {16000, 10000, 100, false}, {16000, 16000, 5, false},  {0, 0, 200, false},
    };
    // The limits themselves do not heat: 10000 on either brake or exactly 5 knots fails, while
    // 10001 and 5.5 pass.
    for (const auto& c : cases) {
        // Clears the heat between cases but lets the tick run on. The first update of each case
        // only starts the stepper, so a heating case ends at 4 after five updates.
        state = {};
        brakes(c.left, c.right, c.knots);
        for (int i = 0; i < 5; ++i) update();
        EXPECT_EQ(heat() > 0, c.heats) << c.left << " " << c.right << " " << c.knots;
    }
}

TEST_F(BrakeHeat, LampStateComparesTheHeatWithTheThresholdOfThePreviousUpdate) {
    // 100 knots: cooling numerator 150; token 558 at 40: divisor 3; threshold 50.
    brakes(16000, 16000, 100);
    // 40 / 20 + 1 gives the divisor 3, and 150 / 3 gives 50. The three updates that follow let the
    // new numerator and divisor reach the threshold.
    in.heatDivider = 40;
    update();
    update();
    update();
    EXPECT_EQ(state.threshold, 50);
    while (heat() < 50) update();
    // A heat of 50 equals the threshold and is still normal; the lamp state needs a heat above it,
    // first met at 51.
    EXPECT_EQ(state.lampState, LampNormal);
    update();
    EXPECT_EQ(heat(), 51);
    EXPECT_EQ(state.lampState, LampOverheat);
}

TEST_F(BrakeHeat, WithoutADivisorTheThresholdKeepsItsValue) {
    in.airspeed = 50;   // cooling numerator 200
    in.heatDivider = 0;  // divisor 1
    update();
    update();
    // 0 / 20 + 1 gives 1, so the threshold is the numerator itself. This 200 is the value that
    // must survive the next stage.
    EXPECT_EQ(state.threshold, 200);
    in.heatDivider = -20;  // -20 / 20 + 1 = 0: no division can be made
    update();
    update();
    update();
    EXPECT_EQ(state.divisor, 0);
    // With a divisor of 0 the division is skipped and the last threshold stays in force, even
    // after several updates.
    EXPECT_EQ(state.threshold, 200);
    // Both readings lie far outside the range of a 32-bit integer. The update must still get
    // through its conversions and divide, which replaces the kept 200 with 0.
    in.heatDivider = -1e12;  // a huge negative divisor still divides
    in.airspeed = -1e12;
    update();
    update();
    update();
    EXPECT_EQ(state.threshold, 0);
}

TEST_F(BrakeHeat, LampShowsItsStateOnlyPoweredOnTheGroundOtherwiseTheLastSupplyState) {
    // Set by hand, since no heat update runs in this test and the lamp callback has to show the
    // state as it finds it.
    state.lampState = LampOverheat;
    const struct {
        double power, ground, supply;
        std::int32_t shown;
    } calls[] = {
        {1, 1, 0, LampOverheat},  // powered on the ground: the lamp state
        {1, 0, 24, 0},            // airborne: the supply state of the previous call (0)
        {1, 0, 24, LampNormal},   // the previous call had supply above 20
        {0, 0, 24, LampNormal},   // previous call: powered, supply 24
        {0, 1, 24, LampDark},     // previous call unpowered
        {1, 1, 10, LampOverheat},
        {1, 0.5, 30, LampDark},   // previous call: supply 10, not above 20
    };
    // The order of the rows matters, because all calls share one state. Each call picks what to
    // show before it stores its own supply state: the fourth row is unpowered yet still shows
    // normal from the third, and the dark state it stores appears in the fifth.
    for (const auto& c : calls) {
        in.instrumentPower = c.power;
        in.onGround = c.ground;
        in.lampSupply = c.supply;
        EXPECT_EQ(brakeLamp(state, in), c.shown) << c.power << " " << c.ground << " " << c.supply;
    }
}

// ----- dualbrake -----------------------------------------------------------------------------------
TEST(DualBrake, NeedlesStepAThousandTowardTheirBrakeReadings) {
    DualBrakeState s;
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    // The left needle stops at 2000, since 3000 would pass its reading of 2500, while the right
    // goes on toward 16000. The needles do not wait for each other.
    for (int i = 0; i < 4; ++i) {
        updateDualBrake(s, 2500, 16000);
        seen.emplace_back(s.leftPressure, s.rightPressure);
    }
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{1000, 1000}, {2000, 2000}, {2000, 3000},
                                                                      {2000, 4000}};
    EXPECT_EQ(seen, expected);
    // Falling from 2000 and 4000 takes two and four updates; the rest show that the needles stay
    // at 0.
    for (int i = 0; i < 20; ++i) updateDualBrake(s, 0, 0);
    EXPECT_EQ(s.leftPressure, 0);
    EXPECT_EQ(s.rightPressure, 0);
}

// ----- taxigs --------------------------------------------------------------------------------------
TEST(TaxiSpeed, TargetFollowsGroundSpeedUpToThirtyOnTheGround) {
    const struct {
        const char* what;
        double ground, knots, instrumentPower, alternatePower;
        std::int32_t previous, target;
    } cases[] = {
        {"airborne at 25", 0, 25, 1, 1, 7, 25},
        {"airborne at 40", 0, 40, 1, 1, 7, 0},
        {"on the ground at 40", 1, 40, 1, 1, 7, 30},
        {"on the ground at exactly 30 keeps the target", 1, 30, 1, 1, 7, 7},
        {"on the ground at 12.9", 1, 12.9, 1, 1, 7, 12},
        {"no power", 1, 20, 0, 0, 7, 0},
        {"one power condition is enough", 1, 20, 0, 1, 7, 20},
        {"token 60 at 0.5 is not the ground", 0.5, 40, 1, 1, 7, 0},
    };
    for (const auto& c : cases) {
        TaxiSpeedState s;
        // A previous target of 7 differs from every newly computed one, so the result tells a kept
        // target from one set to zero.
        s.targetSpeed = c.previous;
        s.shownSpeed = 3;
        ElementHeader needle{};
        const double shown =
            taxiNeedle(s, {.panelLights = 0, .airspeed = c.knots, .onGround = c.ground, .instrumentPower = c.instrumentPower,
                           .alternatePower = c.alternatePower},
                       needle);
        // The callback sets the target but does not move the needle; the shown speed changes in
        // the update.
        EXPECT_EQ(shown, 3.0) << c.what << ": returns the shown speed as it stood";
        EXPECT_EQ(s.targetSpeed, c.target) << c.what;
    }
}

TEST(TaxiSpeed, NeedleMovesOneKnotPerUpdateAndIsLitWithAnyPanelLight) {
    TaxiSpeedState s;
    ElementHeader needle{};
    needle.imageFlags = 0x83;
    std::vector<double> shown;
    for (int i = 0; i < 4; ++i) {
        // Here the callback runs before the update, so the first value is the starting 0. The
        // target is 2, cut from 2.5, and the needle reaches it after two updates and then holds.
        shown.push_back(taxiNeedle(s, {.panelLights = 0.5, .airspeed = 2.5, .onGround = 1, .instrumentPower = 1}, needle));
        updateTaxiSpeed(s);
    }
    EXPECT_EQ(shown, (std::vector<double>{0, 1, 2, 2}));
    const std::uint32_t lit = needle.imageFlags;
    // From 0x83 to 0x87 only the lit flag is added. Half light is enough for this needle, and the
    // other flags are kept.
    EXPECT_EQ(lit, 0x87u);
    // The same element is used again, so this shows that the flag is also cleared once the lights
    // are off.
    taxiNeedle(s, {.panelLights = 0}, needle);
    const std::uint32_t dark = needle.imageFlags;
    EXPECT_EQ(dark, 0x83u);
}

}  // namespace
