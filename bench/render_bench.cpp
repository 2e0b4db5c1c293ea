// The cost of one frame of a 1024 x 768 panel window with the switches gauges (scaled up to
// fill it): the host frame and the window's picture brought up to date, once redrawn in
// full, once repainting only what changed, with nothing moving and with the brake dial's two
// needles turning toward a new reading every frame (at most their rate limit, six degrees). The run ends with the
// ratios to the full redraw: repainting only what changed must be at least five times
// cheaper when nothing moved, and twelve times when only the needles moved.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/frame_report.h"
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
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    int status = 0;
    struct Goal {
        const char* name;
        const char* what;
        double times;
    } goals[] = {{"ChangedOnlyNothingMoved", "nothing moving", 5}, {"ChangedOnlyNeedlesMoving", "needles turning", 12}};
    for (const Goal& g : goals) {
        auto ratio = reporter.ratio("FullRedraw", g.name);
        if (!ratio) continue;
        std::printf("repainting only what changed, %s: %.1f times cheaper than a full redraw (needs %.0f)\n", g.what,
                    *ratio, g.times);
        status |= *ratio >= g.times ? 0 : 1;
    }
    return status;
}
