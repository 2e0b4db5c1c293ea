// The cockpit template: the shared routines and the gauge callback cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "cockpit/cockpit_template.h"
#include "tests/cockpit/fake_host.h"

namespace {

using namespace cockpit;
using cockpittest::FakeWorld;

// ----- StepToward ----------------------------------------------------------------------------------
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
        EXPECT_EQ(StepToward(c.value, c.target, c.step), c.expected)
            << "StepToward(" << c.value << ", " << c.target << ", " << c.step << ")";
}

TEST(StepToward, ComparesAgainstAFloatingPointTarget) {
    // The brake needles step toward a floating-point reading.
    EXPECT_EQ(StepToward(0, 2500.0, 1000), 1000);
    EXPECT_EQ(StepToward(1000, 2500.0, 1000), 2000);
    EXPECT_EQ(StepToward(2000, 2500.0, 1000), 2000);
    EXPECT_EQ(StepToward(2000, 2000.5, 1000), 2000);  // climbs to 3000, then back below
    EXPECT_EQ(StepToward(2001, 2000.5, 1000), 1001);
}

TEST(Truncation, TowardZeroSaturatingAndNotANumberIsZero) {
    EXPECT_EQ(truncated(2.9), 2);
    EXPECT_EQ(truncated(-2.9), -2);
    EXPECT_EQ(truncated(1e12), INT_MAX);
    EXPECT_EQ(truncated(-1e12), INT_MIN);
    EXPECT_EQ(truncated(std::numeric_limits<double>::quiet_NaN()), 0);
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

// ----- ApplyPanelLighting --------------------------------------------------------------------------
TEST(PanelLighting, LitOnlyWhileTheLightsReadExactlyOne) {
    const struct {
        double lights;
        bool lit;
    } cases[] = {{1.0, true}, {0.0, false}, {0.5, false}, {2.0, false}, {-1.0, false}};
    for (const auto& c : cases) {
        ElementHeader e{};
        e.imageFlags = c.lit ? 0x83 : 0x87;  // start from the other state
        ApplyPanelLighting(e, c.lights);
        const std::uint32_t flags = e.imageFlags;
        EXPECT_EQ((flags & ImageLit) != 0, c.lit) << c.lights;
        EXPECT_EQ(flags & ~ImageLit, 0x83u) << "other flags kept";
    }
}

// ----- the gauge callback cycle --------------------------------------------------------------------
// A test gauge on the template: its update counts and records what it sees, its first draw
// assigns an initial value.
struct ProbeGauge {
    static inline std::vector<std::string> log;
    static inline std::int32_t counter = 0;
    static inline std::int32_t seenAtUpdate = -1;
    static inline TokenVar readings[] = {{1, nullptr, 0, {0.0}, {0.0}}, {61, nullptr, 0, {0.0}, {0.0}}};
    static inline TemplateState base{};
    static inline const char* installParameters = nullptr;

    static void reset() {
        log.clear();
        counter = 0;
        seenAtUpdate = -1;
        base = TemplateState{};
        installParameters = nullptr;
    }
    static void install(GaugeHeader* g) {
        installParameters = g->parameters;
        log.push_back("install");
    }
    static void initialize() { log.push_back(base.sound.gaugePlaySound ? "initialize (bound)" : "initialize"); }
    static void update() {
        seenAtUpdate = counter;
        ++counter;
        log.push_back("update");
    }
    static void firstDraw() {
        counter = 100;
        log.push_back("first draw");
    }
    static void kill() { log.push_back("kill"); }

    static constexpr GaugeSteps steps{.install = install, .initialize = initialize, .update = update,
                                      .firstDraw = firstDraw, .kill = kill};
};

class GaugeCycle : public ::testing::Test {
protected:
    void SetUp() override { ProbeGauge::reset(); }
    void call(GaugeHeader& g, std::int32_t service, const GaugeSteps& steps = ProbeGauge::steps) {
        runGaugeCallback(ProbeGauge::base, ProbeGauge::readings, steps, world.env, &g, service);
    }
    void place(GaugeHeader& g) {
        call(g, PreQuery);
        call(g, PreInstall);
        call(g, PreInitialize);
    }
    void frame(GaugeHeader& g) {
        for (std::int32_t s : {PreUpdate, PostUpdate, PreGenerate, PostGenerate, PreDraw, PostDraw}) call(g, s);
    }
    FakeWorld world;
    GaugeHeader first{}, second{};
};

TEST_F(GaugeCycle, FirstUpdateSeesZeroStateAndTheFirstDrawAssignsInitialValues) {
    place(first);
    frame(first);
    EXPECT_EQ(ProbeGauge::seenAtUpdate, 0) << "the first update runs before the first draw";
    EXPECT_EQ(ProbeGauge::counter, 100);
    frame(first);
    EXPECT_EQ(ProbeGauge::seenAtUpdate, 100);
    EXPECT_EQ(ProbeGauge::counter, 101);
}

TEST_F(GaugeCycle, TwoPlacementsShareOneStateAndInitialiseOnce) {
    place(first);
    place(second);
    frame(first);
    frame(second);
    frame(first);
    frame(second);
    EXPECT_EQ(ProbeGauge::base.firstDrawDone, 1);
    // Initialised once (at the first placement's first draw), advanced by every update of either.
    EXPECT_EQ(std::count(ProbeGauge::log.begin(), ProbeGauge::log.end(), "first draw"), 1);
    EXPECT_EQ(ProbeGauge::counter, 103);
}

TEST_F(GaugeCycle, KillingAndInstallingAgainDoesNotInitialiseAgain) {
    place(first);
    frame(first);
    frame(first);
    call(first, PreKill);
    place(first);
    frame(first);
    EXPECT_EQ(std::count(ProbeGauge::log.begin(), ProbeGauge::log.end(), "first draw"), 1);
    EXPECT_EQ(ProbeGauge::counter, 102) << "state kept across the kill";
}

TEST_F(GaugeCycle, EachStepRunsAtItsServiceCodeInOrder) {
    first.parameters = "a parameter";
    place(first);
    frame(first);
    call(first, ConnectToWindow);
    call(first, Disconnect);
    call(first, PostKill + 0);  // codes without a step do nothing
    call(first, PreKill);
    const std::vector<std::string> expected{"install", "initialize (bound)", "update", "first draw", "kill"};
    EXPECT_EQ(ProbeGauge::log, expected);
    EXPECT_STREQ(ProbeGauge::installParameters, "a parameter");
    EXPECT_EQ(world.sound.calls, std::vector<std::string>{"terminate"}) << "the library is shut down before kill";
    EXPECT_EQ(world.sound.references, 0);
}

TEST_F(GaugeCycle, UpdateRebindsAndRefreshesEveryReadingInOrderBeforeTheGaugeStep) {
    world.host.tokens = {{1, 7}, {61, 250.5}};
    place(first);
    world.sound.loaded = false;  // the library went away (another gauge's kill)
    world.host.lookups.clear();
    static bool boundAtUpdate = false;
    static std::vector<std::int32_t> lookupsAtUpdate;
    static FakeWorld* w = nullptr;
    w = &world;
    constexpr GaugeSteps checking{.update = [] {
        boundAtUpdate = ProbeGauge::base.sound.gaugePlaySound != nullptr;
        lookupsAtUpdate = w->host.lookups;
    }};
    call(first, PreUpdate, checking);
    EXPECT_TRUE(boundAtUpdate) << "the update re-binds (here: loads again) before the gauge's step";
    EXPECT_EQ(lookupsAtUpdate, (std::vector<std::int32_t>{1, 61}));
    EXPECT_EQ(readingOf(ProbeGauge::readings[1]), 250.5);
}

TEST_F(GaugeCycle, AGaugeWithoutTheSoundLibraryNeverTouchesIt) {
    constexpr GaugeSteps silent{.bindsSound = false, .update = ProbeGauge::update, .firstDraw = ProbeGauge::firstDraw};
    call(first, PreInstall, silent);
    call(first, PreInitialize, silent);
    for (std::int32_t s : {PreUpdate, PreDraw, PreUpdate, PreDraw, PreKill}) call(first, s, silent);
    EXPECT_EQ(world.sound.loads, 0);
    EXPECT_TRUE(world.sound.calls.empty());
    EXPECT_EQ(ProbeGauge::counter, 101);
}

}  // namespace
