// The gauge callback cycle: each step at its service code, the token refresh in declaration
// order before the update step, the sound library binding around it, and the one-shot
// initialisation shared by every placement of a module's gauge.
#include "frame/gauge_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/fake_sound_library.h"
#include "tests/support/strict_host.h"

namespace {

using frame::GaugeContext;
using frame::GaugeSteps;

// A test gauge on the cycle: its update counts and records what it sees, its first draw
// assigns an initial value.
struct ProbeGauge {
    // The steps are plain function pointers with no object behind them, so what they record has to
    // be static. It would carry over from one test to the next without `reset()`.
    static inline std::vector<std::string> log;
    static inline std::int32_t counter = 0;
    static inline std::int32_t seenAtUpdate = -1;
    // Tokens 1 and 61, in the order in which the refresh is expected to look them up.
    static inline TokenVar readings[] = {{1, nullptr, 0, {0.0}, {0.0}}, {61, nullptr, 0, {0.0}, {0.0}}};
    static inline frame::CycleState cycle{};
    static inline const char* installParameters = nullptr;

    static void reset() {
        log.clear();
        counter = 0;
        seenAtUpdate = -1;
        // A fresh state also clears `firstDrawDone`; left at 1 by an earlier test, it would keep
        // the first draw step from running again.
        cycle = frame::CycleState{};
        installParameters = nullptr;
    }
    static void install(const GaugeContext& c) noexcept {
        installParameters = c.gauge->parameters;
        log.push_back("install");
    }
    static void initialize(const GaugeContext& c) noexcept {
        // The log entry records whether the sound entries were already filled in when the step
        // ran, which shows the binding comes before the gauge's own initialisation.
        log.push_back(c.sound.gaugePlaySound ? "initialize (bound)" : "initialize");
    }
    static void update(const GaugeContext&) noexcept {
        // Taken before the increment, so it shows the state the update found rather than the one
        // it left.
        seenAtUpdate = counter;
        ++counter;
        log.push_back("update");
    }
    static void firstDraw(const GaugeContext&) noexcept {
        // An assignment, not an addition: whatever earlier updates counted is lost, and a second
        // run of this step would show as a counter thrown back to 100.
        counter = 100;
        log.push_back("first draw");
    }
    static void kill(const GaugeContext&) noexcept { log.push_back("kill"); }

    static constexpr GaugeSteps steps{.install = install, .initialize = initialize, .update = update,
                                      .firstDraw = firstDraw, .kill = kill};
};

class GaugeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        ProbeGauge::reset();
        host.declareToken(1);
        host.declareToken(61);
    }
    void call(GaugeHeader& g, std::int32_t service, const GaugeSteps& steps = ProbeGauge::steps) {
        // Every header goes through the same cycle state and readings, as placements of one
        // module's gauge do; only the header differs between `first` and `second`.
        frame::runGaugeCallback(ProbeGauge::cycle, ProbeGauge::readings, steps, services, &g, service);
    }
    void place(GaugeHeader& g) {
        call(g, PreQuery);
        call(g, PreInstall);
        call(g, PreInitialize);
    }
    void runFrame(GaugeHeader& g) {
        // PreUpdate comes before PreDraw, so in a gauge's first frame the update step runs ahead
        // of the first draw step.
        for (std::int32_t s : {PreUpdate, PostUpdate, PreGenerate, PostGenerate, PreDraw, PostDraw}) call(g, s);
    }
    testsupport::StrictHost host;
    testsupport::FakeSoundLibrary sound;
    frame::ModuleServices services{host, sound};
    GaugeHeader first{}, second{};
};

TEST_F(GaugeCycle, FirstUpdateSeesZeroStateAndTheFirstDrawAssignsInitialValues) {
    place(first);
    runFrame(first);
    EXPECT_EQ(ProbeGauge::seenAtUpdate, 0) << "the first update runs before the first draw";
    EXPECT_EQ(ProbeGauge::counter, 100);
    runFrame(first);
    EXPECT_EQ(ProbeGauge::seenAtUpdate, 100);
    // The second frame's update finds 100 and leaves 101; its draw does not assign 100 again.
    EXPECT_EQ(ProbeGauge::counter, 101);
}

TEST_F(GaugeCycle, TwoPlacementsShareOneStateAndInitialiseOnce) {
    place(first);
    place(second);
    runFrame(first);
    runFrame(second);
    runFrame(first);
    runFrame(second);
    EXPECT_EQ(ProbeGauge::cycle.firstDrawDone, 1);
    // Initialised once (at the first placement's first draw), advanced by every update of either.
    EXPECT_EQ(std::count(ProbeGauge::log.begin(), ProbeGauge::log.end(), "first draw"), 1);
    // The first frame ends at 100 after the first draw, and the three later updates, from either
    // placement, bring it to 103.
    EXPECT_EQ(ProbeGauge::counter, 103);
}

