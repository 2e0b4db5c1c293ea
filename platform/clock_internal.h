// Private to the platform library: the virtual clock's scheduler, shared by the clock
// (clock.cpp) and by the mutex and join that cooperate with it (threads.cpp).
//
// One participant holds the turn at a time. It keeps it until it goes idle (sleeps,
// waits for a plat::Mutex, joins a plat::Thread, unregisters); then the turn passes to
// the first runnable participant, or, when none is runnable, time jumps to the earliest
// sleep deadline and that sleeper gets it. Every structure here is guarded by the one
// scheduler mutex. The turn passes in one step: the participant going idle picks the
// next one under the scheduler mutex and, once it has let go of that mutex, passes it its
// baton, a direct wake-up of that one thread; when the turn comes straight back to the
// participant going idle, it just runs on, without waiting at all. The baton's release
// and acquire order whatever one participant did before going idle before whatever the
// next one does (also for ThreadSanitizer). While there are two participants or more,
// their threads share one CPU, so that a hand-over is a switch of threads on that CPU.
#pragma once

#include "platform/baton.h"
#include "platform/clock.h"
#include "platform/cpu_pin.h"

#include <atomic>
#include <cstdint>
#include <list>

namespace plat::detail {

// Holds the one scheduler mutex. A turn handed to another thread while it is held is
// passed when it is released, so that the thread woken does not run into the lock still
// held by the one that woke it (on a shared CPU it would run at once and block on it).
class SchedulerLock {
public:
    SchedulerLock() { lock(); }
    ~SchedulerLock() {
        if (owns_) unlock();
    }
    SchedulerLock(const SchedulerLock&) = delete;
    SchedulerLock& operator=(const SchedulerLock&) = delete;
    void lock();
    void unlock();
    // Whether this holds the mutex (a participant's wait may return without it).
    bool owns() const { return owns_; }

private:
    bool owns_ = false;
};

// Passes `baton` as soon as the scheduler mutex is released. The baton's owner cannot
// run before that, so it stays valid until the pass.
void passAtUnlock(const SchedulerLock& lock, Baton& baton);

// Prints "solvane platform: <message>" on stderr and aborts: a programming fault.
[[noreturn]] void fault(const char* message);

struct MutexState;

struct Participant {
    enum class State { Running, Runnable, Sleeping, Locking, Joining };
    std::uint64_t order = 0;  // registration order, 1 for the first participant
    State state = State::Runnable;
    std::int64_t deadline = 0;
    const MutexState* waitingFor = nullptr;  // while Locking
    std::uint64_t joining = 0;               // while Joining: the order of the thread joined
    Participant* next = nullptr;             // the link in the runnable queue or the sleeper list
    Baton baton;                             // passed when another thread hands this one the turn
    CpuPin cpu;                              // its thread, on the shared CPU while there are others
};

// Runnable participants, first come first served, linked through Participant::next.
struct RunQueue {
    Participant* head = nullptr;
    Participant* tail = nullptr;
    void push(Participant& p);
    Participant* pop();
    void remove(const Participant& p);
};

// The virtual side of a plat::Mutex. A participant takes a free mutex and releases one
// that nobody waits for with one atomic operation on `word`, without the scheduler;
// only a wait goes through it. Unlocking hands the mutex straight to the first waiter.
struct MutexState {
    static constexpr std::uint32_t kHeld = 1;
    static constexpr std::uint32_t kWaiters = 2;  // set under the scheduler mutex while `first` is set
    static constexpr std::uint32_t kOutside = 4;  // the holder is a thread outside the clock
    // A thread waiting for the mutex, in arrival order. It lives on the waiter's stack.
    struct Waiter {
        Participant* participant;  // a participant, woken through the scheduler,
        Baton* outside;            // or a thread outside the clock, woken directly
        Waiter* next = nullptr;
    };
    std::atomic<std::uint32_t> word{0};
    Waiter* first = nullptr;  // scheduler mutex
    Waiter* last = nullptr;   // scheduler mutex
};

// The calling thread's participant on the installed virtual clock, or nullptr. Needs no lock.
Participant* currentParticipant();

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

    // The rest is guarded by the scheduler mutex. The queues are linked through the
    // participants themselves, so a sleep or a wake allocates nothing.
    std::uint64_t nextOrder = 1;
    std::list<Participant> participants;  // stable addresses
    Participant* running = nullptr;
    detail::RunQueue runnable;
    Participant* sleepers = nullptr;  // sorted by (deadline, order)
    // While there are two participants or more, their threads share this CPU (cpu_pin.h).
    int sharedCpu = -1;

    // The calling thread's participant on this clock, or nullptr.
    Participant* current() const;
    // Adds a participant, runnable; it runs when it gets the turn. Unless it is for the
    // calling thread, its thread binds it and waits for the turn (a thread started
    // through the platform).
    Participant& add(SchedulerLock& lock, bool forCallingThread = false);
    // Makes `p` the calling thread's participant (a thread started through the platform).
    void bindCurrentThread(Participant& p);
    // Registers the calling thread and waits for its turn; returns with `lock` held.
    Participant& registerCurrent(SchedulerLock& lock);
    // Releases `lock` and blocks until another thread hands `p` the turn.
    void waitForTurn(SchedulerLock& lock, Participant& p);
    // `p`, the running participant, has put itself in a wait state (sleeper set, mutex
    // waiters, joiners); passes the turn on and returns when `p` has it again. `lock` is
    // released on return unless the turn came straight back: the caller touches nothing
    // the scheduler guards after this.
    void goIdle(SchedulerLock& lock, Participant& p);
    void makeRunnable(SchedulerLock& lock, Participant& p);
    // The thread `p` joins has ended: `p` runs again, whether it joins without a time limit
    // or with one (asleep until its deadline). A participant no longer waiting is left alone.
    void wakeJoiner(SchedulerLock& lock, Participant& p);
    // Removes `p` (normally the running participant) and passes the turn on.
    void unregister(SchedulerLock& lock, Participant& p);
    void sleep(SchedulerLock& lock, std::int64_t ns);

private:
    void grant(SchedulerLock& lock, Participant& p);
    void dispatch(SchedulerLock& lock);
    void removeSleeper(const Participant& p);
    void shareCpu();
    [[noreturn]] void deadlock() const;
};

namespace plat::detail {
// The installed virtual clock, or nullptr on the real clock. Call with the scheduler lock.
VirtualClock::Impl* installedClock(const SchedulerLock& lock);
// The live virtual clock with this id, installed or not, or nullptr.
VirtualClock::Impl* liveClock(const SchedulerLock& lock, std::uint64_t id);
}  // namespace plat::detail
