// The worker thread that updates the three units in turn, one unit per pace of
// `workerPeriodMs`, and the way operator inputs and display reads reach the unit records.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "trinav/ins_system.h"

namespace trinav {

// Called by the STBY entry from OFF. Draws the drift set-up and starts the thread; the
// caller (the input) is held 500 ms once its locks are released. If the thread cannot be
// started every unit gets code 08-10 with state 3.
void startWorker(InsSystem& sys);
// Called when the last knob reaches OFF. The worker ends at its next look at
// `workerRunning`; the caller waits 500 ms for it and then clears every unit's codes.
void stopWorker(InsSystem& sys);
// One pass of the worker: pace and update unit 1, then units 2 and 3 while their MSU
// gauges are connected. False when the worker is to end.
bool workerPass(InsSystem& sys);
// The thread body: passes until `workerRunning` is cleared.
void workerMain(InsSystem& sys);
// True on the worker thread.
bool onWorkerThread(const InsSystem& sys);

// What an input left to do after its locks were released (the hold after a start, the
// end of a stop).
void finishInput(InsSystem& sys, const AfterInput& after);

// One operator input on unit `number`: the three unit locks are held while `f` runs.
template <class F>
void runInput(InsSystem& sys, std::int32_t number, F&& f) {
    AfterInput after;
    {
        AllUnitsLock lock(sys);
        if (InsUnit* unit = unitByNumber(sys, number)) std::forward<F>(f)(*unit);
        after = std::exchange(sys.afterInput, AfterInput{});
    }
    finishInput(sys, after);
}

// An input that concerns the whole system (the immediate-alignment button).
template <class F>
void runSystemInput(InsSystem& sys, F&& f) {
    AfterInput after;
    {
        AllUnitsLock lock(sys);
        std::forward<F>(f)(sys);
        after = std::exchange(sys.afterInput, AfterInput{});
    }
    finishInput(sys, after);
}

// One read of unit `number` for display, under that unit's lock; `fallback` for a unit
// that does not exist.
template <class R, class F>
R readUnit(InsSystem& sys, std::int32_t number, R fallback, F&& f) {
    InsUnit* unit = unitByNumber(sys, number);
    if (unit == nullptr) return fallback;
    std::lock_guard<plat::Mutex> lock(sys.unitLocks[number - 1]);
    return std::forward<F>(f)(static_cast<const InsUnit&>(*unit));
}

// One write to unit `number` that concerns only that unit, under its lock.
template <class F>
void writeUnit(InsSystem& sys, std::int32_t number, F&& f) {
    InsUnit* unit = unitByNumber(sys, number);
    if (unit == nullptr) return;
    std::lock_guard<plat::Mutex> lock(sys.unitLocks[number - 1]);
    std::forward<F>(f)(*unit);
}

}  // namespace trinav