TEST_F(GaugeCycle, KillingAndInstallingAgainDoesNotInitialiseAgain) {
    place(first);
    runFrame(first);
    runFrame(first);
    call(first, PreKill);
    place(first);
    runFrame(first);
    EXPECT_EQ(std::count(ProbeGauge::log.begin(), ProbeGauge::log.end(), "first draw"), 1);
    // 100 after the first frame, 101 after the second, 102 after the one following the new
    // installation. A second first draw would have left 100.
    EXPECT_EQ(ProbeGauge::counter, 102) << "state kept across the kill";
}

TEST_F(GaugeCycle, EachStepRunsAtItsServiceCodeInOrder) {
    first.parameters = "a parameter";
    place(first);
    runFrame(first);
    call(first, ConnectToWindow);
    call(first, Disconnect);
    call(first, PostKill + 0);  // codes without a step do nothing
    call(first, PreKill);
    const std::vector<std::string> expected{"install", "initialize (bound)", "update", "first draw", "kill"};
    EXPECT_EQ(ProbeGauge::log, expected);
    EXPECT_STREQ(ProbeGauge::installParameters, "a parameter");
    EXPECT_EQ(sound.calls, std::vector<std::string>{"terminate"}) << "the library is shut down before kill";
    // The reference taken at initialisation is given back at the kill.
    EXPECT_EQ(sound.references, 0);
}

TEST_F(GaugeCycle, UpdateRebindsAndRefreshesEveryReadingInOrderBeforeTheGaugeStep) {
    host.set(1, 7);
    host.set(61, 250.5);
    place(first);
    sound.loaded = false;  // the library went away (another gauge's kill)
    // Switched on only after placing, so the list holds just the lookups made by the update below.
    host.recordLookups(true);
    static bool boundAtUpdate = false;
    // Static because a lambda used as a step becomes a plain function pointer and cannot capture;
    // `seen` hands it the fixture's host for the same reason.
    static std::vector<std::int32_t> lookupsAtUpdate;
    static testsupport::StrictHost* seen = nullptr;
    seen = &host;
    constexpr GaugeSteps checking{.update = [](const GaugeContext& c) noexcept {
        boundAtUpdate = c.sound.gaugePlaySound != nullptr;
        // Copied inside the step: a check after the callback returned could not tell lookups made
        // before the step from later ones.
        lookupsAtUpdate = seen->lookups();
    }};
    call(first, PreUpdate, checking);
    EXPECT_TRUE(boundAtUpdate) << "the update re-binds (here: loads again) before the gauge's step";
    EXPECT_EQ(lookupsAtUpdate, (std::vector<std::int32_t>{1, 61}));
    EXPECT_EQ(frame::readingValue(ProbeGauge::readings[1]), 250.5);
}

TEST_F(GaugeCycle, StepsAreGivenTheHostOfTheCycle) {
    host.publish("probe.value", 42);
    // Three outcomes can be told apart: 0 if the step never ran, -1 if the name was not found, 42
    // if the cycle's own host answered.
    static std::int32_t bound = 0;
    constexpr GaugeSteps binding{.initialize = [](const GaugeContext& c) noexcept {
        TokenVar var{0, nullptr, NamedVarType, {0.0}, {0.0}};
        c.host.initializeVarByName(var, "probe.value");
        bound = var.storage ? *static_cast<std::int32_t*>(var.storage) : -1;
    }};
    call(first, PreInitialize, binding);
    EXPECT_EQ(bound, 42);
}

TEST_F(GaugeCycle, AGaugeWithoutTheSoundLibraryNeverTouchesIt) {
    constexpr GaugeSteps silent{.bindsSound = false, .update = ProbeGauge::update, .firstDraw = ProbeGauge::firstDraw};
    call(first, PreInstall, silent);
    call(first, PreInitialize, silent);
    // The counter goes to 1, is set to 100 by the first draw, then reaches 101; the second draw
    // changes nothing. The kill has no step here and, with `bindsSound` false, makes no terminate
    // call either.
    for (std::int32_t s : {PreUpdate, PreDraw, PreUpdate, PreDraw, PreKill}) call(first, s, silent);
    EXPECT_EQ(sound.loads, 0);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(ProbeGauge::counter, 101);
}

}  // namespace
