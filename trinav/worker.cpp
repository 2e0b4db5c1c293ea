#include "trinav/worker.h"

#include <algorithm>

#include "platform/clock.h"
#include "trinav/codes.h"
#include "trinav/error_modes.h"
#include "trinav/inertial_nav.h"
#include "trinav/unit_update.h"

namespace trinav {

namespace {

// CDU text colours by brightness (Windows colour words 0x00BBGGRR).
constexpr std::uint32_t BrightnessColours[5] = {15480, 23210, 36040, 46335, 0x50d2ff};
constexpr std::uint32_t StartHoldMs = 500;
constexpr std::uint32_t StopWaitMs = 500;

// Step 1 of a pass: look, sleep the pace, look again.
bool pace(InsSystem& sys) {
    if (sys.workerRunning.load() == 0) return false;
    const std::int32_t ms = sys.workerPeriodMs.load(std::memory_order_relaxed);
    plat::clock().sleepMs(static_cast<std::uint32_t>(std::max(ms, 0)));
    if (sys.workerRunning.load() == 0) return false;
    // The PC keyboard is polled here once PC keyboard mode joins.
    return true;
}

}  // namespace

InsSystem::InsSystem(HostLink& hostLink) : host(hostLink) {
    for (int i = 0; i < 3; ++i) units[i].unitNumber = i + 1;
    std::copy(std::begin(normalErrorModes), std::end(normalErrorModes), std::begin(errorModes));
}

InsSystem::~InsSystem() {
    workerRunning.store(0);
    if (worker.joinable()) worker.join();
}

InsUnit* unitByNumber(InsSystem& sys, std::int32_t number) {
    return number >= 1 && number <= 3 ? &sys.units[number - 1] : nullptr;
}

int slotOf(const InsUnit& unit) { return std::clamp(unit.unitNumber, 1, 3) - 1; }

bool onWorkerThread(const InsSystem& sys) { return sys.workerThread.load() == std::this_thread::get_id(); }

void startWorker(InsSystem& sys) {
    if (sys.workerRunning.load() != 0) return;
    sys.workerPeriodMs.store(80);
    std::copy(std::begin(BrightnessColours), std::end(BrightnessColours), std::begin(sys.brightnessColours));
    for (int i = 0; i < 3; ++i) sys.units[i].unitNumber = i + 1;
    setUpDrift(sys);
    // A unit switched back on by the worker's own update after it stopped itself: the
    // worker simply carries on.
    if (!sys.threadsEnabled || onWorkerThread(sys)) {
        sys.workerRunning.store(1);
        return;
    }
    // A worker stopped earlier has left its last update; it ends without taking a lock.
    if (sys.worker.joinable()) sys.worker.join();
    // Set before the thread starts, so that a stop right after the start is not lost.
    sys.workerRunning.store(1);
    auto thread = plat::startThread([&sys] { workerMain(sys); });
    if (!thread) {
        sys.workerRunning.store(0);
        for (InsUnit& u : sys.units) raiseCode(u, 3, 8, 10);
        return;
    }
    sys.worker = std::move(*thread);
    sys.afterInput.holdMs = StartHoldMs;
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

void finishInput(InsSystem& sys, const AfterInput& after) {
    if (after.holdMs != 0) plat::clock().sleepMs(after.holdMs);
    if (after.finishStop) {
        plat::clock().sleepMs(StopWaitMs);
        AllUnitsLock lock(sys);
        for (InsUnit& u : sys.units) clearAllCodes(u);
    }
}

bool workerPass(InsSystem& sys) {
    if (!pace(sys)) return false;
    bool second;
    {
        AllUnitsLock lock(sys);
        updateUnit(sys, sys.units[0]);
        second = sys.units[1].msuConnected != 0;
    }
    if (second) {
        if (!pace(sys)) return false;
        bool third;
        {
            AllUnitsLock lock(sys);
            updateUnit(sys, sys.units[1]);
            third = sys.units[2].msuConnected != 0;
        }
        if (third) {
            if (!pace(sys)) return false;
            AllUnitsLock lock(sys);
            updateUnit(sys, sys.units[2]);
            // The triple mix joins here (when neither unit 1 nor unit 2 updates from a DME).
        }
    }
    // The REMOTE key for all units is delivered here once the CDU keyboard joins.
    return sys.workerRunning.load() != 0;
}

void workerMain(InsSystem& sys) {
    sys.workerThread.store(std::this_thread::get_id());
    while (workerPass(sys)) {
    }
    sys.workerThread.store(std::thread::id{});
}

}  // namespace trinav
