// Cost of one host frame of the switches panel against an empty panel in the same run, the
// cost of drawing the window's picture in full, and the heap allocations a frame makes once
// the gauges are installed (counted by wrapping the C allocator, which every module's
// allocations reach).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/host.h"

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
std::atomic<long> allocations{0};
}

extern "C" void* malloc(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t a, std::size_t b) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

namespace {

std::unique_ptr<host::Host> makeHost(const std::filesystem::path& panel) {
    host::HostOptions o;
    o.panel = panel;
    o.gauges = {SOLVANE_GAUGES_DIR};
    auto h = std::make_unique<host::Host>(o);
    h->start();
    return h;
}

std::filesystem::path emptyPanel() {
    auto file = std::filesystem::temp_directory_path() / "solvane-bench-empty.cfg";
    std::ofstream(file) << "[Window00]\nsize_mm=640,400\n";
    return file;
}

// Moving tokens so every gauge has work: needles turning, lamps changing.
void animate(host::Host& h, std::int64_t i) {
    h.setToken(320, static_cast<double>((i * 97) % 16384));
    h.setToken(321, static_cast<double>((i * 131) % 16384));
    h.setToken(73, static_cast<double>(i % 500));
    h.setToken(124, static_cast<double>(i & 1));
}

// Frames with moving tokens, counting the heap allocations once the first frames have settled.
void runFrames(benchmark::State& state, host::Host& h) {
    std::int64_t i = 0;
    for (int k = 0; k < 10; ++k) h.runFrame();
    long before = allocations.load();
    for (auto _ : state) {
        animate(h, ++i);
        h.runFrame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void EmptyPanelFrame(benchmark::State& state) { runFrames(state, *makeHost(emptyPanel())); }
BENCHMARK(EmptyPanelFrame);

void SwitchesPanelFrame(benchmark::State& state) {
    runFrames(state, *makeHost(SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg"));
}
BENCHMARK(SwitchesPanelFrame);

void SwitchesPanelDraw(benchmark::State& state) {
    auto h = makeHost(SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg");
    h->runFrame();
    for (auto _ : state) {
        const host::WindowPicture* pic = h->paintWindow(0, true);
        benchmark::DoNotOptimize(pic);
    }
}
BENCHMARK(SwitchesPanelDraw);

}  // namespace

BENCHMARK_MAIN();
