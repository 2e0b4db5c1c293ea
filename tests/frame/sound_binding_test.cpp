// The sound library binding: load at initialisation, re-bind at every update, shut down at
// kill; and what a gauge does without the library or without one of its entries.
#include "frame/sound_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/gauge_cycle.h"
#include "platform/library.h"
#include "platform/sound.h"
#include "tests/support/fake_sound_library.h"
#include "tests/support/strict_host.h"

namespace {

using frame::playSound;
using frame::stopSound;

// One binding module: its state and its cycle with no gauge steps of its own.
struct BindingModule {
    frame::CycleState cycle{};
    frame::ModuleServices services;
    void call(std::int32_t service) {
        static GaugeHeader header{};
        frame::runGaugeCallback(cycle, {}, frame::GaugeSteps{}, services, &header, service);
    }
    void place() {
        call(PreInstall);
        call(PreInitialize);
    }
    void runFrame() {
        call(PreUpdate);
        call(PreDraw);
    }
    void kill() { call(PreKill); }
    void play() { playSound(cycle.sound, "sound\\x.wav", "", 0); }
};

class SoundBindingTest : public ::testing::Test {
protected:
    testsupport::StrictHost host;  // the cycle reads no token here
    testsupport::FakeSoundLibrary sound;
    BindingModule a{{}, {host, sound}}, b{{}, {host, sound}};
};

TEST_F(SoundBindingTest, BindsAtInitialisationAndCallsThroughTheEntries) {
    a.place();
    EXPECT_EQ(sound.loads, 1);
    EXPECT_EQ(sound.references, 1);
    a.runFrame();
    a.play();
    stopSound(a.cycle.sound, "");
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play sound\\x.wav", "stop "}));
    EXPECT_EQ(sound.loads, 1) << "an update takes the loaded library without loading it again";
}

TEST_F(SoundBindingTest, AGaugeKilledAndPlacedAgainRebindsAtItsNextUpdate) {
    a.place();
    a.runFrame();
    a.kill();  // the last reference: the library is unloaded
    EXPECT_FALSE(sound.loaded);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"terminate"});

    a.place();  // the handle is not empty: no load at initialisation
    EXPECT_EQ(sound.loads, 1);
    a.play();   // before its first update: nothing to call through
    a.runFrame();  // the update finds no library loaded and loads it
    EXPECT_EQ(sound.loads, 2);
    a.play();
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"terminate", "play sound\\x.wav"}));
}

TEST_F(SoundBindingTest, WithTwoBindingGaugesKillingOneLeavesTheOtherBound) {
    a.place();
    b.place();
    a.runFrame();
    b.runFrame();
    a.kill();
    EXPECT_TRUE(sound.loaded);
    b.runFrame();
    b.play();
    EXPECT_EQ(sound.calls.back(), "play sound\\x.wav");

    // The other order: the gauge placed again holds no reference of its own, so killing the
    // second unloads the library under it; its next update loads it again.
    a.place();
    a.runFrame();
    b.kill();
    EXPECT_FALSE(sound.loaded);
    a.runFrame();
    EXPECT_TRUE(sound.loaded);
    a.play();
    EXPECT_EQ(sound.calls.back(), "play sound\\x.wav");
    for (const auto& c : sound.calls) EXPECT_EQ(c.find("unloaded"), std::string::npos) << c;
}

TEST_F(SoundBindingTest, WithoutTheLibraryTheGaugeRunsSilentlyAndStopsSearching) {
    sound.present = false;
    a.place();
    for (int i = 0; i < 50; ++i) {
        a.runFrame();
        a.play();
        stopSound(a.cycle.sound, "");
    }
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(sound.loads, 1) << "no new search at every frame after a failed load";
    a.kill();
    a.place();
    EXPECT_EQ(sound.loads, 2) << "placed again, it tries again";

    // Once another gauge has the library loaded, the silent gauge takes it up at its update.
    sound.present = true;
    b.place();
    a.runFrame();
    a.play();
    EXPECT_EQ(sound.calls, std::vector<std::string>{"play sound\\x.wav"});
    EXPECT_EQ(sound.loads, 3);
}

TEST_F(SoundBindingTest, AnEntryTheLibraryLacksIsNeverCalled) {
    sound.missingEntries = {"GaugeStopSound"};
    a.place();
    a.runFrame();
    a.play();
    stopSound(a.cycle.sound, "");
    a.kill();
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play sound\\x.wav", "terminate"}));
    EXPECT_EQ(sound.references, 0);
}

// ----- with the platform and the real library ------------------------------------------------------
class RealSoundLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = plat::librarySearchPath();
        plat::setLibrarySearchPath({SOLVANE_OUTSIDE_DIR});
        plat::setSoundSink(plat::SoundSink::Record);
        plat::takeRecordedSounds();
    }
    void TearDown() override {
        plat::testing::clearLibraryFailures();
        plat::setLibrarySearchPath(saved_);
    }
    std::vector<std::filesystem::path> saved_;
    testsupport::StrictHost host;
    BindingModule a{{}, {host, frame::platformLibraries()}}, b{{}, {host, frame::platformLibraries()}};
};

TEST_F(RealSoundLibrary, ReferencesFollowPlacementsAndKills) {
    a.place();
    b.place();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 2);
    a.runFrame();
    b.runFrame();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 2) << "updates take no references";
    a.kill();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 1);
    b.runFrame();
    b.play();
    const auto calls = plat::takeRecordedSounds();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "sound\\x.wav");
    b.kill();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 0) << "the last kill unloads the library";
}

TEST_F(RealSoundLibrary, AFailedLoadOrAMissingEntryIsAbsorbed) {
    plat::testing::failLibraryLoad("GaugeSound");
    a.place();
    a.runFrame();
    a.play();
    a.kill();
    EXPECT_TRUE(plat::takeRecordedSounds().empty());
    plat::testing::clearLibraryFailures();

    plat::testing::failSymbolLookup("GaugeSound", "GaugePlaySound");
    b.place();
    b.runFrame();
    b.play();
    EXPECT_TRUE(plat::takeRecordedSounds().empty());
    b.kill();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 0);
}

}  // namespace
