// plat::Mutex, plat::Thread and the thread factory, on the real clock and on the virtual
// one, where waiting for a lock or a join makes the waiter idle so that time advances.
// Logs shared between participants carry no lock on purpose: exactly one participant
// runs at a time, and ThreadSanitizer checks that every hand-over orders their accesses.
#include "platform/threads.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sched.h>
#endif

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

class VirtualThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { clock_ = &plat::useVirtualClock(); }
    void TearDown() override {
        plat::testing::failThreadStarts(0);
        plat::useRealClock();
    }
    void note(const std::string& what) { log_.push_back(what + " @" + std::to_string(clock_->tickMs())); }
    plat::VirtualClock* clock_ = nullptr;
    std::vector<std::string> log_;
};

// ---- mutex on the virtual clock ----------------------------------------------------

TEST_F(VirtualThreadsTest, WaitingForALockHeldByASleepingWorkerLetsTimeAdvance) {
    plat::Mutex unit;
    std::optional<plat::Thread> worker = plat::startThread([&] {
        std::lock_guard hold(unit);
        note("worker locked");
        plat::clock().sleepMs(500);  // asleep inside the lock
        note("worker unlocks");
    });
    plat::clock().sleepMs(10);  // the worker takes the lock and falls asleep in it
    {
        std::lock_guard hold(unit);  // idle until the worker lets go at 500 ms
        note("main locked");
    }
    worker.value().join();
    const std::vector<std::string> expected = {"worker locked @0", "worker unlocks @500", "main locked @500"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(clock_->elapsedNs(), 500 * kNsPerMs);
}

TEST_F(VirtualThreadsTest, UnlockHandsTheMutexToWaitersInArrivalOrderWithoutPreemption) {
    plat::Mutex m;
    m.lock();
    auto waiter = [&](const std::string& who) {
        return plat::startThread([&, who] {
            std::lock_guard hold(m);
            note(who);
        });
    };
    std::optional<plat::Thread> first = waiter("first");
    std::optional<plat::Thread> second = waiter("second");
    plat::clock().sleepMs(0);  // both run and queue up on the mutex
    m.unlock();                // "first" becomes runnable, but this thread keeps running
    note("main unlocked");
    m.lock();                  // behind "first" and "second"
    note("main relocked");
    m.unlock();
    first.value().join();
    second.value().join();
    const std::vector<std::string> expected = {"main unlocked @0", "first @0", "second @0", "main relocked @0"};
    EXPECT_EQ(log_, expected);
}

TEST_F(VirtualThreadsTest, TryLockFailsWhileAnotherParticipantHoldsTheMutex) {
    plat::Mutex m;
    std::optional<plat::Thread> worker = plat::startThread([&] {
        std::lock_guard hold(m);
        plat::clock().sleepMs(100);
    });
    plat::clock().sleepMs(10);
    EXPECT_FALSE(m.try_lock());
    worker.value().join();
    ASSERT_TRUE(m.try_lock());
    m.unlock();
}

TEST_F(VirtualThreadsTest, LockHeldByAnOutsideThreadIsNotADeadlock) {
    // This thread leaves the clock and holds the mutex from outside. The worker waits for
    // it with nobody asleep: the run must wait for the outside unlock, not abort.
    clock_->unregisterCurrentThread();
    plat::Mutex m;
    m.lock();
    std::uint32_t lockedAt = 1;
    std::promise<void> workerWaits;
    std::optional<plat::Thread> locker = plat::startThread([&] {
        std::lock_guard hold(m);
        lockedAt = plat::clock().tickMs();
        plat::clock().sleepMs(100);
    });
    // Runs only once the locker has gone idle on the mutex.
    std::optional<plat::Thread> signal = plat::startThread([&] { workerWaits.set_value(); });
    workerWaits.get_future().wait();
    m.unlock();
    locker.value().join();  // real joins: this thread is outside the clock
    signal.value().join();
    EXPECT_EQ(lockedAt, 0u);
    EXPECT_EQ(clock_->elapsedNs(), 100 * kNsPerMs);
}

TEST_F(VirtualThreadsTest, OutsideThreadWaitingForAParticipantsLockGetsItAtTheUnlock) {
    plat::Mutex m;
    m.lock();
    int written = 0;
    int seen = 0;
    std::promise<void> aboutToLock;
    // A plain std::thread: it waits for the mutex outside the clock.
    std::thread outside([&] {
        aboutToLock.set_value();
        std::lock_guard hold(m);
        seen = written;
    });
    aboutToLock.get_future().wait();
    clock_->sleepMs(100);  // the outside thread is queued on the mutex by now, as a rule
    written = 7;
    m.unlock();
    outside.join();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(clock_->elapsedNs(), 100 * kNsPerMs);
    ASSERT_TRUE(m.try_lock());  // handed over and released again: free
    m.unlock();
}

// ---- join on the virtual clock -----------------------------------------------------

TEST_F(VirtualThreadsTest, JoiningASleepingThreadAdvancesTime) {
    int result = 0;
    std::optional<plat::Thread> worker = plat::startThread([&] {
        plat::clock().sleepMs(2000);
        result = 42;
    });
    worker.value().join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(clock_->elapsedNs(), 2000 * kNsPerMs);
    EXPECT_FALSE(worker->joinable());
}

TEST_F(VirtualThreadsTest, JoiningAThreadThatLeftTheClockWaitsForItsEnd) {
    // The joiner is the only participant left, idle, with nobody asleep: not a deadlock,
    // since the thread it joins runs outside the clock and will end.
    std::optional<plat::Thread> leaver = plat::startThread([this] {
        clock_->sleepMs(40);
        clock_->unregisterCurrentThread();
    });
    leaver.value().join();
    EXPECT_EQ(clock_->elapsedNs(), 40 * kNsPerMs);
}

// A join with a time limit is a sleep that the body's end cuts short: it returns at that
// end, or at the limit with the thread still running; a wait given up is given up for
// good, so the thread's later end does not cut short a sleep of the waiter's own.
TEST_F(VirtualThreadsTest, AJoinWithATimeLimitEndsAtTheBodysEndOrAtTheLimit) {
    std::optional<plat::Thread> quick = plat::startThread([] { plat::clock().sleepMs(300); });
    EXPECT_TRUE(quick.value().joinFor(1000));
    EXPECT_EQ(clock_->elapsedNs(), 300 * kNsPerMs);
    EXPECT_FALSE(quick->joinable());
    EXPECT_TRUE(quick->joinFor(0)) << "no thread: nothing to wait for";

    bool done = false;
    std::optional<plat::Thread> slow = plat::startThread([&] {
        plat::clock().sleepMs(5000);
        done = true;
    });
    EXPECT_FALSE(slow.value().joinFor(2000));
    EXPECT_EQ(clock_->elapsedNs(), 2300 * kNsPerMs);
    EXPECT_TRUE(slow->joinable());
    EXPECT_FALSE(done);
    plat::clock().sleepMs(4000);
    EXPECT_EQ(clock_->elapsedNs(), 6300 * kNsPerMs) << "the thread ended at 5300 and woke nobody";
    EXPECT_TRUE(done);
    EXPECT_TRUE(slow->joinFor(0));
    EXPECT_FALSE(slow->joinable());

    std::optional<plat::Thread> again = plat::startThread([] { plat::clock().sleepMs(500); });
    EXPECT_FALSE(again.value().joinFor(100));
    again->join();
    EXPECT_EQ(clock_->elapsedNs(), 6800 * kNsPerMs) << "a plain join after a wait given up";
}

TEST_F(VirtualThreadsTest, StartedThreadRunsOnlyWhenTheStarterGoesIdle) {
    std::optional<plat::Thread> worker = plat::startThread([&] { note("worker"); });
    note("starter");
    worker.value().join();
    const std::vector<std::string> expected = {"starter @0", "worker @0"};
    EXPECT_EQ(log_, expected);
}

TEST_F(VirtualThreadsTest, DestroyingOrReplacingAJoinableThreadJoinsIt) {
    {
        std::optional<plat::Thread> worker = plat::startThread([] { plat::clock().sleepMs(700); });
    }
    EXPECT_EQ(clock_->elapsedNs(), 700 * kNsPerMs);

    plat::Thread slot = plat::startThread([] { plat::clock().sleepMs(300); }).value();
    slot = plat::startThread([] { plat::clock().sleepMs(100); }).value();  // joins the 300 ms one
    EXPECT_EQ(clock_->elapsedNs(), 1000 * kNsPerMs);
    EXPECT_TRUE(slot.joinable());
}

TEST_F(VirtualThreadsTest, FailedStartsLeaveNoParticipantBehind) {
    bool ran = false;
    plat::testing::failThreadStarts(2);
    EXPECT_FALSE(plat::startThread([&] { ran = true; }).has_value());
    EXPECT_FALSE(plat::startThread([&] { ran = true; }).has_value());
    std::optional<plat::Thread> third = plat::startThread([&] { ran = true; });
    ASSERT_TRUE(third.has_value());
    third->join();
    EXPECT_TRUE(ran);
    // A participant left over from a failed start would either be runnable (and stop the
    // jump to this deadline) or make useRealClock in TearDown abort.
    plat::clock().sleepMs(100);
    EXPECT_EQ(clock_->elapsedNs(), 100 * kNsPerMs);
}

// ---- sharing a CPU -----------------------------------------------------------------
// (Linux affinity calls; tests/wine has the same check over the Windows ones.)
#if !defined(_WIN32)

cpu_set_t cpusOfThisThread() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    EXPECT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    return cpus;
}

