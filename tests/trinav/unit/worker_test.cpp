#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <thread>
#include <vector>

#include "ins_scenario.h"
#include "race_setup.h"
#include "platform/threads.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/power.h"
#include "trinav/unit/steering.h"

using namespace trinav;
using trinavtest::InsHost;
using trinavtest::UpdateContext;
using trinavtest::Scenario;

namespace {

// The panel thread's side of a run on the virtual clock: it sleeps while the worker works.
void waitSeconds(double s) { plat::clock().sleepMs(static_cast<std::uint32_t>(s * 1000)); }

class Worker : public ::testing::Test {
protected:
    Worker() : s(true) { s.host.followVirtualClock(true); }
    ~Worker() override { plat::testing::failThreadStarts(0); }
    std::int64_t nowNs() { return plat::virtualClock()->elapsedNs(); }
    Scenario s;
};

TEST_F(Worker, WithOnlyMsuOneUnitsTwoAndThreeAreNeverUpdated) {
    s.connect(1);
    for (int n = 2; n <= 3; ++n) s.input(n, [](InsUnit& u) { u.selector.modeKnob = ModeNav; });
    s.right(1);
    waitSeconds(60);
    EXPECT_GE(s.unit(1).simSeconds, 59);
    EXPECT_EQ(s.unit(2).simSeconds, 0);
    EXPECT_EQ(s.unit(3).simSeconds, 0);
    EXPECT_EQ(s.unit(2).mode, ModeOff);
}

TEST_F(Worker, UnitThreeNeedsTheMsusOfUnitsTwoAndThree) {
    s.connect(1);
    s.connect(3);
    s.right(1);
    waitSeconds(10);
    EXPECT_EQ(s.unit(3).simSeconds, 0) << "unit 2's MSU is not connected";
    s.connect(2);
    waitSeconds(10);
    EXPECT_GE(s.unit(3).simSeconds, 19);
    s.disconnect(3);
    const int last = s.unit(3).simSeconds;
    waitSeconds(10);
    EXPECT_EQ(s.unit(3).simSeconds, last);
}

TEST_F(Worker, StartHoldsTheCallerHalfASecondAndThreeUnitsTakeAPassOfTwoHundredFortyMs) {
    for (int n = 1; n <= 3; ++n) s.connect(n);
    const std::int64_t before = nowNs();
    s.right(1);
    EXPECT_GE(nowNs() - before, 500'000'000LL);
    EXPECT_EQ(s.sys->workerRunning.load(), 1);
    EXPECT_EQ(s.sys->workerPeriodMs.load(), 80);
    waitSeconds(2.4);
    EXPECT_GE(s.unit(3).simSeconds, 2) << "unit 3 is updated on every pass";
}

TEST_F(Worker, StopWaitsHalfASecondClearsTheCodesAndEndsTheThread) {
    s.connect(1);
    s.right(1);
    s.host.set(token::ParkingBrake, 0);
    waitSeconds(5);
    ASSERT_EQ(codeState(s.unit(1), Code::OnBattery23), CodeState::Active) << "running on battery";
    const std::int64_t before = nowNs();
    s.left(1);
    EXPECT_GE(nowNs() - before, 500'000'000LL);
    EXPECT_EQ(s.sys->workerRunning.load(), 0);
    EXPECT_EQ(s.unit(1).codes.codeGroups[3].count, 0);
    s.sys->worker.join();
    EXPECT_FALSE(s.sys->worker.joinable());
    // Switched on again: a new worker.
    s.right(1);
    waitSeconds(3);
    EXPECT_EQ(s.sys->workerRunning.load(), 1);
    EXPECT_GE(s.unit(1).simSeconds, 5);
}

// A worker held away from its look at `workerRunning` for longer than the bound: its pace
// made half a minute or a minute long, a sleep outside the unit locks.
class HeldWorker : public Worker {
protected:
    void holdInPace(std::int32_t ms) {
        s.connect(1);
        s.right(1);
        waitSeconds(1);
        s.sys->workerPeriodMs.store(ms);
        waitSeconds(1);  // the worker is in that pace now
        worker = s.sys->workerThread.load();
        ASSERT_NE(worker, std::thread::id{});
    }
    static constexpr std::int64_t BoundNs = std::int64_t{WorkerStopBoundMs} * 1'000'000;
    std::thread::id worker;
};

// The module's end for a host that unloads it without ModuleDeinit: it gives up at the
// bound, the worker still running; the worker, its state left to it, sees the stop when
// its pace ends and ends there without another update.
TEST_F(HeldWorker, TheEndOfTheSystemGivesUpAtTheBoundAndTheWorkerEndsByItselfLater) {
    holdInPace(60'000);
    const int updated = s.unit(1).simSeconds;
    const std::int64_t before = nowNs();
    EXPECT_FALSE(endWorkerWithin(*s.sys, WorkerStopBoundMs));
    EXPECT_EQ(nowNs() - before, BoundNs);
    EXPECT_TRUE(s.sys->worker.joinable());
    EXPECT_TRUE(s.sys->worker.joinFor(60'000));
    EXPECT_LT(nowNs() - before, 60'000'000'000LL);
    EXPECT_EQ(s.unit(1).simSeconds, updated) << "no update after the stop";
}

// Switched off and on again while the stopped worker is held: neither input waits longer
// than the bound (the start used to join the old worker under the unit locks, for the
// rest of its pace), no start fails, and the worker, meeting the new start when its pace
// ends, carries on as the one worker.
TEST_F(HeldWorker, SwitchedOffAndOnTheInputsKeepToTheBoundAndTheWorkerCarriesOn) {
    holdInPace(30'000);
    std::int64_t before = nowNs();
    s.left(1);
    EXPECT_LE(nowNs() - before, BoundNs) << "the last unit switched off";
    EXPECT_EQ(s.sys->workerRunning.load(), 0);
    before = nowNs();
    s.right(1);
    // The STBY entry's own random draws take some hundred milliseconds more.
    EXPECT_LT(nowNs() - before, BoundNs + 1'000'000'000) << "switched on again";
    EXPECT_EQ(s.sys->workerRunning.load(), 1);
    EXPECT_EQ(codeState(s.unit(1), Code::WorkerNotStarted), CodeState::None) << "no failed start";
    waitSeconds(40);
    EXPECT_EQ(s.sys->workerThread.load(), worker);
    EXPECT_GE(s.unit(1).simSeconds, static_cast<int>(nowNs() / 1'000'000'000) - 1) << "the unit updates again";
}

TEST_F(Worker, AThreadThatCannotStartLeavesSevereCodeEightTenAndNothingMoves) {
    plat::testing::failThreadStarts(1);
    s.connect(1);
    s.right(1);
    EXPECT_EQ(s.sys->workerRunning.load(), 0);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(codeState(s.unit(n), Code::WorkerNotStarted), CodeState::Severe) << "unit " << n;
        EXPECT_EQ(s.unit(n).codes.malfunctionSeverity, 2);
    }
    waitSeconds(300);
    EXPECT_EQ(s.unit(1).mode, ModeStandby);
    EXPECT_EQ(s.unit(1).alignment.standbyDone, 0) << "no update ever ran";
    // The next switch-on from OFF tries again.
    s.left(1);
    s.right(1);
    EXPECT_EQ(s.sys->workerRunning.load(), 1);
    waitSeconds(150);
    EXPECT_EQ(s.unit(1).alignment.standbyDone, 1);
}

// A twenty-minute alignment with three units, run by the worker on the virtual clock.
struct Trace {
    std::vector<int> statusTimes;
    int driftBearings[3];
    double driftRates[3];
    double battery;
    bool operator==(const Trace&) const = default;
};

Trace alignThreeUnits() {
    Scenario s(true);
    s.host.followVirtualClock(true);
    for (int n = 1; n <= 3; ++n) {
        s.input(n, [](InsUnit& u) { u.positions.alignedPosition = u.positions.inertialPosition = {50.0, 8.0}; });
        s.connect(n);
        s.right(n);
    }
    waitSeconds(150);
    for (int n = 1; n <= 3; ++n) {
        s.pull(n);
        s.right(n);
        s.insert(n, {50.0, 8.0});
        s.right(n);
    }
    Trace t{};
    int status = 9;
    for (int i = 0; i < 1300 && s.unit(1).alignment.alignmentComplete == 0; ++i) {
        waitSeconds(1);
        if (s.unit(1).alignment.statusIndex != status) {
            status = s.unit(1).alignment.statusIndex;
            t.statusTimes.push_back(s.unit(1).simSeconds);
        }
    }
    waitSeconds(30);
    for (int n = 0; n < 3; ++n) {
        t.driftBearings[n] = s.sys->driftBearings[n];
        t.driftRates[n] = s.unit(n + 1).nav.driftRate;
    }
    t.battery = s.unit(3).power.batteryVolts;
    EXPECT_EQ(s.unit(1).mode, ModeNav);
    EXPECT_EQ(s.unit(1).alignment.errorMode, row::TripleMix) << "three units in NAV mix";
    for (int n = 1; n <= 3; ++n) {
        s.left(n);
        s.pull(n);
        s.left(n);
        s.left(n);
    }
    EXPECT_EQ(s.sys->workerRunning.load(), 0);
    return t;
}

TEST(WorkerRuns, ATwentyMinuteAlignmentRunsTheSameEveryTime) {
    const Trace first = alignThreeUnits();
    const Trace second = alignThreeUnits();
    EXPECT_EQ(first.statusTimes.size(), 9u);
    EXPECT_TRUE(first == second);
}

// The worker on the real clock against a second thread that turns knobs and reads, for
// ThreadSanitizer.
TEST(WorkerRace, KnobsAndReadsWhileTheWorkerUpdatesThreeUnits) {
    InsHost host;
    std::atomic<double> seconds{1.0};
    InsSystem sys;
    ASSERT_TRUE(trinavtest::startRaceUnits(sys, host));
    const auto input = [&](int n, auto&& f) { runInput(sys, host, n, f); };
    // A leg to steer, from the present position to waypoint 1.
    for (int n = 1; n <= 3; ++n) input(n, [&](InsUnit& u, const UpdateContext&) { u.cdu.fromToEdit.toWaypoint = 1; });

    // The panel side makes its inputs in rounds of twenty-four (every action on every unit),
    // and before each new round waits until the worker has begun another update since the
    // last one began: however busy the machine, and however unfair its locks, the two
    // threads take turns, many inputs fall into unit updates, and the run ends after its
    // 250 rounds. A worker that stops updating fails the test after a minute.
    constexpr int Rounds = 250, RoundInputs = 24;
    constexpr auto Bound = std::chrono::seconds(60);
    std::thread panel([&] {
        double lamps = 0;
        std::int64_t seen = host.updatesBegun();
        for (int i = 0; i < Rounds * RoundInputs; ++i) {
            if (i % RoundInputs == 0) {
                ASSERT_TRUE(host.waitForUpdateAfter(seen, Bound)) << "no unit update for a minute, round " << i / RoundInputs;
                seen = host.updatesBegun();
            }
            const int n = 1 + i % 3;
            host.set(token::SimSeconds, seconds.load());
            seconds.store(seconds.load() + 0.25);
            switch ((i / 3) % 8) {
            case 0: input(n, [&](InsUnit& u, const UpdateContext& c) { setKnobPulled(u, 1, c.wallSeconds); }); break;
            case 1: input(n, [&](InsUnit& u, const UpdateContext& c) { rotateKnob(sys, u, +1, c); }); break;
            case 2:
                // Up to NAV, not on to ATT, where a unit neither steers nor updates.
                input(n, [&](InsUnit& u, const UpdateContext& c) {
                    if (u.selector.modeKnob < ModeNav) rotateKnob(sys, u, +1, c);
                });
                break;
            case 3:
                // Once: a new insertion starts the wait for the end of the alignment again.
                input(n, [&](InsUnit& u, const UpdateContext&) {
                    if (u.alignment.positionInserted == 0) insertPresentPosition(sys, u, {50, 8});
                });
                break;
            case 4:
                // Back a step only every eighth round, so that the units also get to NAV and steer.
                if ((i / RoundInputs) % 8 == 7) input(n, [&](InsUnit& u, const UpdateContext& c) { rotateKnob(sys, u, -1, c); });
                break;
            case 5: input(n, [&](InsUnit& u, const UpdateContext&) { toggleAutopilotCoupling(sys, u); }); break;
            case 6:
                input(n, [&](InsUnit& u, const UpdateContext& c) {
                    acceptDmeStation(u, c.host);
                    sys.remoteKeyPending = 1;
                });
                break;
            default: runSystemInput(sys, host, [](InsSystem& x) { immediateAlignment(x); }); break;
            }
            // A CDU key or control with every input: entries open and close while the worker
            // refreshes the displays.
            input(n, [&](InsUnit& u, const UpdateContext& c) {
                constexpr std::int32_t keys[] = {2, 5, 0, ClearKey, 6, 1, InsertKey, LegChangeKey, 3, InsertKey};
                if (i % 7 == 0)
                    stepDataSelector(u, (i / 7) % 16 < 8 ? +1 : -1);
                else if (i % 11 == 0)
                    stepWaypointSelector(u, +1);
                else
                    cduKey(sys, u, keys[i % 10], c);
            });
            lamps += readUnit(sys, n, 0.0, [&](const InsUnit& u) {
                char text[8];
                std::memcpy(text, u.cdu.leftDisplay.text, sizeof text);
                text[7] = '\0';
                const double shown = static_cast<double>(std::strlen(text) + u.cdu.rightDisplay.changeCount % 2);
                const int knob = u.selector.knobPulled * 5 + u.selector.modeKnob;
                return static_cast<double>(navReadyLamp(u) + batteryLamp(sys, u) + knob + u.lamps.alertLight) +
                       u.positions.indicatedPosition.latitude + u.steering.distanceToWaypoint + shown;
            });
        }
        EXPECT_TRUE(std::isfinite(lamps));
    });
    panel.join();
    EXPECT_GE(host.updatesBegun(), Rounds);
    EXPECT_EQ(sys.workerRunning.load(), 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(readUnit(sys, n, 0, [](const InsUnit& u) { return u.simSeconds; }), 0) << "unit " << n;
}

}  // namespace

namespace {

// The end of a pass: the triple mix after unit 3 (left out while unit 1 or 2 updates from a
// DME), then the HOLD key for every unit.
TEST(WorkerPassEnd, TripleMixUnlessADmeUpdatesThenTheRemoteKey) {
    Scenario s;
    s.host.followVirtualClock(true);
    s.bringToNav({1, 2, 3});
    s.sys->workerRunning.store(1);
    s.input(1, [&](InsUnit&) { s.sys->remoteKeyPending = 1; });
    ASSERT_TRUE(workerPass(*s.sys, s.host));
    EXPECT_EQ(s.sys->remoteKeyPending, 0);
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(s.unit(n).alignment.errorMode, row::TripleMix) << n;
        EXPECT_NE(s.unit(n).positions.tripleMixPosition, Position{}) << n;
    }
    s.input(1, [&](InsUnit& u) {
        for (InsUnit& v : s.sys->units) v.positions.tripleMixPosition = Position{};
        storeDmeStation(u, 1, u.positions.indicatedPosition, 0);
        u.dme.dmeStationActive = 1;
    });
    s.host.set(token::DmeDistance1, 0.0);
    ASSERT_TRUE(workerPass(*s.sys, s.host));
    ASSERT_EQ(s.unit(1).dme.dmeStationActive, 1);
    EXPECT_EQ(s.unit(3).positions.tripleMixPosition, Position{});
}

}  // namespace
