// The GaugeSound library: its mixer, its engine in recording and playing runs, the SDL
// output on SDL's silent driver, and the three entry points as the gauges reach them.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/gaugesound/engine.h"
#include "outside/gaugesound/mixer.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/sound.h"

namespace {

using namespace gaugesound;

std::shared_ptr<const Clip> clipOf(std::size_t frames, float level) {
    auto c = std::make_shared<Clip>();
    c->samples.assign(frames * OutputChannels, level);
    return c;
}

std::vector<float> mixFrames(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * OutputChannels, 0.0f);
    m.mix(out.data(), frames);
    return out;
}

std::size_t soundingFrames(const std::vector<float>& out) {
    std::size_t n = 0;
    for (std::size_t f = 0; f < out.size() / OutputChannels; ++f)
        if (out[f * OutputChannels] != 0.0f) ++n;
    return n;
}

// Two callers, told apart by address.
int ownerA = 0, ownerB = 0;

// ----- mixer ---------------------------------------------------------------------------------------
TEST(Mixer, AOneShotPlaysToItsEndOnceEvenWhenAskedForAgain) {
    Mixer m;
    m.play(&ownerA, "", "a.wav", clipOf(100, 0.25f), false);
    EXPECT_EQ(soundingFrames(mixFrames(m, 60)), 60u);
    m.play(&ownerA, "", "a.wav", clipOf(100, 0.25f), false);  // asked again while it plays
    EXPECT_EQ(m.voiceCount(), 1u);
    EXPECT_EQ(soundingFrames(mixFrames(m, 60)), 40u) << "it carried on, it did not start again";
    EXPECT_EQ(m.voiceCount(), 0u);
    m.play(&ownerA, "", "a.wav", clipOf(100, 0.25f), false);
    EXPECT_EQ(m.voiceCount(), 1u) << "once ended, it plays again";
}

TEST(Mixer, AStopEndsOnlyTheCallersLoopingVoicesOfThatName) {
    Mixer m;
    m.play(&ownerA, "engine", "e.wav", clipOf(10, 0.1f), true);
    m.play(&ownerA, "rain", "r.wav", clipOf(10, 0.1f), true);
    m.play(&ownerA, "", "swish.wav", clipOf(10, 0.1f), false);
    m.play(&ownerB, "", "b.wav", clipOf(10, 0.1f), true);
    EXPECT_TRUE(m.stop(&ownerA, "engine"));
    EXPECT_EQ(m.voiceCount(), 3u);
    EXPECT_TRUE(m.stop(&ownerA, ""));
    EXPECT_EQ(m.voiceCount(), 2u) << "the one-shot and the other gauge's loop remain";
    EXPECT_FALSE(m.stop(&ownerA, ""));
    EXPECT_TRUE(m.hasLoops(&ownerB));
    EXPECT_TRUE(m.stopAll());
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, LoopsWrapAndVoicesAddUpClamped) {
    Mixer m;
    m.play(&ownerA, "", "a.wav", clipOf(7, 0.75f), true);
    m.play(&ownerB, "", "b.wav", clipOf(7, 0.75f), true);
    const auto out = mixFrames(m, 100);
    EXPECT_EQ(soundingFrames(out), 100u);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(m.voiceCount(), 2u);
}

// ----- engine --------------------------------------------------------------------------------------
class FakeOutput : public AudioOutput {
public:
    struct Counts {
        int opens = 0, closes = 0, loads = 0;
        bool available = true;
    };
    explicit FakeOutput(Counts& c) : counts_(c) {}
    bool open(Mixer&, std::string& error) override {
        ++counts_.opens;
        if (!counts_.available) error = "no device";
        return counts_.available;
    }
    void close() override { ++counts_.closes; }
    std::shared_ptr<const Clip> load(const std::filesystem::path& file, std::string& error) override {
        ++counts_.loads;
        if (!std::filesystem::exists(file)) {
            error = "not there";
            return nullptr;
        }
        return clipOf(1000, 0.5f);
    }

private:
    Counts& counts_;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("solvane-gaugesound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "sound");
        std::ofstream(root_ / "sound" / "swish.wav") << "RIFF";
        plat::setWorkingFolder(root_);
        plat::takeRecordedSounds();
    }
    void TearDown() override {
        plat::setSoundSink(plat::SoundSink::Record);
        plat::takeRecordedSounds();
        std::filesystem::remove_all(root_);
    }
    static std::vector<std::string> recorded() {
        std::vector<std::string> out;
        for (const auto& c : plat::takeRecordedSounds()) out.push_back(c.stop ? "stop" : c.path);
        return out;
    }
    std::filesystem::path root_;
    FakeOutput::Counts counts;
    Engine::OutputFactory fake = [this] { return std::make_unique<FakeOutput>(counts); };
};