TEST_F(VirtualThreadsTest, ParticipantsShareOneCpuWhileThereAreTwoAndGetTheirOwnCpusBack) {
    const cpu_set_t own = cpusOfThisThread();  // a lone participant is left where it is
    cpu_set_t mainWithWorker{}, worker{}, workerLeft{};
    std::optional<plat::Thread> t = plat::startThread([&] {
        worker = cpusOfThisThread();
        plat::clock().sleepMs(10);
        clock_->unregisterCurrentThread();
        workerLeft = cpusOfThisThread();
    });
    plat::clock().sleepMs(5);
    mainWithWorker = cpusOfThisThread();
    t.value().join();
    EXPECT_EQ(CPU_COUNT(&mainWithWorker), 1);
    EXPECT_TRUE(CPU_EQUAL(&worker, &mainWithWorker));
    // A thread that leaves the clock, and the participant left alone, get their own CPUs.
    EXPECT_TRUE(CPU_EQUAL(&workerLeft, &own));
    const cpu_set_t mainAlone = cpusOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&mainAlone, &own));
}

#endif

// ---- real clock --------------------------------------------------------------------

TEST(RealThreads, MutexExcludesConcurrentThreads) {
    ASSERT_EQ(plat::virtualClock(), nullptr);
    plat::Mutex m;
    long counter = 0;
    auto add = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard hold(m);
            ++counter;
        }
    };
    std::optional<plat::Thread> a = plat::startThread(add);
    std::optional<plat::Thread> b = plat::startThread(add);
    a.value().join();
    b.value().join();
    EXPECT_EQ(counter, 40000);
}

