// The traffic display's two kinds of frame, at double resolution with eight targets: one
// where only the needle moved (its old and new boxes restored, filtered and copied), and a
// full rebuild of the display (scale, labels and range box drawn again, the whole picture
// filtered and copied, as after a change of range). Every operator new is counted; neither
// frame may allocate. The run ends with the ratio: a needle frame must cost at most a tenth
// of a rebuild.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/frame_report.h"
#include "tests/support/allocation_counter.h"
#include "trafficvsi/ivsi_gauge.h"
#include "trafficvsi/tcas_display.h"

namespace {

using namespace trafficvsi;

struct Setup {
    std::unique_ptr<TcasDisplay> display = TcasDisplay::create(132, 132, {.connected = true, .smooth = true}, 12);
    std::unique_ptr<plat::Surface> target = plat::Surface::create(DesignSize, DesignSize);
    std::vector<TrafficTarget> targets;
    std::vector<const TrafficTarget*> order;
    PixelRegion window;
    Setup() {
        const int levels[] = {ThreatOther, ThreatProximate, ThreatAdvisory, ThreatResolution};
        for (int i = 0; i < 8; ++i) {
            const auto f = static_cast<float>(i);
            targets.push_back({static_cast<std::uint32_t>(i + 1), levels[i % 4], (f - 4) * 6000.0f, (8 - f) * 7000.0f,
                               (f - 3) * 400.0f, 0, (i % 3 - 1) * 900});
        }
        for (const auto& t : targets) order.push_back(&t);
        const std::span<const PointF> octagon(DisplayWindow);
        const std::span<const PointF> polygons[] = {octagon};
        window = PixelRegion(DesignSize, DesignSize, polygons);
        display->updateTraffic(30, {order, 2, 2}, 12);
        display->draw(*target, &window, 14, 15, 0, true, 12);
    }
};

void frames(benchmark::State& state, bool rebuild) {
    Setup s;
    long i = 0;
    // One of each frame first, so anything made once (font faces, glyph caches) is made.
    s.display->draw(*s.target, &s.window, 14, 15, 800, true, 6);
    s.display->draw(*s.target, &s.window, 14, 15, 600, true, 12);
    const long before = testsupport::allocations();
    for (auto _ : state) {
        ++i;
        // Needle frames swing it between two readings; rebuilds change the range each time.
        const double vs = rebuild ? 600 : (i % 2 ? 800 : 600);
        const int range = rebuild ? (i % 2 ? 6 : 12) : 12;
        s.display->draw(*s.target, &s.window, 14, 15, vs, true, range);
        benchmark::ClobberMemory();
    }
    const long made = testsupport::allocations() - before;
    state.counters["allocations"] = static_cast<double>(made);
    if (made != 0) state.SkipWithError("a frame allocated");
}

void NeedleOnly(benchmark::State& state) { frames(state, false); }
void FullRebuild(benchmark::State& state) { frames(state, true); }
BENCHMARK(NeedleOnly);
BENCHMARK(FullRebuild);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    const auto ratio = reporter.ratio("NeedleOnly", "FullRebuild");
    if (!ratio) return 1;
    const double share = *ratio;
    std::printf("a frame where only the needle moved costs %.3f of a full rebuild (at most 0.1)\n", share);
    return share <= 0.1 ? 0 : 1;
}
