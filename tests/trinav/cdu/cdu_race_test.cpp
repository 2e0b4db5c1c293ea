// The CDU gauges against the worker, on the real clock, for ThreadSanitizer: a panel thread
// clicks every area of the three CDUs, turns the MSU knobs between ALIGN and NAV and reads
// every display, letter, dot and light as the gauges paint them, while the worker updates
// and refreshes the three units.
//
// The number of interleaved inputs (clicks, knob turns and reads of a CDU's elements, each
// counting one) is 6000, or SOLVANE_SOAK_INPUTS when set (`./run.sh soak` runs 10^6).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "ins_host.h"
#include "race_setup.h"
#include "platform/clock.h"
#include "trinav/unit/alignment.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_panel.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/power.h"
#include "trinav/unit/worker.h"

namespace {

using namespace trinav;
using trinavtest::InsHost;

std::int64_t inputCount() {
    const char* env = std::getenv("SOLVANE_SOAK_INPUTS");
    if (env == nullptr || *env == '\0') return 6000;
    char* end = nullptr;
    const long long n = std::strtoll(env, &end, 10);
    return end != env && *end == '\0' && n > 0 ? n : 6000;
}

// What one frame of a CDU gauge reads of its unit, under that unit's lock as the gauge
// reads it; the checks are on what the elements would be given.
struct CduReader {
    PaintedText painted[3];
    char texts[3][8] = {};
    std::int64_t tooWide = 0, sum = 0;

    void read(InsSystem& sys, std::int32_t number) {
        readUnit(sys, number, 0, [&](const InsUnit& u) {
            for (int t = 0; t < 3; ++t) {
                const auto which = static_cast<CduText>(t);
                paintText(u, which, painted[t], texts[t]);
                if (std::strlen(texts[t]) > static_cast<std::size_t>(cduTextWidth(which))) ++tooWide;
            }
            for (int k = 0; k < 4; ++k) {
                sum += std::strlen(letterText(u, static_cast<CduLetter>(k)));
                sum += std::strlen(dotText(u, false, k)) + std::strlen(dotText(u, true, k));
            }
            for (int l = 0; l <= static_cast<int>(CduLight::Warning); ++l) sum += lightPicture(sys, u, static_cast<CduLight>(l));
            sum += u.cdu.controls.waypointSelector + u.cdu.controls.dataSelector + (cduLit(u) ? 1 : 0);
            return 0;
        });
    }
};

TEST(CduRace, ClicksKnobsAndReadsOfTheThreeCdusWhileTheWorkerRefreshesThem) {
    const std::int64_t inputs = inputCount();
    InsHost host;
    host.recordEvents(false);
    InsSystem sys;
    ASSERT_TRUE(trinavtest::startRaceUnits(sys, host));
    const auto input = [&](int n, auto&& f) { runInput(sys, host, n, f); };
    for (int n = 1; n <= 3; ++n) input(n, [&](InsUnit& u, const UpdateContext&) { storeWaypoint(u, 2, {51.0, 9.0}); });

    // Before each round the panel side waits until the worker has begun another update, so
    // the two threads take turns however unfair the machine's locks; a worker that stops
    // updating fails the test after a minute.
    constexpr std::int64_t RoundInputs = 48;
    constexpr auto Bound = std::chrono::seconds(60);
    std::int64_t made = 0, rounds = 0;
    CduReader readers[3];
    const auto started = std::chrono::steady_clock::now();
    std::thread panel([&] {
        std::minstd_rand random(7u);
        auto next = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
        constexpr std::uint32_t events[] = {MouseLeftSingle, MouseLeftSingle, MouseLeftSingle, MouseRightSingle,
                                            MouseLeftDrag,   MouseLeftRelease};
        TestPress presses[3];
        double seconds = 1.0;
        std::int64_t seen = host.updatesBegun();
        while (made < inputs) {
            if (made % RoundInputs == 0) {
                ASSERT_TRUE(host.waitForUpdateAfter(seen, Bound)) << "no unit update for a minute, input " << made;
                seen = host.updatesBegun();
                ++rounds;
                seconds += 0.25;
                host.set(token::SimSeconds, seconds);
            }
            const int n = static_cast<int>(next(3)) + 1;
            switch (next(16)) {
            case 0:
                // A knob between ALIGN and NAV: pulled, then a step toward NAV, or back to
                // ALIGN now and then; never OFF, which would stop the worker.
                input(n, [&](InsUnit& u, const UpdateContext& c) {
                    setKnobPulled(u, 1, c.wallSeconds);
                    if (u.selector.modeKnob < ModeNav)
                        rotateKnob(sys, u, +1, c);
                    else if (next(4) == 0)
                        rotateKnob(sys, u, -1, c);
                });
                break;
            case 1:
                input(n, [&](InsUnit& u, const UpdateContext&) {
                    if (u.alignment.positionInserted == 0) insertPresentPosition(sys, u, {50.0, 8.0});
                });
                break;
            case 2: case 3: case 4: case 5: case 6: readers[n - 1].read(sys, n); break;
            default: {
                const auto area = static_cast<CduArea>(next(static_cast<std::uint32_t>(CduAreaCount)));
                cduMouse(sys, host, n, area, events[next(6)], plat::clock().localTime(), presses[n - 1]);
                break;
            }
            }
            ++made;
        }
    });
    panel.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("CDU race: %lld interleaved inputs in %lld rounds, %lld unit updates, %.1f s\n",
                static_cast<long long>(made), static_cast<long long>(rounds),
                static_cast<long long>(host.updatesBegun()), elapsed);
    EXPECT_EQ(made, inputs);
    EXPECT_GE(host.updatesBegun(), rounds);
    EXPECT_EQ(sys.workerRunning.load(), 1);
    for (const CduReader& r : readers) EXPECT_EQ(r.tooWide, 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(readUnit(sys, n, 0, [](const InsUnit& u) { return u.simSeconds; }), 0) << "unit " << n;
}

}  // namespace
