// One panel frame of the whole Solvane panel (panels/solvane/panel.cfg) in the shipped
// 32-bit DLLs, under 32-bit Wine, driven by the stand-in simulator of the load test
// (tests/simulator_load/simulator.h): every window open, every gauge connected, the three
// INS units switched on, aligned at the immediate-alignment rates with their present
// position keyed and their knobs at NAV, the traffic display drawing (without the traffic
// service here it draws its failure picture). The same frame of the empty panel (the same
// windows' backgrounds, no gauge) is timed in the same run, and the figure is the ratio
// of the two, with the gauges' time split by module.
//
// Google Benchmark has no build for this compiler here: the timing is a loop of its own on
// QueryPerformanceCounter, the median of several runs of many frames. The figure is
// printed, never checked against a time.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "tests/simulator_load/simulator.h"

namespace {

using simload::Placement;
using simload::Simulator;

double now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// The host's own part of a frame: each open window's background (its placement area).
struct Window {
    int ident;
    RECT area;
};
void backgrounds(HDC panel, const std::vector<Window>& windows) {
    static HBRUSH brush = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
    for (const Window& w : windows) FillRect(panel, &w.area, brush);
}

void frame(Simulator& sim, const std::vector<Window>& windows) {
    backgrounds(sim.panelContext(), windows);
    sim.advance(1.0 / 18);
    for (auto& p : sim.placements()) sim.frame(*p);
}

// Frames at 18 a second of simulated time for `seconds`; the worker of the triple INS runs
// on its own time meanwhile.
void run(Simulator& sim, const std::vector<Window>& windows, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 18); ++i) frame(sim, windows);
}

void clicks(Simulator& sim, const char* gauge, std::initializer_list<std::pair<int, int>> at) {
    Placement* p = sim.find(gauge);
    if (!p) return;
    for (auto [x, y] : at) sim.click(*p, x, y);
}

// The units on, aligned, their present position 50 00.0 N 008 00.0 E keyed, and on to NAV
// (the gallery's sequence of tests/scripts/gallery/trinav.script, for all three units).
void unitsToNav(Simulator& sim, const std::vector<Window>& windows) {
    for (const char* msu : {"trinav!MSU1", "trinav!MSU2", "trinav!MSU3"}) clicks(sim, msu, {{110, 50}});
    clicks(sim, "trinav!MSU1", {{306, 22}});  // immediate alignment
    run(sim, windows, 2);
    for (const char* msu : {"trinav!MSU1", "trinav!MSU2", "trinav!MSU3"}) clicks(sim, msu, {{80, 50}, {110, 50}});
    run(sim, windows, 1);
    for (const char* cdu : {"trinav!CDU1", "trinav!CDU2", "trinav!CDU3"}) {
        clicks(sim, cdu, {{103, 217}, {103, 217}, {103, 217}, {275, 130}, {275, 172}, {230, 260}, {230, 260},
                          {230, 260}, {230, 260}, {165, 80}, {318, 172}, {230, 260}, {230, 260}, {275, 218},
                          {230, 260}, {230, 260}, {230, 260}, {165, 80}});
        clicks(sim, cdu, {{103, 217}, {103, 217}, {103, 217}, {103, 217}});
    }
    run(sim, windows, 10);
    for (const char* cdu : {"trinav!CDU1", "trinav!CDU2", "trinav!CDU3"}) clicks(sim, cdu, {{155, 270}, {155, 270}});
    run(sim, windows, 13);
    for (const char* msu : {"trinav!MSU1", "trinav!MSU2", "trinav!MSU3"}) clicks(sim, msu, {{110, 50}});
    run(sim, windows, 2);
}

// The knob's picture of a mode selector: pulled x 5 + position (3 is NAV).
int knob(Simulator& sim, const char* msu) {
    Placement* p = sim.find(msu);
    return p && p->elements.size() > 1 ? p->elements[1].iconIndex : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    std::string error;
    const auto panel = simload::readPanel(SOLVANE_SOURCE_DIR "/panels/solvane/panel.cfg", error);
    if (panel.empty()) {
        std::fprintf(stderr, "panel_frame_bench: %s\n", error.c_str());
        return 1;
    }
    Simulator sim(SOLVANE_SIMULATOR_GAUGES_DIR);
    std::vector<Window> windows;
    std::map<std::string, simload::Module*> modules;
    int placed = 0;
    for (const auto& w : panel) {
        windows.push_back({w.ident, {0, 0, 1024, 768}});
        for (const auto& g : w.gauges) {
            auto& m = modules[g.module];
            if (!m) m = sim.load(g.module);
            if (!m) continue;
            Placement* p = sim.place(*m, g.gauge, g.parameters, w.ident);
            if (!p) {
                std::fprintf(stderr, "panel_frame_bench: no gauge %s!%s\n", g.module.c_str(), g.gauge.c_str());
                continue;
            }
            p->x = g.x;
            p->y = g.y;
            p->width = g.width;
            p->height = g.height;
            ++placed;
        }
    }
    for (auto& p : sim.placements()) sim.install(*p);
    for (auto& p : sim.placements()) sim.connect(*p, true);
    std::printf("%zu modules, %d gauges on %zu windows, all open\n", modules.size(), placed, windows.size());
    unitsToNav(sim, windows);
    std::printf("mode selector knobs (3 is NAV): %d %d %d\n", knob(sim, "trinav!MSU1"), knob(sim, "trinav!MSU2"),
                knob(sim, "trinav!MSU3"));

    constexpr int Runs = 7, Frames = 60;
    std::vector<double> full, empty;
    for (auto& p : sim.placements()) p->frameTime = p->composeTime = {};
    for (int r = 0; r < Runs; ++r) {
        double t0 = now();
        for (int f = 0; f < Frames; ++f) frame(sim, windows);
        full.push_back((now() - t0) / Frames);
        t0 = now();
        for (int f = 0; f < Frames; ++f) backgrounds(sim.panelContext(), windows);
        empty.push_back((now() - t0) / Frames);
    }
    const double fullMs = median(full) * 1e3, emptyMs = median(empty) * 1e3;
    std::printf("one panel frame: %.2f ms with the gauges, %.3f ms of the empty panel: %.0f times\n", fullMs, emptyMs,
                fullMs / emptyMs);

    // The gauges' share, module by module: their callbacks and the host's work on their
    // elements (reading sources, composing), over every timed frame.
    std::map<std::string, std::pair<double, double>> byModule;  // total, composing (ms a frame)
    const double frames = Runs * Frames;
    for (auto& p : sim.placements()) {
        auto& row = byModule[p->module->name];
        row.first += std::chrono::duration<double, std::milli>(p->frameTime).count() / frames;
        row.second += std::chrono::duration<double, std::milli>(p->composeTime).count() / frames;
    }
    std::vector<std::pair<std::string, std::pair<double, double>>> rows(byModule.begin(), byModule.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    std::printf("%-12s %10s %10s %10s\n", "module", "ms/frame", "composing", "gauge");
    double sum = 0;
    for (const auto& [name, t] : rows) {
        std::printf("%-12s %10.3f %10.3f %10.3f\n", name.c_str(), t.first, t.second, t.first - t.second);
        sum += t.first;
    }
    std::printf("%-12s %10.3f\n", "all", sum);
    const auto problems = sim.problems();
    for (const auto& p : problems) std::fprintf(stderr, "panel_frame_bench: %s\n", p.c_str());
    sim.unloadAll();
    return problems.empty() ? 0 : 1;
}
