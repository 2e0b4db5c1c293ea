// The wipers: sweeps between park and far end, reversal, parking, and the two sound calls
// of every update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/wiper.h"
#include "tests/support/fake_sound_library.h"
#include "tests/support/strict_host.h"

namespace {

using namespace cockpit;

// One wiper with "stop" and "wipspeed" published, the sound library bound, initialised as at
// its first draw.
class WiperRig {
public:
    // The gauge receives only the address of `c`, so the constants must outlive the rig; the tests
    // pass the namespace-level wiper objects. With `publish` false, `stop` and `speed` stay null
    // and must not be dereferenced.
    explicit WiperRig(const WiperConstants& c, bool publish = true) : gauge{&c} {
        if (publish) {
            stop = &host.publish("stop", 1);
            speed = &host.publish("wipspeed", 0);
        } else {
            host.allowUnpublished("stop");
            host.allowUnpublished("wipspeed");
        }
        // The variables are connected before the wiper is initialised because initialisation
        // writes its starting speed and a zero `stop` through them, replacing the 1 and 0
        // published above. A test therefore sets its own values after building the rig.
        frame::bindSoundAtInitialize(sound, library);
        connectWiperVariables(gauge, host);
        initializeWiper(gauge);
    }
    // One update; `advance` changes the tick first.
    void update(bool advance = true) {
        // The blade moves only when the tick differs from the previous update's, so `advance`
        // false gives an update that can choose a step and make sound calls but leaves the blade
        // where it is.
        if (advance) ++tick;
        // Cleared before each update, so `sounds()` holds the calls of the latest update alone.
        library.calls.clear();
        updateWiper(gauge, tick, sound);
    }
    std::vector<std::string> sounds() const { return library.calls; }
    std::int32_t position() const { return gauge.blade.position; }
    // Tick changes until the blade stands at `where` (at most `limit`).
    int ticksUntil(std::int32_t where, int limit = 1000) {
        // Each round updates first and compares afterwards, so the result is at least 1 even if
        // the blade already stands at `where`. That lets a test ask for park, then the far end,
        // then park again and get the full count of each sweep; -1 means the limit ran out.
        for (int n = 1; n <= limit; ++n) {
            update();
            if (position() == where) return n;
        }
        return -1;
    }

