// wiper_sounds OUTDIR
//
// Writes the four wiper sounds the cockpit panel plays, as 16-bit stereo wave files:
// tavo_solvane_wiper_{slow,fast}_{l,r}.wav. Each is one pass of a rubber blade over wet
// glass: band-limited noise under a swelling and fading envelope, with a faint low thump
// where the blade turns, panned toward its side. Deterministic: the same bytes every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;

struct Noise {
    std::uint32_t state;
    double next() {  // -1 to 1
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<unsigned char> swish(double seconds, double brightness, bool left, std::uint32_t seed) {
    const int frames = static_cast<int>(seconds * Rate);
    std::vector<std::int16_t> pcm;
    pcm.reserve(static_cast<std::size_t>(frames) * 2);
    Noise noise{seed};
    double low = 0, lower = 0;
    const double a = brightness;       // one-pole low-pass coefficient
    const double near = 0.9, far = 0.45;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        low += a * (noise.next() - low);
        lower += 0.02 * (low - lower);
        const double band = low - lower;  // low-passed, minus its rumble
        const double envelope = std::pow(std::sin(std::numbers::pi * t), 1.5) * (0.6 + 0.4 * std::sin(9.0 * t));
        const double thump = t < 0.08 ? std::sin(2 * std::numbers::pi * 70.0 * i / Rate) * (1.0 - t / 0.08) * 0.3 : 0.0;
        const double v = std::clamp(2.2 * band * envelope + thump, -1.0, 1.0);
        const double l = v * (left ? near : far), r = v * (left ? far : near);
        pcm.push_back(static_cast<std::int16_t>(std::lround(l * 30000)));
        pcm.push_back(static_cast<std::int16_t>(std::lround(r * 30000)));
    }
    std::vector<unsigned char> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    for (char c : std::string("RIFF")) out.push_back(static_cast<unsigned char>(c));
    put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<unsigned char>(c));
    put32(out, 16);
    put16(out, 1);                  // PCM
    put16(out, 2);                  // stereo
    put32(out, Rate);
    put32(out, Rate * 2 * 2);       // bytes per second
    put16(out, 4);                  // block align
    put16(out, 16);                 // bits per sample
    for (char c : std::string("data")) out.push_back(static_cast<unsigned char>(c));
    put32(out, dataBytes);
    for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wiper_sounds OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Sound {
        const char* file;
        double seconds, brightness;
        bool left;
        std::uint32_t seed;
    };
    const Sound sounds[] = {
        {"tavo_solvane_wiper_slow_l.wav", 1.2, 0.18, true, 11},
        {"tavo_solvane_wiper_slow_r.wav", 1.2, 0.18, false, 12},
        {"tavo_solvane_wiper_fast_l.wav", 0.6, 0.28, true, 13},
        {"tavo_solvane_wiper_fast_r.wav", 0.6, 0.28, false, 14},
    };
    for (const Sound& s : sounds) {
        const auto bytes = swish(s.seconds, s.brightness, s.left, s.seed);
        // Written beside the target and renamed over it, so a reader never sees half a file.
        const std::filesystem::path target = dir / s.file;
        const std::filesystem::path temporary = dir / (std::string(s.file) + ".part");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "wiper_sounds: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, target, ec);
        if (ec) {
            std::fprintf(stderr, "wiper_sounds: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
            return 1;
        }
    }
    return 0;
}