TEST_F(EngineTest, ARecordingRunRecordsEveryPlayAndTheStopsThatEndASound) {
    Engine e(fake);
    e.play(&ownerA, "sound\\swish.wav", "", 0);
    e.stop(&ownerA, "");
    e.play(&ownerA, "sound\\swish.wav", "", 0);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"sound\\swish.wav", "sound\\swish.wav"}))
        << "stopping a one-shot ends nothing";
    e.play(&ownerA, "sound\\loop.wav", "", LoopMode);
    e.stop(&ownerB, "");
    EXPECT_EQ(recorded(), std::vector<std::string>{"sound\\loop.wav"}) << "another gauge's stop leaves it";
    e.stop(&ownerA, "");
    e.stop(&ownerA, "");
    EXPECT_EQ(recorded(), std::vector<std::string>{"stop"});
    e.play(&ownerB, "sound\\loop.wav", "x", LoopMode);
    e.terminate();
    e.terminate();
    EXPECT_EQ(recorded(), (std::vector<std::string>{"sound\\loop.wav", "stop"}));
    EXPECT_EQ(counts.opens, 0) << "a recording run opens no audio";
}

TEST_F(EngineTest, APlayingRunHandsTheVoicesToTheMixerFromItsWorker) {
    plat::setSoundSink(plat::SoundSink::Play);
    Engine e(fake);
    for (int i = 0; i < 5; ++i) {
        e.play(&ownerA, "sound\\swish.wav", "", 0);
        e.stop(&ownerA, "");
    }
    e.drain();
    EXPECT_EQ(e.mixer().voiceCount(), 1u);
    EXPECT_EQ(counts.opens, 1);
    EXPECT_EQ(counts.loads, 1) << "each file is read once";
    e.play(&ownerB, "sound\\missing.wav", "", 0);
    e.play(&ownerB, "sound\\missing.wav", "", 0);
    e.play(&ownerB, "..\\..\\outside.wav", "", 0);
    e.play(&ownerB, "sound\\swish.wav", "loop", LoopMode);
    e.drain();
    EXPECT_EQ(counts.loads, 2) << "an unreadable file is not tried again; a path out of the folder not at all";
    EXPECT_EQ(e.mixer().voiceCount(), 2u);
    e.stop(&ownerB, "loop");
    e.drain();
    EXPECT_EQ(e.mixer().voiceCount(), 1u);
    e.terminate();
    e.drain();
    EXPECT_EQ(e.mixer().voiceCount(), 0u);
    EXPECT_TRUE(plat::takeRecordedSounds().empty()) << "a playing run records nothing";
}

TEST_F(EngineTest, WithoutAudioTheCallsDoNothing) {
    plat::setSoundSink(plat::SoundSink::Play);
    counts.available = false;
    {
        Engine e(fake);
        e.play(&ownerA, "sound\\swish.wav", "", 0);
        e.play(&ownerA, "sound\\swish.wav", "", LoopMode);
        e.stop(&ownerA, "");
        e.terminate();
        e.drain();
        EXPECT_EQ(e.mixer().voiceCount(), 0u);
    }
    EXPECT_EQ(counts.opens, 1) << "the device is tried once";
    EXPECT_EQ(counts.loads, 0);
}

