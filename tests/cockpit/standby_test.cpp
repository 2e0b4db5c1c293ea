// The standby airspeed and Mach indicator: needles, their targets and the card.
#include <gtest/gtest.h>

#include "cockpit/standby_speed.h"

namespace {

using namespace cockpit;

// Keeps one state, one set of inputs and both elements for a test, so each frame continues from
// the last. Power is on by default, and a test changes only the inputs it is about.
class Standby : public ::testing::Test {
protected:
    // One frame as the host runs it: the update, then the needle callbacks.
    void frame() {
        // The update moves the needles toward targets that the callbacks set afterwards, so a
        // changed input shows its first movement one frame later.
        updateStandbySpeed(state);
        knots = knotsNeedle(state, in, knotsElement);
        mach = machNeedle(state, in, machElement);
    }
    StandbySpeedState state;
    StandbyInputs in{.airspeed = 0, .mach = 0, .instrumentPower = 1, .panelLights = 0, .alternatePower = 1};
    ElementHeader knotsElement{}, machElement{};
    double knots = 0, mach = 0;
};

TEST_F(Standby, KnotsNeedleClimbsTenPerUpdateAndHoldsAtSixHundredThirty) {
    initializeStandbySpeed(state);
    in.airspeed = 700;
    // The first frame only sets the target; from zero, 63 further steps of ten reach 630. Seventy
    // frames therefore also prove that the needle stays there.
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(state.targetKnots, MaxKnots);
    EXPECT_EQ(knots, 630.0);
    in.airspeed = 255.9;
    // 255.9 is cut to 255. The needle falls 630, 620 and so on to 260, which is still above the
    // target, then to 250, where another step up would pass 255.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(state.targetKnots, 255);
    EXPECT_EQ(knots, 250.0) << "settles on the last step below the target";
}

TEST_F(Standby, WithoutPowerTheKnotsNeedleRunsDownTenPerUpdate) {
    initializeStandbySpeed(state);
    in.airspeed = 300;
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(knots, 300.0);
    in.alternatePower = 0;
    in.instrumentPower = 0;
    frame();  // the callback takes the zero target after this update
    // Collected from the second unpowered frame on: the frame before it still showed 300 because
    // its update ran on the old target.
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        frame();
        seen.push_back(knots);
    }
    EXPECT_EQ(seen, (std::vector<double>{290, 280, 270, 260}));
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(knots, 0.0);
}

TEST_F(Standby, MachTargetIsHeldBetweenTheLowestAndHighestMarks) {
    const struct {
        double reading;
        std::int32_t target;
    } cases[] = {{0, 20480}, {20479.9, 20480}, {20480, 20480}, {30000.7, 30000}, {45056, 45056}, {90000, 45056},
                 {-5, 20480}};
    // The callback alone derives the target, so no update is needed between cases. Readings inside
    // the range lose their fraction, as 30000.7 becomes 30000, and those outside it take the
    // nearer mark.
    for (const auto& c : cases) {
        in.mach = c.reading;
        machNeedle(state, in, machElement);
        EXPECT_EQ(state.targetMach, c.target) << c.reading;
    }
}

TEST_F(Standby, MachNeedleStartsAtTheLowestMarkAndStepsAThousand) {
    // The host's first frame runs on the zero state, then the first draw initialises.
    in.mach = 30000;
    frame();
    initializeStandbySpeed(state);
    frame();
    EXPECT_EQ(mach, 20480.0) << "the first Mach callback after initialisation";
    frame();
    EXPECT_EQ(mach, 21480.0);
    // Eight more steps lead from 21480 to 29480. The next would be 30480, above the target of
    // 30000, so the remaining frames change nothing.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(mach, 29480.0);
}

TEST_F(Standby, KnotsNeedleLitOnlyAtExactlyOneMachNeedleAtAnyLight) {
    // Half light separates the two rules: the knots needle compares with exactly one, while the
    // Mach needle is already lit.
    in.panelLights = 0.5;
    frame();
    const std::uint32_t knotsFlags = knotsElement.imageFlags, machFlags = machElement.imageFlags;
    EXPECT_EQ(knotsFlags & ImageLit, 0u);
    EXPECT_EQ(machFlags & ImageLit, ImageLit);
    in.panelLights = 1;
    frame();
    const std::uint32_t knotsLit = knotsElement.imageFlags;
    EXPECT_EQ(knotsLit & ImageLit, ImageLit);
}

TEST_F(Standby, CardTurnsOnePerClickWithoutBounds) {
    initializeStandbySpeed(state);
    for (int i = 0; i < 10; ++i) turnCard(state, +1, MouseLeftSingle);
    for (int i = 0; i < 3; ++i) turnCard(state, -1, MouseLeftSingle);
    EXPECT_EQ(state.cardCount, 7);
    turnCard(state, +1, 0);
    EXPECT_EQ(state.cardCount, 7) << "no mouse flags, no turn";
    for (int i = 0; i < 20; ++i) turnCard(state, -1, MouseLeftSingle);
    // Seven less twenty gives -13: the count passes through zero without wrapping or stopping.
    EXPECT_EQ(state.cardCount, -13);
}

}  // namespace