    testsupport::StrictHost host;
    testsupport::FakeSoundLibrary library;
    frame::SoundBinding sound{};
    WiperGauge gauge;
    // Both point at the host's own storage for the published values, so writing through them acts
    // like another gauge changing the variable.
    std::int32_t* stop = nullptr;
    std::int32_t* speed = nullptr;
    double tick = 0;
};

TEST(Wiper, SweepsFromParkToTheFarEndAndBackInTheRightNumberOfTicks) {
    const struct {
        const WiperConstants* wiper;
        // Sweep length divided by step: at 5 per tick, 22 ticks cover 110 and 24 cover 120; at 10
        // the counts halve.
        int slowTicks, fastTicks;  // each way
    } cases[] = {
        {&wipercopr, 22, 11},  {&wipermainr, 24, 12}, {&wiperpilotr, 22, 11},
        {&wipermainl, 22, 11}, {&wiperpilotl, 22, 11}, {&wipercopl, 22, 11},
    };
    for (const auto& c : cases) {
        for (const auto& [speed, ticks] : {std::pair{SlowSpeed, c.slowTicks}, std::pair{FastSpeed, c.fastTicks}}) {
            WiperRig rig(*c.wiper);
            *rig.speed = speed;
            *rig.stop = 1;
            rig.update(false);  // switched on at park: the step is set, the blade has not moved
            ASSERT_EQ(rig.position(), c.wiper->park);
            EXPECT_EQ(rig.ticksUntil(c.wiper->farEnd), ticks) << c.wiper->module << " at speed " << speed;
            EXPECT_EQ(rig.ticksUntil(c.wiper->park), ticks) << c.wiper->module << " back, at speed " << speed;
            // The second outward sweep shows that the blade also reverses at park while `stop` is
            // still 1, not just at the far end.
            EXPECT_EQ(rig.ticksUntil(c.wiper->farEnd), ticks) << c.wiper->module << " second sweep";
        }
    }
}

TEST(Wiper, EveryUpdateMakesTwoSoundCallsInOrder) {
    WiperRig rig(wipercopr);
    *rig.stop = 1;
    *rig.speed = SlowSpeed;
    rig.update(false);
    // The slow sound's call comes first and the fast sound's second, and each is either a play or
    // a stop. Slow speed at park therefore gives play then stop, and fast speed gives stop then
    // play.
    EXPECT_EQ(rig.sounds(), (std::vector<std::string>{"play sound\\tavo_solvane_wiper_slow_r.wav", "stop "}))
        << "at park, slow: the play call first, then a stop";
    rig.update();
    EXPECT_EQ(rig.sounds(), (std::vector<std::string>{"stop ", "stop "})) << "away from park: two stops";

    WiperRig fast(wipermainl);
    *fast.stop = 1;
    *fast.speed = FastSpeed;
    fast.update(false);
    EXPECT_EQ(fast.sounds(), (std::vector<std::string>{"stop ", "play sound\\tavo_solvane_wiper_fast_l.wav"}))
        << "at park, fast: a stop, then the play call";
}

TEST(Wiper, RestingAtParkOverSeveralUpdatesRepeatsThePlayCall) {
    WiperRig rig(wipercopl);
    *rig.stop = 1;
    *rig.speed = SlowSpeed;
    for (int i = 0; i < 3; ++i) {
        // The play call depends on the blade standing at park while running, not on its arriving
        // there, so it is repeated at each of these updates.
        rig.update(false);  // the tick does not change: the blade stays at park
        EXPECT_EQ(rig.sounds().front(), "play sound\\tavo_solvane_wiper_slow_l.wav");
    }
}

TEST(Wiper, WithStopAtZeroTheBladeNeverMoves) {
    WiperRig rig(wipermainr);
    *rig.stop = 0;
    *rig.speed = SlowSpeed;
    for (int i = 0; i < 100; ++i) {
        rig.update();
        ASSERT_EQ(rig.position(), wipermainr.park);
        // Standing at park is not enough for a play call: with `stop` at 0 the wiper is not
        // running, and both calls are stops.
        ASSERT_EQ(rig.sounds(), (std::vector<std::string>{"stop ", "stop "}));
    }
}

TEST(Wiper, SwitchedOffMidSweepItFinishesTheSweepAndParksSilently) {
    WiperRig rig(wipercopr);
    *rig.stop = 1;
    *rig.speed = SlowSpeed;
    rig.update(false);
    // From park at -10, ten steps of 5 give 40, which leaves 60, or 12 ticks, to the far end at
    // 100.
    for (int i = 0; i < 10; ++i) rig.update();  // outward, at 40
    ASSERT_EQ(rig.position(), 40);
    *rig.stop = 0;
    EXPECT_EQ(rig.ticksUntil(wipercopr.farEnd), 12) << "it carries on outward";
    // The blade still turns round at the far end with `stop` at 0 and covers the whole 110 back at
    // 5 per tick; only at park does the switch take effect.
    EXPECT_EQ(rig.ticksUntil(wipercopr.park), 22);
    EXPECT_EQ(rig.sounds(), (std::vector<std::string>{"stop ", "stop "}))
        << "no sound at the park frame: running is 0 before the sound statements";
    for (int i = 0; i < 30; ++i) rig.update();
    EXPECT_EQ(rig.position(), wipercopr.park);
    EXPECT_EQ(rig.gauge.blade.running, 0);
}

TEST(Wiper, ASpeedChangeTakesEffectAtTheNextEnd) {
    WiperRig rig(wipermainr);
    *rig.stop = 1;
    *rig.speed = SlowSpeed;
    rig.update(false);
    // Four steps of 5 cover 20 of this wiper's 120, so 100 remain: 20 ticks at the old step, where
    // the new one would need 10.
    for (int i = 0; i < 4; ++i) rig.update();
    *rig.speed = FastSpeed;
    EXPECT_EQ(rig.ticksUntil(wipermainr.farEnd), 20) << "the current sweep keeps its step of 5";
    EXPECT_EQ(rig.ticksUntil(wipermainr.park), 12) << "the way back runs at 10";
}

TEST(Wiper, FirstDrawParksTheBladeAndWritesTheSharedVariables) {
    WiperRig left(wipermainl);
    // The starting speed differs by wiper: this one writes 10 over the published 0, while
    // `wipercopr` below writes 5.
    EXPECT_EQ(*left.speed, 10);
    EXPECT_EQ(*left.stop, 0);
    EXPECT_EQ(left.position(), 10);
    WiperRig right(wipercopr);
    EXPECT_EQ(*right.speed, 5);
    EXPECT_EQ(bladeRotation(right.gauge), -10.0);
}

TEST(Wiper, UnregisteredVariablesReadZeroUntilAPublisherArrives) {
    WiperRig rig(wiperpilotr, /*publish=*/false);
    for (int i = 0; i < 20; ++i) rig.update();
    EXPECT_EQ(rig.position(), wiperpilotr.park);
    EXPECT_FALSE(rig.gauge.stop.connected());

    // Published later (the flight director placed after the wiper, or a host-owned speed):
    // the wiper's update connects again and follows.
    std::int32_t& stop = rig.host.publish("stop", 1);
    rig.host.publish("wipspeed", FastSpeed);
    connectWiperVariables(rig.gauge, rig.host);
    // This update moves the blade by the old step of 0 and then, still at park, takes up the new
    // speed. The 11 ticks counted next are therefore the full 110 at 10 per tick.
    rig.update();
    EXPECT_EQ(rig.ticksUntil(wiperpilotr.farEnd), 11);
    stop = 0;
    rig.host.unregisterVarByName("stop");  // and gone again: reads 0, the blade parks
    rig.host.unregisterVarByName("wipspeed");
    connectWiperVariables(rig.gauge, rig.host);
    // The return step was chosen on the update that reached the far end, while `wipspeed` still
    // read 10. Losing the variable afterwards does not slow the sweep: 110 at 10 is 11 ticks.
    EXPECT_EQ(rig.ticksUntil(wiperpilotr.park), 11);
}

TEST(Wiper, AnySpeedAnotherGaugeWritesIsTakenWithoutOverflow) {
    // The two 32-bit limits are the values for which adding the step repeatedly, or negating it to
    // turn round, could leave the integer range.
    for (std::int32_t speed : {-2147483647 - 1, 2147483647, -5, 7, 0}) {
        WiperRig rig(wipermainl);
        *rig.stop = 1;
        *rig.speed = speed;
        for (int i = 0; i < 50; ++i) rig.update();
        // Only `running` is checked, because a step such as 7 does not divide the 110 of this
        // sweep and the blade need not land exactly on an end.
        EXPECT_EQ(rig.gauge.blade.running, 1) << speed;
    }
    // A step that divides the sweep still reverses: 11 runs out and back in 10 ticks each.
    WiperRig rig(wipermainl);
    *rig.stop = 1;
    *rig.speed = 11;
    rig.update(false);
    EXPECT_EQ(rig.ticksUntil(wipermainl.farEnd), 10);
    EXPECT_EQ(rig.ticksUntil(wipermainl.park), 10);
}

}  // namespace
