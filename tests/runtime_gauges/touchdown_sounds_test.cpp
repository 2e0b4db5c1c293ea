// The touchdown sounds' six statements: hard and soft touchdowns judged by the last
// vertical speed in the air, silence in between, and the steep-descent sound armed by a climb.
#include "runtime_gauges/touchdown_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> played;
void record(const char* path) noexcept { played.emplace_back(path); }
constexpr klatsch::SoundPlayer recorder{&record};

constexpr double Air = 0, Ground = 1;
const std::string Hard = "sound\\buh.wav", Soft = "sound\\klatsch.wav", Crash = "sound\\klirr.wav";
using Sounds = std::vector<std::string>;

class TouchdownTest : public ::testing::Test {
protected:
    void SetUp() override { played.clear(); }
    // One update with these readings; returns what it played.
    Sounds update(double onGround, double verticalSpeed) {
        played.clear();
        klatsch::runStatements(state_, onGround, verticalSpeed, recorder);
        return played;
    }
    // A stretch in the air ending at `rate`, then the touchdown frame; returns what the
    // touchdown played.
    Sounds landAt(double rate) {
        update(Air, -200);
        update(Air, rate);
        EXPECT_EQ(played, Sounds{});
        return update(Ground, 0);
    }
    klatsch::TouchdownState state_;
};

TEST_F(TouchdownTest, TouchdownsAreJudgedByTheLastRateInTheAir) {
    struct Case {
        double rate;
        Sounds sounds;
    };
    const Case cases[] = {
        {-1200, {Hard}}, {-1001, {Hard}}, {-300, {Soft}}, {-499, {Soft}}, {0, {Soft}},
        // Between -1000 and -500, both included: silence.
        {-700, {}}, {-1000, {}}, {-500, {}},
        // The rate is truncated toward zero before it is judged.
        {-1000.9, {}}, {-1001.5, {Hard}}, {-499.9, {Soft}}, {-500.9, {}},
    };
    for (const auto& c : cases) {
        klatsch::TouchdownState fresh;
        state_ = fresh;
        EXPECT_EQ(landAt(c.rate), c.sounds) << c.rate;
        // The touchdown plays once; the next frames on the ground stay silent.
        EXPECT_EQ(update(Ground, 0), Sounds{}) << c.rate;
        EXPECT_EQ(update(Ground, 0), Sounds{}) << c.rate;
    }
}

TEST_F(TouchdownTest, AHardTouchdownDisarmsBeforeTheSoftStatementRuns) {
    EXPECT_EQ(landAt(-1500), Sounds{Hard});
    EXPECT_EQ(state_.armed, 0);
    EXPECT_EQ(state_.lastAirborneRate, 0);
    // With the rate cleared to 0, a soft touchdown would have played if the gauge were armed.
    EXPECT_EQ(update(Ground, 0), Sounds{});
}

TEST_F(TouchdownTest, ATouchdownInBetweenStaysArmedOnTheGroundUntilTheNextFlight) {
    EXPECT_EQ(landAt(-800), Sounds{});
    EXPECT_EQ(state_.armed, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(update(Ground, -100), Sounds{});
    // The next flight's touchdown is judged by its own last rate.
    EXPECT_EQ(landAt(-250), Sounds{Soft});
}

TEST_F(TouchdownTest, StartingOnTheGroundPlaysNothingUntilAirborne) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(update(Ground, 0), Sounds{});
    EXPECT_EQ(update(Ground, -2000), Sounds{});  // a rate seen on the ground is not judged
    EXPECT_EQ(landAt(-100), Sounds{Soft});
}

TEST_F(TouchdownTest, TheSteepDescentSoundPlaysOncePerClimbAboveFiveHundred) {
    EXPECT_EQ(update(Air, -5000), Sounds{});  // right after load: not armed
    EXPECT_EQ(update(Air, 500), Sounds{});    // exactly 500 does not arm
    EXPECT_EQ(update(Air, -4600), Sounds{});
    EXPECT_EQ(update(Air, 501), Sounds{});
    EXPECT_EQ(state_.crashArm, 1);
    EXPECT_EQ(update(Air, -4500), Sounds{});  // not below -4500
    EXPECT_EQ(update(Air, -4501), Sounds{Crash});
    EXPECT_EQ(state_.crashArm, 2);
    EXPECT_EQ(update(Air, -6000), Sounds{});
    EXPECT_EQ(update(Air, 0), Sounds{});
    EXPECT_EQ(update(Air, -6000), Sounds{});
    EXPECT_EQ(update(Air, 2000), Sounds{});   // another climb arms it again
    EXPECT_EQ(update(Air, -6000), Sounds{Crash});
}

TEST_F(TouchdownTest, ASteepDescentIntoTheGroundPlaysTheCrashThenTheHardTouchdown) {
    update(Air, 1000);
    EXPECT_EQ(update(Air, -5000), Sounds{Crash});
    // The hard touchdown statement comes first, then the crash statement (already played).
    EXPECT_EQ(update(Ground, -5000), Sounds{Hard});
    // Armed by a climb and still descending steeply at the touchdown frame: hard, then crash.
    update(Air, 800);
    update(Air, -1200);
    EXPECT_EQ(update(Ground, -4800), (Sounds{Hard, Crash}));
}

TEST_F(TouchdownTest, InitialValuesClearTheState) {
    state_ = {1, -900, 2};
    klatsch::assignInitialValues(state_);
    EXPECT_EQ(state_.armed, 0);
    EXPECT_EQ(state_.lastAirborneRate, 0);
    EXPECT_EQ(state_.crashArm, 0);
}

TEST_F(TouchdownTest, APlayerWithoutAnEntryStaysSilent) {
    klatsch::runStatements(state_, Air, -1500, {nullptr});
    klatsch::runStatements(state_, Ground, 0, {nullptr});
    EXPECT_EQ(state_.armed, 0);  // the statements still ran
}

}  // namespace
