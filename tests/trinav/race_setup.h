// How the race tests of the triple INS start: three units on the real clock with the worker
// running without pause, warmed up at once and aligning where they stand, a waypoint to
// steer to and a DME station under the aircraft whose receivers read 0 NM. The inputs are
// made as the gauges make them (runInput), so the worker thread really starts.
#pragma once

#include "ins_host.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/unit/steering.h"
#include "trinav/unit/worker.h"

namespace trinavtest {

// The host parked at 50 N 8 E, counting the updates of `sys`'s worker. False if the worker
// did not start.
inline bool startRaceUnits(trinav::InsSystem& sys, InsHost& host) {
    using namespace trinav;
    host.parkedAt(50.0, 8.0);
    host.countUpdatesOf(sys.workerThread);
    const auto input = [&](int n, auto&& f) { runInput(sys, host, n, f); };
    for (int n = 1; n <= 3; ++n) input(n, [&](InsUnit& u, const UpdateContext& c) { msuConnect(sys, u, c); });
    for (int n = 1; n <= 3; ++n) input(n, [&](InsUnit& u, const UpdateContext& c) { rotateKnob(sys, u, +1, c); });
    if (sys.workerRunning.load() != 1) return false;
    sys.workerPeriodMs.store(0);
    runSystemInput(sys, host, [](InsSystem& x) { immediateAlignment(x); });
    // The units stood here at their last switch-off, so the insertion agrees and they align.
    for (int n = 1; n <= 3; ++n)
        input(n, [&](InsUnit& u, const UpdateContext&) {
            u.positions.alignedPosition = u.positions.inertialPosition = {50.0, 8.0};
            storeWaypoint(u, 1, {50.5, 8.5});
            storeDmeStation(u, 1, {50.0, 8.0}, 0);
        });
    host.set(token::DmeDistance1, 0.0);
    host.set(token::DmeDistance2, 0.0);
    return true;
}

}  // namespace trinavtest
