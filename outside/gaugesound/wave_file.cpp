/*
 * Turns the bytes of a wave file into a stereo clip at the output rate. readWaveFile checks the
 * size and loads the whole file, then decodeWave walks the chunks, has readFormat check the format
 * and resamples the data through sampleAt. The format checks come first because the later
 * divisions and sample reads rely on them. Failures return null with the reason in error.
 */
#include "outside/gaugesound/wave_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace gaugesound {
namespace {

// Sounds of the panels are seconds long; a file past this is refused rather than read, and
// so is one whose samples would last longer than this at the output rate (a low rate makes a
// small file a long clip).
constexpr std::uintmax_t MaxFileBytes = 256u << 20;
// At 44100 frames a second this allows 5292000 output frames.
constexpr std::uint64_t MaxSeconds = 120;
constexpr std::uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;

// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters.
std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The member order matters: readFormat fills this by position, with rate last although it comes
// earlier in the chunk.
struct Format {
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
};

// One sample, -1 to 1.
float sampleAt(const unsigned char* p, const Format& f) {
    // Floats take case 0 whatever their bits; readFormat admits only 8, 16, 24 and 32 for PCM, so
    // default means 32.
    switch (f.tag == FormatFloat ? 0 : f.bits) {
    case 0: {
        float v;
        std::memcpy(&v, p, 4);
        // A NaN or infinity becomes silence, so it cannot spread through the interpolation and the
        // mix.
        return std::isfinite(v) ? std::fmax(-1.0f, std::fmin(1.0f, v)) : 0.0f;
    }
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
        return static_cast<float>(p[0] - 128) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
    case 24: {
        // The three bytes go to the top of the word so that the shift back down carries the sign:
        // FF FF FF becomes FFFFFF00, then -1.
        const std::uint32_t raw = std::uint32_t{p[0]} << 8 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 24;
        const std::int32_t v = static_cast<std::int32_t>(raw) >> 8;
        return static_cast<float>(v) / 8388608.0f;
    }
    default:
        return static_cast<float>(static_cast<std::int32_t>(u32(p))) / 2147483648.0f;
    }
}

std::optional<Format> readFormat(const unsigned char* p, std::uint32_t size, std::string& error) {
    if (size < 16) {
        error = "the format chunk is too short";
        return std::nullopt;
    }
    Format f{u16(p), u16(p + 2), u16(p + 12), u16(p + 14), u32(p + 4)};
    if (f.tag == FormatExtensible) {
        if (size < 40) {
            error = "the extensible format chunk is too short";
            return std::nullopt;
        }
        f.tag = u16(p + 24);  // the first two bytes of the sub-format name the format
    }
    const bool pcm = f.tag == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floats = f.tag == FormatFloat && f.bits == 32;
    if (!pcm && !floats) {
        error = "samples of format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) +
                " bits are not supported";
        return std::nullopt;
    }
    // Stereo at 16 bits must give a blockAlign of 2 * 2 = 4. Passing this also means that
    // blockAlign and rate are not zero, which decodeWave needs for its divisions.
    if (f.channels == 0 || f.rate == 0 || f.rate > 384000 ||
        f.blockAlign != std::uint32_t{f.channels} * (f.bits / 8u)) {
        error = "the format chunk is inconsistent";
        return std::nullopt;
    }
    return f;
}

}  // namespace

std::shared_ptr<const Clip> decodeWave(std::span<const unsigned char> bytes, std::string& error) {
    const unsigned char* file = bytes.data();
    if (bytes.size() < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
        error = "not a RIFF wave file";
        return nullptr;
    }
    std::optional<Format> format;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    // The condition leaves room for a whole chunk header, so the subtraction for room below cannot
    // wrap.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = file + at;
        const std::uint32_t size = u32(chunk + 4);
        const std::size_t room = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > room) break;
            format = readFormat(chunk + 8, size, error);
            if (!format) return nullptr;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Data ahead of its format cannot be decoded; the loop ends and the check after it
            // reports the missing format.
            if (!format) break;
            data = chunk + 8;
            dataBytes = std::min<std::size_t>(size, room);
            break;
        }
        if (size > room) break;
        // Chunks are padded to even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + std::size_t{size} + (size & 1u);
    }
    if (!format || !data) {
        error = format ? "no data chunk" : "no format chunk before the data";
        return nullptr;
    }
    // Rounds down, so a partial frame at the end is dropped.
    const std::size_t frames = dataBytes / format->blockAlign;
    const std::size_t sampleBytes = format->bits / 8u;
    auto channel = [&](std::size_t frame, std::size_t c) {
        return sampleAt(data + frame * format->blockAlign + c * sampleBytes, *format);
    };
    const std::size_t right = format->channels > 1 ? 1 : 0;
    // Computed in 64 bits and checked before anything is allocated: 121 frames at 1 Hz would
    // become 5336100, over the limit.
    const std::uint64_t outFrames = std::uint64_t{frames} * OutputRate / format->rate;
    if (outFrames > MaxSeconds * OutputRate) {
        error = "the sound lasts longer than " + std::to_string(MaxSeconds) + " seconds";
        return nullptr;
    }
    auto clip = std::make_shared<Clip>();
    clip->samples.resize(static_cast<std::size_t>(outFrames) * OutputChannels);
    const double step = static_cast<double>(format->rate) / OutputRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto first = static_cast<std::size_t>(position);
        // The last source frame has no successor and is blended with itself. With no frames at all
        // the loop does not run, so frames - 1 cannot wrap.
        const std::size_t second = std::min(first + 1, frames - 1);
        const auto weight = static_cast<float>(position - static_cast<double>(first));
        for (std::size_t c = 0; c < OutputChannels; ++c) {
            const std::size_t source = c == 0 ? 0 : right;
            const float a = channel(first, source), b = channel(second, source);
            // From 22050 Hz the step is 0.5: output frame 3 lies at 1.5, halfway between source
            // frames 1 and 2.
            clip->samples[i * OutputChannels + c] = a + (b - a) * weight;
        }
    }
    return clip;
}

std::shared_ptr<const Clip> readWaveFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file: " + ec.message();
        return nullptr;
    }
    if (size > MaxFileBytes) {
        error = "the file is too large for a sound";
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Fails as well when fewer bytes arrive than the size promised, so decodeWave does not see a
    // partly filled buffer.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return decodeWave(bytes, error);
}

}  // namespace gaugesound
