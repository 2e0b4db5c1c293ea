// The worker that updates the three units in turn, one unit per pace of `workerPeriodMs`,
// and the way operator inputs and display reads reach the unit records. This is where the
// clocks are read (through the host link, after the unit locks are taken) and handed to the
// logic in an UpdateContext; the pacing sleeps run on the platform clock.
//
// The unit logic never starts a thread itself. startWorker, called by the STBY entry,
// readies the worker and leaves the thread's start to the input's glue (AfterInput), which
// starts it once the input's locks are released (finishInput). Tests that drive the unit
// updates themselves run their inputs through lockedInput / lockedSystemInput and finishStop,
// and so never start a thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "frame/host_link.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// Called by the STBY entry from OFF. Unless the worker already runs: sets the pace, the
// CDU colours and the unit numbers, draws the drift set-up, marks the worker running and
// asks the glue for the thread.
void startWorker(InsSystem& sys, const UpdateContext& ctx);
// Called when the last knob reaches OFF. The worker ends at its next look at
// `workerRunning`; the input's glue waits 500 ms for it and then clears every unit's codes.
void stopWorker(InsSystem& sys);

// Every stop of the worker but ModuleDeinit's waits at most this long for the worker to
// end (it notices a stop at its next pace, within one unit update). A worker held longer
// is left to end by itself at its next look at `workerRunning`: nothing it uses is freed
// or waited for under it.
constexpr std::uint32_t WorkerStopBoundMs = 2000;
// Tells the worker to stop and waits at most `ms` for it, for the end of the module's
// state when the host unloads the module without ModuleDeinit or the process ends. True
// when no worker runs any more; false when it still does (or the system ended it on its
// way, as Windows does at a process exit): its state must then be left as it is.
bool endWorkerWithin(InsSystem& sys, std::uint32_t ms);
// One pass of the worker: pace and update unit 1, then units 2 and 3 while their MSU
// gauges are connected. False when the worker is to end.
bool workerPass(InsSystem& sys, frame::HostLink& host);
// The thread body: passes until `workerRunning` is cleared.
void workerMain(InsSystem& sys, frame::HostLink& host);
// True on the worker thread.
bool onWorkerThread(const InsSystem& sys);

// The end of a worker stop that an input asked for: the wait for the worker (500 ms, then
// at most up to WorkerStopBoundMs for one that has not ended), then every unit's codes
// cleared.
void finishStop(InsSystem& sys, const AfterInput& after);
// The worker thread an input asked for: started, and the caller held 500 ms; if it cannot
// be started, every unit gets code 08-10 with state 3 and the worker does not run. A
// worker stopped earlier is waited for first, at most WorkerStopBoundMs; one that has not
// ended by then meets the start at its next look at `workerRunning` and carries on.
void startWorkerThread(InsSystem& sys, frame::HostLink& host, const AfterInput& after);
// Everything an input left to do after its locks were released.
void finishInput(InsSystem& sys, frame::HostLink& host, const AfterInput& after);

// An input that concerns the whole system (the immediate-alignment button), `f(sys)`
// under the three unit locks. What it leaves to do is returned.
template <class F>
AfterInput lockedSystemInput(InsSystem& sys, F&& f) {
    AllUnitsLock lock(sys);
    std::forward<F>(f)(sys);
    return std::exchange(sys.afterInput, AfterInput{});
}

// One operator input on unit `number` under the three unit locks: `f(unit, context)` with
// the time read once the locks are held. What it leaves to do is returned.
template <class F>
AfterInput lockedInput(InsSystem& sys, frame::HostLink& host, std::int32_t number, F&& f) {
    return lockedSystemInput(sys, [&](InsSystem& s) {
        if (InsUnit* unit = unitByNumber(s, number)) f(*unit, contextNow(host));
    });
}

// The two as the gauges make them, with what they leave done after the locks are released.
template <class F>
void runSystemInput(InsSystem& sys, frame::HostLink& host, F&& f) {
    finishInput(sys, host, lockedSystemInput(sys, std::forward<F>(f)));
}
template <class F>
void runInput(InsSystem& sys, frame::HostLink& host, std::int32_t number, F&& f) {
    finishInput(sys, host, lockedInput(sys, host, number, std::forward<F>(f)));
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
