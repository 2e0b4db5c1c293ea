// The module-wide state of the triple INS: the three unit records, their locks, the worker
// flag and pace, the tables and the few values shared by all units. The module keeps one
// of these in its static storage (trinav_module.cpp); tests make their own. The host is not
// part of it: every step is handed its host and time in an UpdateContext.
//
// Locking: each unit has its own plat::Mutex. A unit update reads and writes the other
// units too (insertion cross-checks, the parallel battery, the residual ground speeds,
// the navigation row choice), so the worker holds the three locks, taken in unit order,
// for the whole update; an operator input takes them the same way (AllUnitsLock), and a
// read for display takes only its own unit's lock. The module-wide values below are
// written only while all three locks are held, so any one of them is enough to read them;
// the random generator changes at every draw, so a draw needs all three.
// `workerRunning` and `workerPeriodMs` are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/threads.h"
#include "trinav/unit/ins_unit.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/unit/random_source.h"

namespace trinav {

// A row of the error-mode table: how the status index moves while the row is selected.
struct ErrorModeRow {
    std::int32_t number;
    char name[32];
    std::int32_t direction;   // +1 the index rises, -1 it falls, 0 it stays
    std::int32_t limit;       // index at which the motion stops
    double rate;              // status units per sim second
    double correctionRate;    // degrees per sim second
};

constexpr int ErrorModeCount = 16;

struct DriftRateChoice {
    double rate = 0.0;
    std::int32_t taken = 0;
};

struct AccelerationHistory {
    std::int32_t second = -1;
    double airspeed = 0.0;
};

// What the unit logic leaves to the worker's glue, to be done once the input's locks are
// released: starting the worker thread (the STBY entry asked for the worker and none runs),
// and the end of a worker stop (the wait for the worker, then clearing every unit's codes).
struct AfterInput {
    bool startThread = false;
    bool finishStop = false;
};

struct InsSystem {
    InsSystem();
    // Stops and joins a worker still running. The module's own system is destroyed only
    // once its worker has ended (trinav_module.cpp), so this waits for nothing there.
    ~InsSystem();
    InsSystem(const InsSystem&) = delete;
    InsSystem& operator=(const InsSystem&) = delete;

    InsUnit units[3];
    plat::Mutex unitLocks[3];

    std::int32_t batteryParallel = 0;
    std::atomic<std::int32_t> workerRunning{0};
    std::atomic<std::int32_t> workerPeriodMs{80};
    std::int32_t connectedMsuCount = 0;
    std::int32_t remoteKeyPending = 0;
    std::int32_t driftBearings[3] = {};
    DriftRateChoice driftRates[3];
    std::int32_t lastAlignmentStatus[3] = {};  // status index last seen by each unit's alignment step
    AccelerationHistory acceleration[3];
    std::uint32_t brightnessColours[5] = {};
    ErrorModeRow errorModes[ErrorModeCount];
    RandomSource random;  // every randomNumber of the module draws from it
    PcKeyboard keyboard;  // PC keyboard mode (pc_keyboard.h)

    AfterInput afterInput;
    plat::Thread worker;
    std::atomic<std::thread::id> workerThread{};
};

// Holds the three unit locks, taken in unit order.
class AllUnitsLock {
public:
    explicit AllUnitsLock(InsSystem& sys) : sys_(sys) {
        for (auto& m : sys_.unitLocks) m.lock();
    }
    ~AllUnitsLock() {
        for (int i = 2; i >= 0; --i) sys_.unitLocks[i].unlock();
    }
    AllUnitsLock(const AllUnitsLock&) = delete;
    AllUnitsLock& operator=(const AllUnitsLock&) = delete;

private:
    InsSystem& sys_;
};

// The record of unit 1, 2 or 3; nullptr for any other number.
InsUnit* unitByNumber(InsSystem& sys, std::int32_t number);
// The module-wide slot (0..2) of a unit, from its unitNumber, clamped into range.
int slotOf(const InsUnit& unit);

}  // namespace trinav
