// The host's life cycle at scale, each against a baseline in the same run:
//   - one `unload` of the cockpit panel (every gauge killed, every module unloaded and
//     loaded again, every gauge reinstalled), against one `reload` (the same without the
//     modules); the goal is an unload under 10 ms;
//   - start-up and shutdown of a panel of N windows, one gauge each, for N and 4N: linear
//     growth gives a ratio near 4, quadratic growth near 16.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/frame_report.h"
#include "host/host.h"

namespace {

host::HostOptions options(const std::filesystem::path& panel, const std::filesystem::path& root = {}) {
    host::HostOptions o;
    o.panel = panel;
    o.gauges = {SOLVANE_GAUGES_DIR};
    o.outside = {SOLVANE_OUTSIDE_DIR};
    o.root = root;
    return o;
}

void cockpit(benchmark::State& state, bool unloadModules) {
    host::Host h(options(SOLVANE_SOURCE_DIR "/panels/cockpit/panel.cfg", SOLVANE_COCKPIT_ROOT));
    h.start();
    h.runFrame();
    for (auto _ : state) h.reload(unloadModules);
    state.counters["gauges"] = static_cast<double>(h.placements().size());
}
void CockpitReload(benchmark::State& state) { cockpit(state, false); }
void CockpitUnload(benchmark::State& state) { cockpit(state, true); }
BENCHMARK(CockpitReload)->Unit(benchmark::kMillisecond);
BENCHMARK(CockpitUnload)->Unit(benchmark::kMillisecond);

std::filesystem::path windowsPanel(int windows) {
    auto file = std::filesystem::temp_directory_path() / ("solvane-bench-windows-" + std::to_string(windows) + ".cfg");
    std::ofstream out(file);
    for (int i = 0; i < windows; ++i)
        out << "[Window" << i << "]\nsize_mm=8,8\ngauge00=goaround!747Toga, 0, 0, 8\n";
    return file;
}

void PanelStartUp(benchmark::State& state) {
    auto panel = windowsPanel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        host::Host h(options(panel));
        h.start();
        benchmark::DoNotOptimize(h.windows().data());
    }
    std::filesystem::remove(panel);
}
BENCHMARK(PanelStartUp)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // panelhost has SDL2 loaded for its window, and with it what the sound library needs;
    // without it here, every last release of the sound library at a kill would unload SDL2
    // and its own libraries, and the next install map them again, which panelhost never does.
    dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    int status = 0;
    if (auto unload = reporter.time("CockpitUnload")) {
        std::printf("one unload of the cockpit panel: %.2f ms (goal under 10 ms)", *unload);
        if (auto r = reporter.ratio("CockpitUnload", "CockpitReload")) std::printf(", %.1f times one reload", *r);
        std::printf("\n");
        status |= *unload < 10 ? 0 : 1;
    }
    if (auto r = reporter.ratio("PanelStartUp/10000", "PanelStartUp/2500")) {
        std::printf("start-up with 4 times the windows: %.1f times as long (linear 4, quadratic 16)\n", *r);
        status |= *r < 8 ? 0 : 1;
    }
    return status;
}
