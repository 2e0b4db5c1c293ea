// The cost of one frame of a 1024 x 768 panel window with the switches gauges (scaled up to
// fill it): the host frame and the window's picture brought up to date, once redrawn in
// full, once repainting only what changed, with nothing moving and with the needles moving.
// The run ends with the ratio of the first two; repainting only what changed must be at
// least five times cheaper when nothing moved.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/ratio_reporter.h"
#include "host/host.h"

namespace {

std::unique_ptr<host::Host> switchesPanel() {
    auto file = std::filesystem::temp_directory_path() / "solvane-render-bench.cfg";
    std::ofstream(file) << "[Window00]\nsize_mm=1024,768\n"
                           "gauge00=goaround!747Toga, 64, 64, 166\n"
                           "gauge01=brakepsi!Kesto Brake Pressure, 320, 32, 483\n"
                           "gauge02=warnlights!Kesto Solvane Warning Lights, 112, 560, 800\n";
    host::HostOptions o;
    o.panel = file;
    o.gauges = {SOLVANE_GAUGES_DIR};
    auto h = std::make_unique<host::Host>(o);
    h->start();
    h->setToken(320, 8000);
    h->setToken(321, 12000);
    h->setToken(124, 1);
    h->runFrames(30);  // needles at rest
    h->paintWindow(0);
    return h;
}

void frame(benchmark::State& state, bool full, bool moving) {
    auto h = switchesPanel();
    std::int64_t i = 0;
    for (auto _ : state) {
        if (moving) {
            ++i;
            h->setToken(320, static_cast<double>((i * 97) % 16384));
            h->setToken(321, static_cast<double>((i * 131) % 16384));
        }
        h->runFrame();
        const host::WindowPicture* pic = h->paintWindow(0, full);
        benchmark::DoNotOptimize(pic);
    }
}

void FullRedraw(benchmark::State& state) { frame(state, true, false); }
void ChangedOnlyNothingMoved(benchmark::State& state) { frame(state, false, false); }
void ChangedOnlyNeedlesMoving(benchmark::State& state) { frame(state, false, true); }
BENCHMARK(FullRedraw);
BENCHMARK(ChangedOnlyNothingMoved);
BENCHMARK(ChangedOnlyNeedlesMoving);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto full = reporter.times.find("FullRedraw"), still = reporter.times.find("ChangedOnlyNothingMoved");
    if (full == reporter.times.end() || still == reporter.times.end() || !(still->second > 0)) return 0;
    double ratio = full->second / still->second;
    std::printf("repainting only what changed, nothing moving: %.0f times cheaper than a full redraw (needs 5)\n", ratio);
    return ratio >= 5 ? 0 : 1;
}
