// The cockpit template's shared routines: stepToward, TickStepper and applyPanelLighting.
// (The gauge callback cycle they run in is the frame's: tests/frame/gauge_cycle_test.cpp.)
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "cockpit/cockpit_template.h"

namespace {

using namespace cockpit;

// ----- stepToward ----------------------------------------------------------------------------------
struct StepCase {
    std::int32_t value, target, step, expected;
};

TEST(StepToward, ClimbsToTheLastGridPointAndFallsWithinOneStepBelow) {
    const StepCase cases[] = {
        {0, 25, 10, 10},   {10, 25, 10, 20},  {20, 25, 10, 20},  // climbs, then holds below the target
        {30, 25, 10, 20},  {20, 25, 10, 20},                      // falls one step and settles below
        {25, 25, 10, 25},  {0, 0, 10, 0},                         // on target stays
        {100, 0, 10, 90},  {-50, -20, 10, -40},                   // far above falls a step; negatives
        {INT_MAX - 5, INT_MAX, 10, INT_MAX},                      // saturates instead of overflowing
        {INT_MIN + 5, INT_MIN, 10, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepToward(c.value, c.target, c.step), c.expected)
            << "stepToward(" << c.value << ", " << c.target << ", " << c.step << ")";
}

TEST(StepToward, ComparesAgainstAFloatingPointTarget) {
    // The brake needles step toward a floating-point reading.
    EXPECT_EQ(stepToward(0, 2500.0, 1000), 1000);
    EXPECT_EQ(stepToward(1000, 2500.0, 1000), 2000);
    EXPECT_EQ(stepToward(2000, 2500.0, 1000), 2000);
    EXPECT_EQ(stepToward(2000, 2000.5, 1000), 2000);  // climbs to 3000, then back below
    EXPECT_EQ(stepToward(2001, 2000.5, 1000), 1001);
}

// ----- TickStepper ---------------------------------------------------------------------------------
struct TickCase {
    const char* what;
    std::int32_t running, step;
    std::vector<double> ticks;  // one update each
    std::int32_t position;
};

TEST(TickStepper, AdvancesOncePerTickChangeWhileRunning) {
    const TickCase cases[] = {
        {"not running: tick changes are not counted", 0, 5, {1, 2, 3, 4}, 0},
        {"running: one step per change", 1, 5, {1, 2, 3, 4}, 20},
        {"an unchanged tick does not step", 1, 5, {1, 1, 1, 2, 2}, 10},
        {"a stale last tick steps at once after switching on", 1, 5, {7}, 5},
        {"a tick equal to the stored one does not step", 1, 5, {0, 0}, 0},
        {"negative steps", 1, -1, {1, 2, 3}, -3},
        {"a fractional tick never equals the truncated tick kept", 1, 1, {0.5, 0.5, 0.75}, 3},
    };
    for (const auto& c : cases) {
        TickStepper s;
        s.running = c.running;
        s.step = c.step;
        for (double t : c.ticks) advanceTickStepper(s, t);
        EXPECT_EQ(s.position, c.position) << c.what;
    }
}

TEST(TickStepper, TwoUpdatesOnOneTickAdvanceOnce) {
    // Two placements of one gauge run the stepper twice per frame.
    TickStepper s;
    s.running = 1;
    s.step = 10;
    for (int tick = 1; tick <= 5; ++tick) {
        advanceTickStepper(s, tick);
        advanceTickStepper(s, tick);
    }
    EXPECT_EQ(s.position, 50);
    EXPECT_EQ(s.lastTick, 5);
}

// ----- applyPanelLighting --------------------------------------------------------------------------
TEST(PanelLighting, LitOnlyWhileTheLightsReadExactlyOne) {
    const struct {
        double lights;
        bool lit;
    } cases[] = {{1.0, true}, {0.0, false}, {0.5, false}, {2.0, false}, {-1.0, false}};
    for (const auto& c : cases) {
        ElementHeader e{};
        e.imageFlags = c.lit ? 0x83 : 0x87;  // start from the other state
        applyPanelLighting(e, c.lights);
        const std::uint32_t flags = e.imageFlags;
        EXPECT_EQ((flags & ImageLit) != 0, c.lit) << c.lights;
        EXPECT_EQ(flags & ~ImageLit, 0x83u) << "other flags kept";
    }
}

}  // namespace
