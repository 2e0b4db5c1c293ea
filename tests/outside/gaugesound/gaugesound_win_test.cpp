// GaugeSound on Windows: its wave file reader (the formats it takes, the files it refuses),
// the system's wave output as Wine offers it, and the DLL's entry points telling two calling
// modules apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/gaugesound/engine.h"
#include "outside/gaugesound/wave_file.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/sound.h"

namespace {

using namespace gaugesound;
using Bytes = std::vector<unsigned char>;

void append(Bytes& b, const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    b.insert(b.end(), c, c + n);
}
void u16(Bytes& b, std::uint16_t v) { append(b, &v, 2); }
void u32(Bytes& b, std::uint32_t v) { append(b, &v, 4); }

// A wave file: its format chunk (16 bytes, or 40 in the extensible form) and data.
Bytes wave(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data,
           bool extensible = false, std::uint32_t dataSizeField = 0) {
    Bytes fmt;
    u16(fmt, extensible ? 0xFFFE : tag);
    u16(fmt, channels);
    u32(fmt, rate);
    u32(fmt, rate * channels * bits / 8u);
    u16(fmt, static_cast<std::uint16_t>(channels * bits / 8u));
    u16(fmt, bits);
    if (extensible) {
        u16(fmt, 22);
        u16(fmt, bits);
        u32(fmt, 3);
        u16(fmt, tag);  // the sub-format's first two bytes
        const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                        0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        append(fmt, rest, sizeof rest);
    }
    Bytes b;
    append(b, "RIFF", 4);
    u32(b, 0);
    append(b, "WAVE", 4);
    append(b, "LIST", 4);  // a chunk of another kind, odd-sized, is passed over
    u32(b, 3);
    append(b, "abc\0", 4);
    append(b, "fmt ", 4);
    u32(b, static_cast<std::uint32_t>(fmt.size()));
    append(b, fmt.data(), fmt.size());
    append(b, "data", 4);
    u32(b, dataSizeField ? dataSizeField : static_cast<std::uint32_t>(data.size()));
    append(b, data.data(), data.size());
    return b;
}

template <class T>
Bytes samples(std::size_t count, T value) {
    Bytes b;
    for (std::size_t i = 0; i < count; ++i) append(b, &value, sizeof value);
    return b;
}

TEST(WaveFile, FormatsAreConvertedToStereoAtTheOutputRate) {
    const std::int16_t half16 = 16384;
    const float quarter = -0.25f;
    Bytes stereo8;
    for (int i = 0; i < 4410; ++i) stereo8.insert(stereo8.end(), {0xC0, 0x40});  // +0.5 left, -0.5 right
    Bytes mono24;
    for (int i = 0; i < 4800; ++i) mono24.insert(mono24.end(), {0x00, 0x00, 0xC0});  // -0.5
    struct Case {
        const char* what;
        Bytes file;
        std::size_t frames;
        float left, right;
    } cases[] = {
        {"16-bit mono at 22050 Hz", wave(1, 1, 22050, 16, samples(11025, half16)), 22050, 0.5f, 0.5f},
        {"8-bit stereo at 44100 Hz", wave(1, 2, 44100, 8, stereo8), 4410, 0.5f, -0.5f},
        {"24-bit mono at 48000 Hz", wave(1, 1, 48000, 24, mono24), 4410, -0.5f, -0.5f},
        {"float mono at 11025 Hz", wave(3, 1, 11025, 32, samples(1000, quarter)), 4000, -0.25f, -0.25f},
        {"extensible 16-bit mono", wave(1, 1, 44100, 16, samples(100, half16), true), 100, 0.5f, 0.5f},
        {"a data chunk cut short", wave(1, 1, 44100, 16, samples(100, half16), false, 1000), 100, 0.5f, 0.5f},
        {"no samples", wave(1, 1, 44100, 16, {}), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = decodeWave(c.file, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frames(), c.frames);
        if (c.frames == 0) continue;
        const std::size_t middle = c.frames / 2 * OutputChannels;
        EXPECT_NEAR(clip->samples[middle], c.left, 1e-3);
        EXPECT_NEAR(clip->samples[middle + 1], c.right, 1e-3);
    }
}

TEST(WaveFile, FilesItCannotPlayAreRefusedWithTheReason) {
    Bytes fmtAfterData;
    append(fmtAfterData, "RIFF\0\0\0\0WAVEdata\2\0\0\0\1\2", 22);
    Bytes badAlign = wave(1, 2, 44100, 16, samples(10, std::int16_t{1}));
    badAlign[12 + 12 + 8 + 12] = 3;  // block align 3 for two 16-bit channels
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}, "not a RIFF wave file"},
        {"only the header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
        {"data before the format", fmtAfterData, "no format chunk"},
        {"compressed samples", wave(2, 1, 22050, 4, samples(10, std::uint8_t{0})), "not supported"},
        {"64-bit floats", wave(3, 1, 22050, 64, samples(10, 0.0)), "not supported"},
        {"an inconsistent block", badAlign, "inconsistent"},
        {"no rate", wave(1, 1, 0, 16, samples(10, std::int16_t{1})), "inconsistent"},
        // 200 bytes at 1 Hz would be 200 seconds (70 MB) at the output rate.
        {"a small file lasting long", wave(1, 1, 1, 8, samples(200, std::uint8_t{128})), "longer than 120 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeWave(c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(readWaveFile("no-such-file.wav", error));
    EXPECT_FALSE(error.empty());
}

// A working folder with one wave file and one that is none.
struct SoundFolder : ::testing::Test {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "solvane-gaugesound-win";
    SoundFolder() {
        std::filesystem::create_directories(root / "sound");
        const Bytes tone = wave(1, 1, 22050, 16, samples(11025, std::int16_t{8000}));
        std::ofstream(root / "sound" / "tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
        std::ofstream(root / "sound" / "text.wav") << "not a wave file";
        plat::setWorkingFolder(root);
        plat::takeRecordedSounds();
    }
    ~SoundFolder() override {
        plat::setSoundSink(plat::SoundSink::Record);
        plat::takeRecordedSounds();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Wine may or may not offer a wave device here; either way the output says what it did, and
// a playing engine hands its voices over and shuts down. SOLVANE_EXPECT_WAVE_DEVICE: the run
// gives Wine a (silent) device, which must open.
TEST_F(SoundFolder, TheSystemsWaveOutputOpensOrSaysWhyAndShutsDownCleanly) {
    Mixer m;
    auto out = machineOutput();
    std::string error;
    const bool opened = out->open(m, error);
    EXPECT_EQ(opened, error.empty()) << error;
    if (std::getenv("SOLVANE_EXPECT_WAVE_DEVICE")) {
        EXPECT_TRUE(opened) << error;
    }
    auto clip = out->load(root / "sound" / "tone.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frames(), static_cast<std::size_t>(OutputRate / 2));
    out->close();
    out->close();

    plat::setSoundSink(plat::SoundSink::Play);
    Engine e;
    e.play(&m, "sound\\tone.wav", "", LoopMode);
    e.play(&m, "sound\\text.wav", "", 0);
    e.drain();
    EXPECT_EQ(e.mixer().voiceCount(), opened ? 1u : 0u);
}

using PlayEntry = int (*)(const char*, const char*, int);
using StopEntry = int (*)(const char*);
using TerminateEntry = int (*)();
using CallPlay = int (*)(PlayEntry, const char*, const char*, int);
using CallStop = int (*)(StopEntry, const char*);

std::vector<std::string> recorded() {
    std::vector<std::string> out;
    for (const auto& c : plat::takeRecordedSounds()) out.push_back(c.stop ? "stop" : c.path);
    return out;
}

TEST_F(SoundFolder, TheDllTellsItsCallingModulesApart) {
    plat::Library* library = plat::loadLibraryFile(std::filesystem::path(SOLVANE_OUTSIDE_DIR) / "GaugeSound.dll");
    plat::Library* a = plat::loadLibraryFile(std::filesystem::path(SOLVANE_SOUND_CALLERS_DIR) / "sound_caller_a.dll");
    plat::Library* b = plat::loadLibraryFile(std::filesystem::path(SOLVANE_SOUND_CALLERS_DIR) / "sound_caller_b.dll");
    ASSERT_TRUE(library && a && b) << plat::lastLibraryError();
    auto play = reinterpret_cast<PlayEntry>(plat::findSymbol(library, "GaugePlaySound"));
    auto stop = reinterpret_cast<StopEntry>(plat::findSymbol(library, "GaugeStopSound"));
    auto terminate = reinterpret_cast<TerminateEntry>(plat::findSymbol(library, "TerminateSounds"));
    auto playFromA = reinterpret_cast<CallPlay>(plat::findSymbol(a, "callPlay"));
    auto stopFromA = reinterpret_cast<CallStop>(plat::findSymbol(a, "callStop"));
    auto stopFromB = reinterpret_cast<CallStop>(plat::findSymbol(b, "callStop"));
    ASSERT_TRUE(play && stop && terminate && playFromA && stopFromA && stopFromB);

    EXPECT_EQ(playFromA(play, "sound\\tone.wav", "", LoopMode), 1);
    EXPECT_EQ(stopFromB(stop, ""), 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"sound\\tone.wav"});
    EXPECT_EQ(stopFromA(stop, ""), 1);
    EXPECT_EQ(recorded(), std::vector<std::string>{"stop"});
    playFromA(play, "sound\\tone.wav", "", LoopMode);
    EXPECT_EQ(terminate(), 1);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"sound\\tone.wav", "stop"}));
    EXPECT_EQ(play(nullptr, "", 0), 0);
    EXPECT_EQ(stop(nullptr), 1);
    plat::releaseLibrary(b);
    plat::releaseLibrary(a);
    plat::releaseLibrary(library);
}

}  // namespace
