#include "trinav/unit/worker.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "platform/clock.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/unit/unit_update.h"

namespace trinav {

namespace {

// CDU text colours by brightness (Windows colour words 0x00BBGGRR).
constexpr std::uint32_t BrightnessColours[] = {15480, 23210, 36040, 46335, 0x50d2ff};
static_assert(std::size(BrightnessColours) == std::extent_v<decltype(InsSystem::brightnessColours)>,
              "one colour per brightness");
constexpr std::int32_t WorkerPeriodMs = 80;
constexpr std::uint32_t StartHoldMs = 500;
constexpr std::uint32_t StopWaitMs = 500;
static_assert(WorkerStopBoundMs > StopWaitMs, "the bound takes in the stop's own wait");

// Step 1 of a pass: look, sleep the pace, look again, and read the PC keyboard while a unit
// is in PC keyboard mode (its keys are performed between unit updates, under the locks).
bool pace(InsSystem& sys, frame::HostLink& host) {
    if (sys.workerRunning.load() == 0) return false;
    const std::int32_t ms = sys.workerPeriodMs.load(std::memory_order_relaxed);
    plat::clock().sleepMs(static_cast<std::uint32_t>(std::max(ms, 0)));
    if (sys.workerRunning.load() == 0) return false;
    AllUnitsLock lock(sys);
    if (sys.keyboard.keyboardModeUnit != 0) pollKeyboard(sys, contextNow(host));
    return true;
}

// One unit update under the three locks, at the time it begins.
void update(InsSystem& sys, InsUnit& unit, frame::HostLink& host) { updateUnit(sys, unit, contextNow(host)); }

// Step 4 of a pass: a right click on a HOLD key holds every unit that computes.
void deliverRemoteKey(InsSystem& sys, frame::HostLink& host) {
    AllUnitsLock lock(sys);
    if (sys.remoteKeyPending == 0) return;
    sys.remoteKeyPending = 0;
    const UpdateContext ctx = contextNow(host);
    for (InsUnit& u : sys.units)
        if (u.power.computing != 0) cduKey(sys, u, HoldAllKey, ctx);
}

}  // namespace

bool onWorkerThread(const InsSystem& sys) { return sys.workerThread.load() == std::this_thread::get_id(); }

void startWorker(InsSystem& sys, const UpdateContext& ctx) {
    if (sys.workerRunning.load() != 0) return;
    sys.workerPeriodMs.store(WorkerPeriodMs);
    std::copy(std::begin(BrightnessColours), std::end(BrightnessColours), std::begin(sys.brightnessColours));
    for (int i = 0; i < 3; ++i) sys.units[i].unitNumber = i + 1;
    setUpDrift(sys, ctx.host);
    // A unit switched back on by the worker's own update after it stopped itself: the
    // worker simply carries on.
    if (!onWorkerThread(sys)) sys.afterInput.startThread = true;
    // Set before the thread starts, so that a stop right after the start is not lost.
    sys.workerRunning.store(1);
}

void stopWorker(InsSystem& sys) {
    if (sys.workerRunning.load() == 0) return;
    sys.workerRunning.store(0);
    if (onWorkerThread(sys)) {
        // The worker holds every lock and ends after this update; nothing to wait for.
        for (InsUnit& u : sys.units) clearAllCodes(u);
        return;
    }
    sys.afterInput.finishStop = true;
}

bool endWorkerWithin(InsSystem& sys, std::uint32_t ms) {
    sys.workerRunning.store(0);
    return sys.worker.joinFor(ms);
}

void finishStop(InsSystem& sys, const AfterInput& after) {
    if (!after.finishStop) return;
    plat::clock().sleepMs(StopWaitMs);
    // A worker held past the bound (in its pace) sees the stop when it wakes and ends
    // without another update, so the codes are cleared now all the same.
    (void)sys.worker.joinFor(WorkerStopBoundMs - StopWaitMs);
    AllUnitsLock lock(sys);
    for (InsUnit& u : sys.units) clearAllCodes(u);
}

void startWorkerThread(InsSystem& sys, frame::HostLink& host, const AfterInput& after) {
    if (!after.startThread) return;
    // Waited for with the locks released: a worker stopped earlier may take them once more
    // (the HOLD-for-all key at the end of its pass) before it looks at `workerRunning` and
    // ends. One that has not ended within the bound is still in its loop, meets the start at
    // that look and carries on.
    if (!sys.worker.joinFor(WorkerStopBoundMs)) return;
    auto thread = plat::startThread([&sys, &host] { workerMain(sys, host); });
    if (!thread) {
        AllUnitsLock lock(sys);
        sys.workerRunning.store(0);
        for (InsUnit& u : sys.units) raiseCode(u, Code::WorkerNotStarted, CodeState::Severe);
        return;
    }
    sys.worker = std::move(*thread);
    plat::clock().sleepMs(StartHoldMs);
}

void finishInput(InsSystem& sys, frame::HostLink& host, const AfterInput& after) {
    startWorkerThread(sys, host, after);
    finishStop(sys, after);
}

bool workerPass(InsSystem& sys, frame::HostLink& host) {
    if (!pace(sys, host)) return false;
    bool second;
    {
        AllUnitsLock lock(sys);
        update(sys, sys.units[0], host);
        second = sys.units[1].selector.msuConnected != 0;
    }
    if (second) {
        if (!pace(sys, host)) return false;
        bool third;
        {
            AllUnitsLock lock(sys);
            update(sys, sys.units[1], host);
            third = sys.units[2].selector.msuConnected != 0;
        }
        if (third) {
            if (!pace(sys, host)) return false;
            AllUnitsLock lock(sys);
            update(sys, sys.units[2], host);
            if (sys.units[0].dme.dmeStationActive == 0 && sys.units[1].dme.dmeStationActive == 0) tripleMix(sys);
        }
    }
    deliverRemoteKey(sys, host);
    return sys.workerRunning.load() != 0;
}

void workerMain(InsSystem& sys, frame::HostLink& host) {
    sys.workerThread.store(std::this_thread::get_id());
    while (workerPass(sys, host)) {
    }
    sys.workerThread.store(std::thread::id{});
}

}  // namespace trinav
