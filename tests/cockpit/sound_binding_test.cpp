// The sound library binding: load at initialisation, re-bind at every update, shut down at
// kill; and what a gauge does without the library or without one of its entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/cockpit_template.h"
#include "platform/library.h"
#include "platform/sound.h"
#include "tests/cockpit/fake_host.h"

namespace {

using namespace cockpit;
using cockpittest::FakeWorld;

// One binding module: its state and its cycle with no gauge steps of its own.
struct BindingModule {
    TemplateState base{};
    const Environment* env;
    void call(std::int32_t service) {
        static GaugeHeader header{};
        runGaugeCallback(base, {}, GaugeSteps{}, *env, &header, service);
    }
    void place() {
        call(PreInstall);
        call(PreInitialize);
    }
    void frame() {
        call(PreUpdate);
        call(PreDraw);
    }
    void kill() { call(PreKill); }
    void play() { playSound(base.sound, "sound\\x.wav", "", 0); }
};

class SoundBindingTest : public ::testing::Test {
protected:
    FakeWorld world;
    BindingModule a{{}, &world.env}, b{{}, &world.env};
};

TEST_F(SoundBindingTest, BindsAtInitialisationAndCallsThroughTheEntries) {
    a.place();
    EXPECT_EQ(world.sound.loads, 1);
    EXPECT_EQ(world.sound.references, 1);
    a.frame();
    a.play();
    stopSound(a.base.sound, "");
    EXPECT_EQ(world.sound.calls, (std::vector<std::string>{"play sound\\x.wav", "stop "}));
    EXPECT_EQ(world.sound.loads, 1) << "an update takes the loaded library without loading it again";
}

TEST_F(SoundBindingTest, AGaugeKilledAndPlacedAgainRebindsAtItsNextUpdate) {
    a.place();
    a.frame();
    a.kill();  // the last reference: the library is unloaded
    EXPECT_FALSE(world.sound.loaded);
    EXPECT_EQ(world.sound.calls, std::vector<std::string>{"terminate"});

    a.place();  // the handle is not empty: no load at initialisation
    EXPECT_EQ(world.sound.loads, 1);
    a.play();   // before its first update: nothing to call through
    a.frame();  // the update finds no library loaded and loads it
    EXPECT_EQ(world.sound.loads, 2);
    a.play();
    EXPECT_EQ(world.sound.calls, (std::vector<std::string>{"terminate", "play sound\\x.wav"}));
}

TEST_F(SoundBindingTest, WithTwoBindingGaugesKillingOneLeavesTheOtherBound) {
    a.place();
    b.place();
    a.frame();
    b.frame();
    a.kill();
    EXPECT_TRUE(world.sound.loaded);
    b.frame();
    b.play();
    EXPECT_EQ(world.sound.calls.back(), "play sound\\x.wav");

    // The other order: the gauge placed again holds no reference of its own, so killing the
    // second unloads the library under it; its next update loads it again.
    a.place();
    a.frame();
    b.kill();
    EXPECT_FALSE(world.sound.loaded);
    a.frame();
    EXPECT_TRUE(world.sound.loaded);
    a.play();
    EXPECT_EQ(world.sound.calls.back(), "play sound\\x.wav");
    for (const auto& c : world.sound.calls) EXPECT_EQ(c.find("unloaded"), std::string::npos) << c;
}

TEST_F(SoundBindingTest, WithoutTheLibraryTheGaugeRunsSilentlyAndStopsSearching) {
    world.sound.present = false;
    a.place();
    for (int i = 0; i < 50; ++i) {
        a.frame();
        a.play();
        stopSound(a.base.sound, "");
    }
    EXPECT_TRUE(world.sound.calls.empty());
    EXPECT_EQ(world.sound.loads, 1) << "no new search at every frame after a failed load";
    a.kill();
    a.place();
    EXPECT_EQ(world.sound.loads, 2) << "placed again, it tries again";

    // Once another gauge has the library loaded, the silent gauge takes it up at its update.
    world.sound.present = true;
    b.place();
    a.frame();
    a.play();
    EXPECT_EQ(world.sound.calls, std::vector<std::string>{"play sound\\x.wav"});
    EXPECT_EQ(world.sound.loads, 3);
}

TEST_F(SoundBindingTest, AnEntryTheLibraryLacksIsNeverCalled) {
    world.sound.missingEntries = {"GaugeStopSound"};
    a.place();
    a.frame();
    a.play();
    stopSound(a.base.sound, "");
    a.kill();
    EXPECT_EQ(world.sound.calls, (std::vector<std::string>{"play sound\\x.wav", "terminate"}));
    EXPECT_EQ(world.sound.references, 0);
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
    FakeWorld world;  // the host part only
    cockpit::Environment env{&world.hostCalls, &platformLibraries()};
    BindingModule a{{}, &env}, b{{}, &env};
};

TEST_F(RealSoundLibrary, ReferencesFollowPlacementsAndKills) {
    a.place();
    b.place();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 2);
    a.frame();
    b.frame();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 2) << "updates take no references";
    a.kill();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 1);
    b.frame();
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
    a.frame();
    a.play();
    a.kill();
    EXPECT_TRUE(plat::takeRecordedSounds().empty());
    plat::testing::clearLibraryFailures();

    plat::testing::failSymbolLookup("GaugeSound", "GaugePlaySound");
    b.place();
    b.frame();
    b.play();
    EXPECT_TRUE(plat::takeRecordedSounds().empty());
    b.kill();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 0);
}

}  // namespace
