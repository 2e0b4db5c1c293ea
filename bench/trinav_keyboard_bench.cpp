// The PC keyboard poll of one worker pace while a CDU is in PC keyboard mode, measured
// against one update of a navigating unit in the same run: the poll with nothing typed, and
// with a full buffer of 16 events (eight data-selector steps) to perform. An empty poll must
// cost at most a quarter of a unit update (which reads its tokens through the strict test
// host here), so the mode leaves the worker's pace as it was.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/frame_report.h"
#include "ins_scenario.h"
#include "platform/keyboard.h"
#include "platform/windows.h"
#include "trinav/cdu/pc_keyboard.h"

namespace {

using trinavtest::Scenario;

// Unit 1 in NAV with its CDU in PC keyboard mode.
struct KeyboardScenario {
    plat::WindowId window = plat::registerWindow(trinav::SimulatorWindowClass, "bench");
    Scenario s;
    KeyboardScenario() {
        s.bringToNav({1});
        trinav::InsUnit& u = s.unit(1);
        u.failures.shutdownFailureTime = u.failures.headingFailureTime = u.failures.positionFailureTime = 0;
        trinav::AllUnitsLock lock(*s.sys);
        trinav::setUpKeyboard(*s.sys);
        trinav::toggleKeyboardMode(*s.sys, 1);
    }
    ~KeyboardScenario() {
        {
            trinav::AllUnitsLock lock(*s.sys);
            trinav::shutDownKeyboard(*s.sys);
        }
        plat::unregisterWindow(window);
    }
    void poll() {
        trinav::AllUnitsLock lock(*s.sys);
        trinav::pollKeyboard(*s.sys, s.context());
    }
};

void PollNothingTyped(benchmark::State& state) {
    KeyboardScenario k;
    for (auto _ : state) k.poll();
    state.counters["target"] = k.s.sys->keyboard.keyboardTargetUnit;
}
BENCHMARK(PollNothingTyped);

void PollSixteenEvents(benchmark::State& state) {
    KeyboardScenario k;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t arrow = i % 2 == 0 ? 205 : 203;  // right, left
            plat::pushKey(arrow, true);
            plat::pushKey(arrow, false);
        }
        k.poll();
    }
    benchmark::DoNotOptimize(k.s.unit(1).cdu.controls);
}
BENCHMARK(PollSixteenEvents);

void UnitUpdateInNav(benchmark::State& state) {
    KeyboardScenario k;
    trinav::InsUnit& u = k.s.unit(1);
    for (auto _ : state) {
        k.s.simSeconds += 1;
        k.s.host.set(trinav::token::SimSeconds, k.s.simSeconds);
        trinav::AllUnitsLock lock(*k.s.sys);
        trinav::updateUnit(*k.s.sys, u, k.s.context());
        benchmark::DoNotOptimize(u.positions.indicatedPosition);
    }
}
BENCHMARK(UnitUpdateInNav);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TimesReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, reporter);
    const auto& t = reporter.times();
    const auto empty = t.find("PollNothingTyped"), full = t.find("PollSixteenEvents"), update = t.find("UnitUpdateInNav");
    if (empty == t.end() || full == t.end() || update == t.end() || update->second <= 0.0) return 1;
    const double share = empty->second / update->second;
    std::printf("an empty keyboard poll costs %.3f of a unit update in NAV (at most 0.25); a poll of 16 events %.3f\n",
                share, full->second / update->second);
    return share <= 0.25 ? 0 : 1;
}
