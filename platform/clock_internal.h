// Private to the platform library: the virtual clock's scheduler, shared by the clock
// (clock.cpp) and by the mutex and join that cooperate with it (threads.cpp).
//
// One participant holds the turn at a time. It keeps it until it goes idle (sleeps,
// waits for a plat::Mutex, joins a plat::Thread, unregisters); then the turn passes to
// the first runnable participant, or, when none is runnable, time jumps to the earliest
// sleep deadline and that sleeper gets it. Every structure here is guarded by the one
// scheduler mutex, and every hand-over of the turn goes through it, so whatever one
// participant did before going idle is visible to the next one (also to ThreadSanitizer).
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace plat::detail {

std::mutex& schedulerMutex();
using SchedulerLock = std::unique_lock<std::mutex>;

// Prints "solvane platform: <message>" on stderr and aborts: a programming fault.
[[noreturn]] void fault(const char* message);

struct MutexState;

struct Participant {
    enum class State { Running, Runnable, Sleeping, Locking, Joining };
    std::uint64_t order = 0;  // registration order, 1 for the first participant
    State state = State::Runnable;
    bool turn = false;        // set when the scheduler hands this participant the turn
    std::int64_t deadline = 0;
    const MutexState* waitingFor = nullptr;  // while Locking
    std::uint64_t joining = 0;               // while Joining: the order of the thread joined
    std::condition_variable cv;
};

// A thread outside the clock waiting for a plat::Mutex while a virtual clock runs.
struct OutsideWaiter {
    std::condition_variable cv;
    bool granted = false;
};

// The virtual side of a plat::Mutex: who holds it and who waits, in arrival order.
// Unlocking hands the mutex straight to the first waiter.
struct MutexState {
    struct Waiter {
        Participant* participant;  // one of these two is set
        OutsideWaiter* outside;
    };
    bool held = false;
    bool heldByParticipant = false;  // false while an outside thread holds it
    std::deque<Waiter> waiters;
};

}  // namespace plat::detail

struct plat::VirtualClock::Impl {
    using Participant = detail::Participant;
    using SchedulerLock = detail::SchedulerLock;

    Impl(std::uint64_t clockId, double startWallSeconds);

    const std::uint64_t id;              // unique per clock in this process
    const double startWall;              // seconds since 1970
    const std::int64_t startWallSecond;  // floor(startWall)
    const std::int64_t startWallFracNs;  // startWall - floor(startWall), in ns
    std::atomic<std::int64_t> nowNs{0};  // written under the scheduler lock, read anywhere

    // The rest is guarded by detail::schedulerMutex().
    std::uint64_t nextOrder = 1;
    std::list<Participant> participants;  // stable addresses
    Participant* running = nullptr;
    // Both stay small (one entry per participant) and keep their capacity, so a frame's
    // sleep and wake allocate nothing.
    std::vector<Participant*> runnable;  // FIFO
    struct Sleeper {
        std::int64_t deadline;
        std::uint64_t order;
        Participant* participant;
    };
    std::vector<Sleeper> sleepers;  // sorted by (deadline, order)

    // The calling thread's participant on this clock, or nullptr.
    Participant* current() const;
    // Adds a participant, runnable; it runs when it gets the turn.
    Participant& add(SchedulerLock& lock);
    // Makes `p` the calling thread's participant (a thread started through the platform).
    void bindCurrentThread(Participant& p);
    // Registers the calling thread and waits for its turn.
    Participant& registerCurrent(SchedulerLock& lock);
    // Blocks until `p` has the turn.
    void waitForTurn(SchedulerLock& lock, Participant& p);
    // `p`, the running participant, has put itself in a wait state (sleeper set, mutex
    // waiters, joiners); passes the turn on and returns when `p` has it again.
    void goIdle(SchedulerLock& lock, Participant& p);
    void makeRunnable(SchedulerLock& lock, Participant& p);
    // Removes `p` (normally the running participant) and passes the turn on.
    void unregister(SchedulerLock& lock, Participant& p);
    void sleep(SchedulerLock& lock, std::int64_t ns);

private:
    void grant(Participant& p);
    void dispatch();
    [[noreturn]] void deadlock() const;
};

namespace plat::detail {
// The installed virtual clock, or nullptr on the real clock. Call with the scheduler lock.
VirtualClock::Impl* installedClock(const SchedulerLock& lock);
// The live virtual clock with this id, installed or not, or nullptr.
VirtualClock::Impl* liveClock(const SchedulerLock& lock, std::uint64_t id);
}  // namespace plat::detail