// ----- SDL output, on SDL's silent driver ----------------------------------------------------------
void writeWave(const std::filesystem::path& file, int rate, int seconds10) {
    const std::uint32_t frames = static_cast<std::uint32_t>(rate * seconds10 / 10);
    std::vector<std::int16_t> pcm(frames);
    for (std::uint32_t i = 0; i < frames; ++i) pcm[i] = static_cast<std::int16_t>((i % 100) * 300 - 15000);
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + frames * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);  // mono
    u32(o, static_cast<std::uint32_t>(rate));
    u32(o, static_cast<std::uint32_t>(rate * 2));
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, frames * 2);
    o.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(frames * 2));
}

class SdlOutputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeWave(root_ / "sound" / "tone.wav", 22050, 5);
        std::ofstream(root_ / "sound" / "text.wav") << "not a wave file";
    }
};

TEST_F(SdlOutputTest, OpensTheDeviceAndConvertsWaveFilesToTheOutputFormat) {
    Mixer m;
    auto out = sdlOutput();
    std::string error;
    ASSERT_TRUE(out->open(m, error)) << error;
    auto clip = out->load(root_ / "sound" / "tone.wav", error);
    ASSERT_TRUE(clip) << error;
    // Half a second at 22050 Hz mono becomes half a second at the output rate, in stereo.
    EXPECT_NEAR(static_cast<double>(clip->frames()), OutputRate / 2.0, OutputRate * 0.01);
    EXPECT_NE(clip->samples[10], 0.0f);
    EXPECT_EQ(clip->samples[10], clip->samples[11]) << "mono goes to both channels";
    EXPECT_FALSE(out->load(root_ / "sound" / "text.wav", error));
    EXPECT_FALSE(error.empty());
    out->close();
    out->close();
}

TEST_F(SdlOutputTest, ThePlayingEngineReachesTheDeviceAndShutsDownCleanly) {
    plat::setSoundSink(plat::SoundSink::Play);
    Engine e;
    e.play(&ownerA, "sound\\tone.wav", "", LoopMode);
    e.play(&ownerA, "sound\\text.wav", "", 0);
    e.drain();
    EXPECT_EQ(e.mixer().voiceCount(), 1u);
}

TEST_F(SdlOutputTest, TheCockpitPanelsWiperSoundsAreReadableWaves) {
    Mixer m;
    auto out = sdlOutput();
    std::string error;
    ASSERT_TRUE(out->open(m, error)) << error;
    for (const char* name : {"tavo_solvane_wiper_slow_l.wav", "tavo_solvane_wiper_slow_r.wav",
                             "tavo_solvane_wiper_fast_l.wav", "tavo_solvane_wiper_fast_r.wav"}) {
        auto clip = out->load(std::filesystem::path(SOLVANE_COCKPIT_ROOT) / "sound" / name, error);
        ASSERT_TRUE(clip) << name << ": " << error;
        // A swish shorter than one slow sweep and back (44 ticks at 18 a second).
        EXPECT_GT(clip->frames(), static_cast<std::size_t>(OutputRate / 4)) << name;
        EXPECT_LT(clip->frames(), static_cast<std::size_t>(OutputRate * 44 / 18)) << name;
    }
    out->close();
}

// Without a sound device the output says why in its error, which the engine prints as its one
// line; the ALSA library's own error lines are kept off stderr.
TEST(SdlOutputWithoutDevice, FailsWithItsReasonAndLeavesStderrToTheEngine) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", SOLVANE_ALSA_NO_DEVICE, 1);
    Mixer m;
    auto out = sdlOutput();
    std::string error;
    testing::internal::CaptureStderr();
    const bool opened = out->open(m, error);
    out->close();
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("ALSA_CONFIG_PATH");
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(said, "");
}

// ----- the entry points, as the gauges reach them --------------------------------------------------
using PlayEntry = int (*)(const char*, const char*, int);
using StopEntry = int (*)(const char*);
using TerminateEntry = int (*)();
using CallPlay = int (*)(PlayEntry, const char*, const char*, int);
using CallStop = int (*)(StopEntry, const char*);

