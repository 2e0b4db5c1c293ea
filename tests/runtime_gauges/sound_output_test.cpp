// The shipped touchdown waves and the platform's playing sink: the waves are real PCM
// files, the Play sink reads and plays them (on SDL's silent driver here), refuses files
// that are no waves, and keeps recording every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sound.h"

namespace {

const std::filesystem::path PanelRoot = SOLVANE_MAIN_PANEL_ROOT;

std::vector<unsigned char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(TouchdownWaves, AreMonoSixteenBitPcmOfAFewSeconds) {
    for (const char* name : {"buh.wav", "klatsch.wav", "klirr.wav"}) {
        SCOPED_TRACE(name);
        auto b = bytesOf(PanelRoot / "sound" / name);
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(b[20] | b[21] << 8, 1);  // PCM
        EXPECT_EQ(b[22] | b[23] << 8, 1);  // mono
        EXPECT_EQ(le32(b, 24), 22050u);
        EXPECT_EQ(b[34] | b[35] << 8, 16);
        const std::uint32_t data = le32(b, 40);
        EXPECT_EQ(data, b.size() - 44);
        const double seconds = data / 2.0 / 22050;
        EXPECT_GT(seconds, 1.0);
        EXPECT_LT(seconds, 4.0);
        // Not silence: some sample reaches a good part of full scale.
        int peak = 0;
        for (std::size_t i = 44; i + 1 < b.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(b[i] | b[i + 1] << 8))));
        EXPECT_GT(peak, 16000);
    }
}

class PlaySinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::setWorkingFolder(PanelRoot);
        plat::takeRecordedSounds();
        plat::setSoundSink(plat::SoundSink::Play);
    }
    void TearDown() override {
        plat::setSoundSink(plat::SoundSink::Record);
        std::filesystem::remove(PanelRoot / "sound" / "not-a-wave.wav");
        plat::setWorkingFolder({});
        plat::takeRecordedSounds();
    }
};

TEST_F(PlaySinkTest, PlaysWavesOneCuttingTheOtherAndRefusesWhatItCannotRead) {
    { std::ofstream(PanelRoot / "sound" / "not-a-wave.wav") << "RIFF but nothing more"; }
    EXPECT_TRUE(plat::playSound("sound\\klatsch.wav"));
    EXPECT_TRUE(plat::playSound("sound\\buh.wav"));  // cuts the applause
    EXPECT_FALSE(plat::playSound("sound\\not-a-wave.wav"));
    EXPECT_FALSE(plat::playSound("sound\\missing.wav"));
    EXPECT_FALSE(plat::playSound("..\\escape.wav"));
    plat::stopSounds();
    EXPECT_TRUE(plat::playSound("sound\\klirr.wav"));

    auto calls = plat::takeRecordedSounds();
    std::vector<std::string> paths;
    for (const auto& c : calls) paths.push_back(c.stop ? "stop" : c.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"sound\\klatsch.wav", "sound\\buh.wav", "sound\\not-a-wave.wav",
                                               "sound\\missing.wav", "..\\escape.wav", "stop",
                                               "sound\\klirr.wav"}));
}

}  // namespace
