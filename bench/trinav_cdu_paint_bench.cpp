// What a CDU gauge reads of its unit in one host frame (its three texts, the four letters,
// the eight dots and the seven lights), when no display changed since the last frame,
// against one in which every display's change count moved and each text is copied again, in
// the same run. The frame with nothing changed must cost at most half the other.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/frame_report.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_panel.h"

namespace {

struct Gauge {
    trinav::PaintedText painted[3];
    char texts[3][8] = {};
};

double frame(const trinav::InsSystem& sys, const trinav::InsUnit& u, Gauge& g) {
    double shown = 0;
    for (int t = 0; t < 3; ++t) shown += trinav::paintText(u, static_cast<trinav::CduText>(t), g.painted[t], g.texts[t]);
    for (int k = 0; k < 4; ++k) {
        shown += trinav::letterText(u, static_cast<trinav::CduLetter>(k))[0];
        shown += trinav::dotText(u, false, k)[0] + trinav::dotText(u, true, k)[0];
    }
    for (int l = 0; l <= static_cast<int>(trinav::CduLight::Warning); ++l)
        shown += trinav::lightPicture(sys, u, static_cast<trinav::CduLight>(l));
    return shown + trinav::cduTextColour(u);
}

void frames(benchmark::State& state, bool changing) {
    trinav::InsSystem sys;
    trinav::InsUnit& u = sys.units[0];
    u.unitNumber = 1;
    u.mode = trinav::ModeNav;
    u.selector.modeKnob = trinav::ModeNav;
    u.power.powerState = trinav::PowerOn;
    u.power.powered = u.power.computing = 1;
    u.positions.indicatedPosition = {50.5, 8.25};
    u.cdu.controls.dataSelector = 3;  // POS: both texts, letters and dots in use
    u.cdu.controls.brightness = 3;
    trinav::setDisplayMode(u, -1);
    Gauge g;
    frame(sys, u, g);
    for (auto _ : state) {
        if (changing) {
            u.cdu.leftDisplay.changeCount += 1;
            u.cdu.rightDisplay.changeCount += 1;
            u.cdu.fromTo.changeCount += 1;
        }
        benchmark::DoNotOptimize(frame(sys, u, g));
    }
}

void UnchangedFrame(benchmark::State& state) { frames(state, false); }
void ChangedFrame(benchmark::State& state) { frames(state, true); }
BENCHMARK(UnchangedFrame);
BENCHMARK(ChangedFrame);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    const auto share = reporter.ratio("UnchangedFrame", "ChangedFrame");
    if (!share) return 1;
    std::printf("a CDU gauge's frame with nothing changed costs %.3f of one where every display changed (at most 0.5)\n",
                *share);
    return *share <= 0.5 ? 0 : 1;
}