class EntryPoints : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        library = plat::loadLibraryFile(std::filesystem::path(SOLVANE_OUTSIDE_DIR) / "GaugeSound.so");
        callerA = plat::loadLibraryFile(std::filesystem::path(SOLVANE_SOUND_CALLERS_DIR) / "sound_caller_a.so");
        callerB = plat::loadLibraryFile(std::filesystem::path(SOLVANE_SOUND_CALLERS_DIR) / "sound_caller_b.so");
        ASSERT_TRUE(library && callerA && callerB) << plat::lastLibraryError();
        play = reinterpret_cast<PlayEntry>(plat::findSymbol(library, "GaugePlaySound"));
        stop = reinterpret_cast<StopEntry>(plat::findSymbol(library, "GaugeStopSound"));
        terminate = reinterpret_cast<TerminateEntry>(plat::findSymbol(library, "TerminateSounds"));
        ASSERT_TRUE(play && stop && terminate);
        playFromA = reinterpret_cast<CallPlay>(plat::findSymbol(callerA, "callPlay"));
        stopFromA = reinterpret_cast<CallStop>(plat::findSymbol(callerA, "callStop"));
        stopFromB = reinterpret_cast<CallStop>(plat::findSymbol(callerB, "callStop"));
        ASSERT_TRUE(playFromA && stopFromA && stopFromB);
    }
    void TearDown() override {
        plat::releaseLibrary(callerB);
        plat::releaseLibrary(callerA);
        plat::releaseLibrary(library);
        EngineTest::TearDown();
    }
    plat::Library *library = nullptr, *callerA = nullptr, *callerB = nullptr;
    PlayEntry play = nullptr;
    StopEntry stop = nullptr;
    TerminateEntry terminate = nullptr;
    CallPlay playFromA = nullptr;
    CallStop stopFromA = nullptr, stopFromB = nullptr;
};

TEST_F(EntryPoints, EachGaugeStopsOnlyWhatItStarted) {
    EXPECT_EQ(playFromA(play, "sound\\loop.wav", "", LoopMode), 1);
    EXPECT_EQ(stopFromB(stop, ""), 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"sound\\loop.wav"});
    EXPECT_EQ(stopFromA(stop, ""), 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"stop"});
    playFromA(play, "sound\\loop.wav", "", LoopMode);
    EXPECT_EQ(terminate(), 1);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"sound\\loop.wav", "stop"}));
}

TEST_F(EntryPoints, MissingTextsAreRefusedOrReadAsEmpty) {
    EXPECT_EQ(play(nullptr, "", 0), 0);
    EXPECT_EQ(play("sound\\a.wav", nullptr, 0), 1);
    EXPECT_EQ(stop(nullptr), 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"sound\\a.wav"});
}

// Unloading the library while its engine has the audio device open comes back: an unload runs
// under the loader's lock, which the engine's worker needs to close the audio (the ALSA
// library and SDL's drivers are unloaded then), so the engine must not end inside it. Run in
// a child process, which the test ends when the unload has not come back in 30 seconds.
TEST_F(EntryPoints, UnloadingTheLibraryWithTheDeviceOpenComesBack) {
    plat::releaseLibrary(library);  // loaded afresh in the child, whose unload is watched
    library = nullptr;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::setSoundSink(plat::SoundSink::Play);
        plat::Library* sound = plat::loadLibraryFile(std::filesystem::path(SOLVANE_OUTSIDE_DIR) / "GaugeSound.so");
        if (!sound) std::_Exit(2);
        auto playIt = reinterpret_cast<PlayEntry>(plat::findSymbol(sound, "GaugePlaySound"));
        auto endAll = reinterpret_cast<TerminateEntry>(plat::findSymbol(sound, "TerminateSounds"));
        if (!playIt || !endAll) std::_Exit(3);
        playFromA(playIt, "sound\\swish.wav", "swish", LoopMode);
        endAll();
        plat::releaseLibrary(sound);
        std::_Exit(0);
    }
    const int watch = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(watch, 0);
    pollfd p{watch, POLLIN, 0};
    const bool ended = ::poll(&p, 1, 30000) == 1;
    ::close(watch);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(ended) << "the unload did not come back";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
