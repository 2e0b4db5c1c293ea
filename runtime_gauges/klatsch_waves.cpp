// klatsch_waves DIR
//
// Writes the three wave files the touchdown sounds play into DIR: "buh.wav" (a cabin full
// of people booing a hard landing), "klatsch.wav" (applause for a soft one) and
// "klirr.wav" (breaking glass on a very steep descent). The sounds are synthesised from a
// fixed seed, so every build writes the same files: 22050 Hz, 16-bit mono PCM.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Tau = 2 * std::numbers::pi;

// A generator whose numbers are the same with every standard library.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_()) / 4294967296.0; }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double white() { return 2 * uniform() - 1; }

private:
    std::mt19937 engine_;
};

using Samples = std::vector<double>;

// One-pole low-pass and high-pass filters, in place.
void lowPass(Samples& s, double cutoff) {
    const double a = 1 - std::exp(-Tau * cutoff / Rate);
    double y = 0;
    for (double& x : s) x = y += a * (x - y);
}
void highPass(Samples& s, double cutoff) {
    Samples low = s;
    lowPass(low, cutoff);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void normalise(Samples& s, double peak) {
    double m = 0;
    for (double x : s) m = std::max(m, std::abs(x));
    if (m > 0)
        for (double& x : s) x *= peak / m;
}

// Booing: a dozen low voices on an "oo", each gliding down a little, with breath.
Samples boo() {
    Noise n(0xB00u);
    const double length = 1.9;
    Samples out(static_cast<std::size_t>(length * Rate), 0.0);
    for (int v = 0; v < 12; ++v) {
        const double f0 = n.between(105, 175), start = n.between(0, 0.18), end = length - n.between(0, 0.25);
        const double vibRate = n.between(4.5, 6.5), vibDepth = n.between(0.01, 0.025), loud = n.between(0.6, 1.0);
        double phase = n.uniform();
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            if (t < start || t > end) continue;
            const double u = (t - start) / (end - start);
            const double env = std::min(1.0, (t - start) / 0.2) * std::min(1.0, (end - t) / 0.35);
            const double f = f0 * (1.0 - 0.12 * u) * (1 + vibDepth * std::sin(Tau * vibRate * t));
            phase += f / Rate;
            phase -= std::floor(phase);
            // A soft pulse rich enough in low harmonics to sound like a voice.
            const double p = Tau * phase;
            const double voice = std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p) + 0.12 * std::sin(4 * p);
            out[i] += loud * env * voice;
        }
    }
    lowPass(out, 700);
    lowPass(out, 900);
    Samples breath(out.size());
    for (std::size_t i = 0; i < breath.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        breath[i] = n.white() * std::min(1.0, t / 0.2) * std::min(1.0, (length - t) / 0.4);
    }
    lowPass(breath, 1200);
    normalise(out, 1.0);
    normalise(breath, 0.12);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += breath[i];
    normalise(out, 0.8);
    return out;
}

// Applause: hundreds of short claps, thickening quickly and dying away.
Samples applause() {
    Noise n(0xC1A95u);
    const double length = 3.0;
    Samples out(static_cast<std::size_t>(length * Rate), 0.0);
    double t = 0;
    while (t < length - 0.1) {
        // Claps per second: up to 60 within half a second, fading over the last second.
        const double density = 60 * std::min(1.0, t / 0.4 + 0.1) * std::clamp((length - 0.2 - t) / 1.2, 0.05, 1.0);
        t += -std::log(1 - n.uniform()) / density;
        const double loud = n.between(0.3, 1.0), decay = n.between(0.006, 0.016), tone = n.between(900, 2400);
        const auto first = static_cast<std::size_t>(t * Rate);
        Samples clap(static_cast<std::size_t>(0.06 * Rate));
        for (std::size_t i = 0; i < clap.size(); ++i)
            clap[i] = n.white() * std::exp(-static_cast<double>(i) / Rate / decay);
        highPass(clap, tone * 0.5);
        lowPass(clap, tone * 2.5);
        for (std::size_t i = 0; i < clap.size() && first + i < out.size(); ++i) out[first + i] += loud * clap[i];
    }
    normalise(out, 0.8);
    return out;
}

// Breaking glass: a crack, then shards ringing high and short, fewer and fewer.
Samples glass() {
    Noise n(0x61A55u);
    const double length = 1.4;
    Samples out(static_cast<std::size_t>(length * Rate), 0.0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * Rate); ++i)
        out[i] = n.white() * std::exp(-static_cast<double>(i) / Rate / 0.012);
    highPass(out, 1500);
    for (int k = 0; k < 90; ++k) {
        const double at = 0.01 + 0.9 * std::pow(n.uniform(), 2.2);  // most shards early
        const double f = n.between(2200, 6400), decay = n.between(0.02, 0.12);
        const double loud = n.between(0.15, 0.6) * (1 - at);
        const auto first = static_cast<std::size_t>(at * Rate);
        const auto count = static_cast<std::size_t>(6 * decay * Rate);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double s = static_cast<double>(i) / Rate;
            const double ring = std::sin(Tau * f * s) + 0.4 * std::sin(Tau * f * 1.51 * s);
            out[first + i] += loud * ring * std::exp(-s / decay) * std::min(1.0, s / 0.0005);
        }
    }
    normalise(out, 0.85);
    return out;
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool writeWave(const std::filesystem::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, Rate);
    put32(out, Rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (double x : s) {
        const double clipped = std::clamp(x, -1.0, 1.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767))));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: klatsch_waves DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const struct {
        const char* name;
        Samples samples;
    } files[] = {{"buh.wav", boo()}, {"klatsch.wav", applause()}, {"klirr.wav", glass()}};
    for (const auto& f : files) {
        if (!writeWave(dir / f.name, f.samples)) {
            std::fprintf(stderr, "klatsch_waves: cannot write %s\n", (dir / f.name).c_str());
            return 1;
        }
    }
    return 0;
}
