// The real clock's readings, and the virtual clock's time keeping and sleep scheduling:
// time jumps from deadline to deadline, sleepers wake in a fixed order, and a run gives
// the same result every time. No test here sleeps in real time.
#include "platform/clock.h"
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr double kStart = 1798804800.0;  // 2027-01-01 12:00:00 UTC

// One entry of a run's log: when (virtual ms) and who.
struct Event {
    std::uint32_t ms;
    std::string who;
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << "(" << e.ms << " ms, " << e.who << ")"; }

class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { clock_ = &plat::useVirtualClock(kStart); }
    void TearDown() override { plat::useRealClock(); }
    plat::VirtualClock* clock_ = nullptr;
};

// ---- real clock --------------------------------------------------------------------

TEST(RealClock, IsTheDefaultAndReadsTheSystemClocks) {
    ASSERT_EQ(plat::virtualClock(), nullptr);
    plat::Clock& c = plat::clock();

    const std::uint32_t tick1 = c.tickMs();
    const std::int64_t perf1 = c.perfCounter();
    const std::uint32_t tick2 = c.tickMs();
    const std::int64_t perf2 = c.perfCounter();
    EXPECT_LT(static_cast<std::uint32_t>(tick2 - tick1), 1000u);  // monotonic, modulo the wrap
    EXPECT_GE(perf2, perf1);
#if defined(_WIN32)
    EXPECT_GT(c.perfFrequency(), 0);  // QueryPerformanceFrequency's
#else
    EXPECT_EQ(c.perfFrequency(), 1'000'000'000);
#endif

    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(c.wallSeconds(), system, 5.0);

    const plat::LocalTime t = c.localTime();
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_GE(t.hour, 0);
    EXPECT_LE(t.hour, 23);
    EXPECT_GE(t.minute, 0);
    EXPECT_LE(t.minute, 59);
    EXPECT_GE(t.second, 0);
    EXPECT_LE(t.second, 60);
    EXPECT_GE(t.millisecond, 0);
    EXPECT_LE(t.millisecond, 999);
    EXPECT_GE(t.dayOfWeek, 0);
    EXPECT_LE(t.dayOfWeek, 6);
}

// ---- virtual time ------------------------------------------------------------------

TEST_F(VirtualClockTest, AnHourOfSleepsTakesNoRealTimeAndAdvancesEveryReadingExactly) {
    EXPECT_EQ(&plat::clock(), clock_);
    EXPECT_EQ(plat::virtualClock(), clock_);
    EXPECT_EQ(clock_->tickMs(), 0u);
    EXPECT_EQ(clock_->wallSeconds(), kStart);

    const auto realStart = std::chrono::steady_clock::now();
    for (int second = 0; second < 3600; ++second) {
        plat::clock().sleepMs(250);
        clock_->sleepNs(750'000'000);  // frame pacing sleeps in ns
    }
    const auto realTaken = std::chrono::steady_clock::now() - realStart;

    EXPECT_EQ(clock_->elapsedNs(), 3600LL * 1'000'000'000);
    EXPECT_EQ(clock_->tickMs(), 3'600'000u);
    EXPECT_EQ(clock_->wallSeconds(), kStart + 3600.0);
    EXPECT_EQ(clock_->perfCounter(), 3600LL * clock_->perfFrequency());
    // Real sleeping would take an hour; the bound only has to be far below that.
    EXPECT_LT(realTaken, std::chrono::seconds(10));
}

TEST_F(VirtualClockTest, TickMsWrapsAt32Bits) {
    clock_->sleepMs(std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(clock_->tickMs(), std::numeric_limits<std::uint32_t>::max());
    clock_->sleepMs(2);
    EXPECT_EQ(clock_->tickMs(), 1u);
    EXPECT_EQ(clock_->elapsedNs(), (std::int64_t{1} << 32) * kNsPerMs + kNsPerMs);
}

TEST(VirtualClock, LocalTimeIsUtcWithMilliseconds) {
    struct Case {
        double start;
        std::uint32_t sleepMs;
        plat::LocalTime expected;
    };
    const Case cases[] = {
        {kStart, 0, {2027, 1, 1, 12, 0, 0, 0, 5}},
        {1798761599.75, 250, {2027, 1, 1, 0, 0, 0, 0, 5}},              // New Year at the tick of a sleep
        {1835395199.5, 600, {2028, 2, 29, 0, 0, 0, 100, 2}},            // leap day
        {1798761600.0, 2 * 86'400'000 + 1234, {2027, 1, 3, 0, 0, 1, 234, 0}},  // Sunday
        {-0.5, 0, {1969, 12, 31, 23, 59, 59, 500, 3}},                  // before 1970
    };
    for (const Case& c : cases) {
        plat::VirtualClock& clock = plat::useVirtualClock(c.start);
        clock.sleepMs(c.sleepMs);
        const plat::LocalTime t = clock.localTime();
        plat::useRealClock();
        SCOPED_TRACE(testing::Message() << "start " << c.start << " + " << c.sleepMs << " ms");
        EXPECT_EQ(t.year, c.expected.year);
        EXPECT_EQ(t.month, c.expected.month);
        EXPECT_EQ(t.day, c.expected.day);
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_EQ(t.second, c.expected.second);
        EXPECT_EQ(t.millisecond, c.expected.millisecond);
        EXPECT_EQ(t.dayOfWeek, c.expected.dayOfWeek);
    }
}

TEST(VirtualClock, NonFiniteStartFallsBackToTheDefaultStart) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const double wall = plat::useVirtualClock(bad).wallSeconds();
        plat::useRealClock();
        EXPECT_EQ(wall, 1798794000.0);
    }
}

TEST_F(VirtualClockTest, InstallingAgainStartsAFreshClock) {
    clock_->sleepMs(100);
    plat::VirtualClock& fresh = plat::useVirtualClock(kStart + 10.0);
    EXPECT_EQ(plat::virtualClock(), &fresh);
    EXPECT_EQ(fresh.elapsedNs(), 0);
    EXPECT_EQ(plat::clock().wallSeconds(), kStart + 10.0);
    fresh.sleepMs(5);  // the caller is registered with the fresh clock: time moves
    EXPECT_EQ(fresh.tickMs(), 5u);
}

// ---- sleep scheduling --------------------------------------------------------------

// Two workers sleeping 300 ms and 500 ms periods; the log is written by whichever
// participant runs, without a lock, because exactly one runs at a time.
std::vector<Event> runTwoSleepingWorkers() {
    plat::useVirtualClock(kStart);
    std::vector<Event> log;
    auto worker = [&log](const char* who, std::uint32_t period, int rounds) {
        return plat::startThread([&log, who, period, rounds] {
            for (int i = 0; i < rounds; ++i) {
                plat::clock().sleepMs(period);
                log.push_back({plat::clock().tickMs(), who});
            }
        });
    };
    std::optional<plat::Thread> a = worker("A", 300, 5);
    std::optional<plat::Thread> b = worker("B", 500, 3);
    a.value().join();
    b.value().join();
    log.push_back({plat::clock().tickMs(), "main"});
    plat::useRealClock();
    return log;
}

TEST(VirtualClock, SleepingWorkersInterleaveDeterministically) {
    // At 1500 ms both are due; A registered first, so A wakes first although B asked earlier.
    const std::vector<Event> expected = {{300, "A"},  {500, "B"},  {600, "A"},  {900, "A"}, {1000, "B"},
                                         {1200, "A"}, {1500, "A"}, {1500, "B"}, {1500, "main"}};
    const std::vector<Event> first = runTwoSleepingWorkers();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(runTwoSleepingWorkers(), first);
}

TEST_F(VirtualClockTest, SameDeadlineSleepersWakeInRegistrationOrder) {
    // Worker i reaches its final sleep at (3 - i) * 10 ms, so the final sleeps are asked for
    // in the order 2, 1, 0; all end at 100 ms and must wake in the order 0, 1, 2.
    std::vector<Event> log;
    std::vector<plat::Thread> workers;
    for (std::uint32_t i = 0; i < 3; ++i) {
        workers.push_back(plat::startThread([&log, i] {
                              const std::uint32_t first = (3 - i) * 10;
                              plat::clock().sleepMs(first);
                              plat::clock().sleepMs(100 - first);
                              log.push_back({plat::clock().tickMs(), std::to_string(i)});
                          }).value());
    }
    for (plat::Thread& w : workers) w.join();
    const std::vector<Event> expected = {{100, "0"}, {100, "1"}, {100, "2"}};
    EXPECT_EQ(log, expected);
}

TEST_F(VirtualClockTest, SleepZeroYieldsToRunnableParticipantsWithoutAdvancingTime) {
    std::vector<std::string> log;
    std::optional<plat::Thread> worker = plat::startThread([&log] {
        log.push_back("worker");
        plat::clock().sleepMs(100);
        log.push_back("worker woke");
    });
    plat::clock().sleepMs(0);  // the new worker is runnable: it runs until it sleeps
    log.push_back("main");
    EXPECT_EQ(clock_->elapsedNs(), 0);
    plat::clock().sleepMs(0);  // nobody runnable: back at once, no jump to the worker's deadline
    EXPECT_EQ(clock_->elapsedNs(), 0);
    worker.value().join();
    EXPECT_EQ(clock_->elapsedNs(), 100 * kNsPerMs);
    const std::vector<std::string> expected = {"worker", "main", "worker woke"};
    EXPECT_EQ(log, expected);
}

TEST_F(VirtualClockTest, OutsideThreadThatSleepsIsRegisteredAndUnregisteredWhenItEnds) {
    clock_->unregisterCurrentThread();
    std::uint32_t wokeAt = 0;
    // A plain std::thread, not started through the platform.
    std::thread outside([&wokeAt] {
        plat::clock().sleepMs(250);
        wokeAt = plat::clock().tickMs();
    });
    outside.join();  // a real join: this thread is not a participant any more
    EXPECT_EQ(wokeAt, 250u);
    EXPECT_EQ(clock_->elapsedNs(), 250 * kNsPerMs);
    // Had the ended thread stayed registered, useRealClock in TearDown would abort.
}

TEST_F(VirtualClockTest, OutsideThreadThatEndsHandsTheTurnOnToTheParticipantsLeft) {
    // The outside thread takes the mutex before it takes part; this thread then waits for
    // it, idle on the clock. The outside thread's sleep registers it, and its unlock makes
    // this thread runnable; only its end can hand this thread the turn.
    plat::Mutex gate;
    std::promise<void> locked;
    std::uint32_t unlockedAt = 0;
    std::thread outside([&] {
        gate.lock();
        locked.set_value();
        plat::clock().sleepMs(100);
        unlockedAt = plat::clock().tickMs();
        gate.unlock();
    });
    locked.get_future().wait();
    gate.lock();
    EXPECT_EQ(clock_->tickMs(), 100u);
    gate.unlock();
    plat::clock().sleepMs(50);  // alone on the clock again: time moves for this thread only
    EXPECT_EQ(clock_->tickMs(), 150u);
    outside.join();
    EXPECT_EQ(unlockedAt, 100u);
}

}  // namespace