TEST(RealThreads, TryLockSeesAnotherThreadsHold) {
    plat::Mutex m;
    m.lock();
    bool gotIt = true;
    plat::startThread([&] { gotIt = m.try_lock(); }).value().join();
    EXPECT_FALSE(gotIt);
    m.unlock();
    plat::startThread([&] {
        gotIt = m.try_lock();
        if (gotIt) m.unlock();
    }).value().join();
    EXPECT_TRUE(gotIt);
}

TEST(RealThreads, AJoinWithATimeLimitSeesTheBodysEnd) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    plat::Thread t = plat::startThread([released] { released.wait(); }).value();
    EXPECT_FALSE(t.joinFor(0)) << "the body still waits";
    EXPECT_TRUE(t.joinable());
    release.set_value();
    EXPECT_TRUE(t.joinFor(600'000));
    EXPECT_FALSE(t.joinable());
}

TEST(RealThreads, DestroyedThreadIsJoinedAndFailedStartsAreCounted) {
    bool done = false;
    { plat::Thread t = plat::startThread([&] { done = true; }).value(); }
    EXPECT_TRUE(done);  // visible without a lock: the destructor joined

    plat::testing::failThreadStarts(1);
    EXPECT_FALSE(plat::startThread([] {}).has_value());
    EXPECT_TRUE(plat::startThread([] {}).has_value());
    EXPECT_FALSE(plat::startThread(nullptr).has_value());
}

// ---- programming faults ------------------------------------------------------------

TEST(ThreadsDeathTest, ProgrammingFaultsAbortWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            plat::useVirtualClock();
            plat::Mutex a;
            plat::Mutex b;
            std::optional<plat::Thread> t = plat::startThread([&] {
                std::lock_guard holdA(a);
                plat::clock().sleepMs(10);
                std::lock_guard holdB(b);
            });
            std::lock_guard holdB(b);
            plat::clock().sleepMs(20);
            std::lock_guard holdA(a);
        },
        "virtual clock deadlock");
    EXPECT_DEATH(
        {
            plat::useVirtualClock();
            std::optional<plat::Thread> t = plat::startThread([] { plat::clock().sleepMs(1000); });
            plat::clock().sleepMs(10);
            plat::useRealClock();
        },
        "still registered");
    EXPECT_DEATH(
        {
            plat::Mutex m;
            m.lock();
            m.lock();
        },
        "locked again");
    EXPECT_DEATH(
        {
            plat::Mutex m;
            m.unlock();
        },
        "does not hold it");
}

}  // namespace
