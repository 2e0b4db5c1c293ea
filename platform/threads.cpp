// Threads, mutexes and joins. On the real clock they are the standard ones. While a
// virtual clock is installed, a participant that waits for a plat::Mutex or joins a
// plat::Thread goes idle on the clock's scheduler (clock_internal.h), so that time can
// advance and the thread it waits for can run.
//
// On the virtual clock a free mutex is taken, and one nobody waits for released, with one
// atomic operation on its word; only a wait goes through the scheduler. The virtual mutex
// also takes the native one once it holds the virtual side, so the native mutex never
// blocks in a virtual run; it keeps the two modes exclusive and lets ThreadSanitizer
// follow the lock as usual. A mutex must not stay locked across a switch of clocks while
// another thread wants it.
#include "platform/threads.h"

#include "platform/clock.h"
#include "platform/clock_internal.h"
#include "platform/thread_end.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

using detail::Participant;
using detail::SchedulerLock;

// ---- Mutex -------------------------------------------------------------------------

struct Mutex::Impl {
    std::mutex native;
    detail::MutexState state;
    std::atomic<std::thread::id> owner{};    // the holder, for clear faults on misuse
    bool lockedVirtually = false;            // written and read by the holder only
};

namespace {

using State = detail::MutexState;

// What the calling thread writes into the mutex word when it takes the mutex.
std::uint32_t heldByCaller() {
    return detail::currentParticipant() != nullptr ? State::kHeld : State::kHeld | State::kOutside;
}

// Takes a free mutex without the scheduler.
bool tryAcquireVirtual(State& m) {
    std::uint32_t expected = 0;
    return m.word.compare_exchange_strong(expected, heldByCaller(), std::memory_order_acquire,
                                          std::memory_order_relaxed);
}

// Waits for `m`, queued behind earlier waiters, until an unlock hands it over. Returns
// false, without the mutex, when no virtual clock is installed any more.
bool acquireVirtualSlow(State& m) {
    SchedulerLock lock;
    VirtualClock::Impl* clock = detail::installedClock(lock);
    if (clock == nullptr) return false;
    Participant* self = clock->current();
    const std::uint32_t mine = heldByCaller();
    // Free again, or marked as waited for, so that its holder's unlock comes here.
    std::uint32_t word = m.word.load(std::memory_order_relaxed);
    for (;;) {
        if (word == 0) {
            if (m.word.compare_exchange_weak(word, mine, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        } else if ((word & State::kWaiters) != 0 ||
                   m.word.compare_exchange_weak(word, word | State::kWaiters, std::memory_order_relaxed)) {
            break;
        }
    }
    detail::Baton outside;
    State::Waiter waiter{self, self != nullptr ? nullptr : &outside};
    (m.last != nullptr ? m.last->next : m.first) = &waiter;
    m.last = &waiter;
    if (self != nullptr) {
        self->state = Participant::State::Locking;
        self->waitingFor = &m;
        clock->goIdle(lock, *self);
        return true;
    }
    lock.unlock();
    outside.wait();
    // The unlocker passes the baton under the scheduler lock: once this lock is had, the
    // pass is over and the baton may go.
    lock.lock();
    return true;
}

// Hands `m`, which has waiters, to the first of them. The unlocking participant keeps
// the turn; a waiting participant runs when the turn comes to it.
void releaseVirtualSlow(State& m) {
    SchedulerLock lock;
    State::Waiter* next = m.first;
    m.first = next->next;
    if (m.first == nullptr) m.last = nullptr;
    m.word.store((next->participant != nullptr ? State::kHeld : State::kHeld | State::kOutside) |
                     (m.first != nullptr ? State::kWaiters : 0),
                 std::memory_order_release);
    if (next->participant == nullptr) {
        next->outside->pass();
        return;
    }
    VirtualClock::Impl* clock = detail::installedClock(lock);
    if (clock == nullptr) detail::fault("plat::Mutex: a participant waits for a mutex but no virtual clock is installed");
    clock->makeRunnable(lock, *next->participant);
}

// Frees a mutex that nobody waits for without the scheduler.
void releaseVirtual(State& m) {
    std::uint32_t word = m.word.load(std::memory_order_relaxed);
    while ((word & State::kWaiters) == 0)
        if (m.word.compare_exchange_weak(word, 0, std::memory_order_release, std::memory_order_relaxed)) return;
    releaseVirtualSlow(m);
}

}  // namespace

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;

void Mutex::lock() {
    const std::thread::id self = std::this_thread::get_id();
    if (impl_->owner.load(std::memory_order_relaxed) == self)
        detail::fault("plat::Mutex locked again by the thread that already holds it");
    const bool isVirtual =
        virtualClock() != nullptr && (tryAcquireVirtual(impl_->state) || acquireVirtualSlow(impl_->state));
    impl_->native.lock();
    impl_->lockedVirtually = isVirtual;
    impl_->owner.store(self, std::memory_order_relaxed);
}

bool Mutex::try_lock() {
    const std::thread::id self = std::this_thread::get_id();
    if (impl_->owner.load(std::memory_order_relaxed) == self) return false;
    const bool isVirtual = virtualClock() != nullptr;
    if (isVirtual) {
        if (!tryAcquireVirtual(impl_->state)) return false;
        impl_->native.lock();
    } else if (!impl_->native.try_lock()) {
        return false;
    }
    impl_->lockedVirtually = isVirtual;
    impl_->owner.store(self, std::memory_order_relaxed);
    return true;
}

void Mutex::unlock() {
    if (impl_->owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        detail::fault("plat::Mutex unlocked by a thread that does not hold it");
    const bool wasVirtual = impl_->lockedVirtually;
    impl_->owner.store(std::thread::id{}, std::memory_order_relaxed);
    impl_->native.unlock();
    if (wasVirtual) releaseVirtual(impl_->state);
}

// ---- Thread ------------------------------------------------------------------------
//
// A join with a time limit waits for the body's end, which the thread marks itself, and
// not for the system thread's: an ending thread on Windows needs the loader's lock, which
// a library's static destructors hold while they run.

namespace {

// What a joiner needs to know about a thread's run: on a virtual clock, and for a wait
// with a time limit outside it.
struct ThreadRun {
    std::uint64_t clockId = 0;  // the virtual clock the thread takes part in, 0 for none
    std::uint64_t order = 0;    // its registration order on that clock
    // Guarded by the scheduler mutex:
    bool finished = false;
    std::vector<Participant*> joiners;
    // Guarded by endMutex: the body has returned and its captures are gone.
    std::mutex endMutex;
    std::condition_variable endChanged;
    bool bodyEnded = false;
};

// A thread whose body has returned has only the runtime's last steps to take; where the
// system holds it back (Windows, under the loader's lock), it is given this long to take
// them before it is left to end by itself.
constexpr std::uint32_t kEndGraceMs = 100;

void markBodyEnded(ThreadRun& run) {
    {
        std::lock_guard<std::mutex> hold(run.endMutex);
        run.bodyEnded = true;
    }
    run.endChanged.notify_all();
}

// Waits at most `ms` for the body of the thread of `run` to return: on the clock, as a
// sleep that the body's end cuts short, when the caller takes part in the clock the thread
// runs on; else in real time. False when it has not returned.
bool waitForBody(ThreadRun& run, std::thread& thread, std::uint32_t ms) {
    if (run.clockId != 0 && virtualClock() != nullptr) {
        SchedulerLock lock;
        VirtualClock::Impl* clock = detail::installedClock(lock);
        if (clock != nullptr && clock->id == run.clockId) {
            if (Participant* self = clock->current()) {
                if (!run.finished) {
                    run.joiners.push_back(self);
                    clock->sleep(lock, static_cast<std::int64_t>(ms) * 1'000'000);
                    if (!lock.owns()) lock.lock();
                    std::erase(run.joiners, self);
                }
                return run.finished;
            }
        }
    }
    std::unique_lock<std::mutex> hold(run.endMutex);
    if (!run.bodyEnded && detail::threadEndedBySystem(thread)) return false;
    return run.endChanged.wait_for(hold, std::chrono::milliseconds(ms), [&run] { return run.bodyEnded; });
}

std::atomic<int> g_failThreadStarts{0};

bool takeInjectedFailure() {
    int remaining = g_failThreadStarts.load();
    while (remaining > 0)
        if (g_failThreadStarts.compare_exchange_weak(remaining, remaining - 1)) return true;
    return false;
}

}  // namespace

struct Thread::Impl {
    std::thread thread;
    std::shared_ptr<ThreadRun> run;
};

Thread::Thread() = default;
Thread::Thread(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Thread::~Thread() { join(); }
Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        join();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

bool Thread::joinable() const { return impl_ != nullptr && impl_->thread.joinable(); }

bool Thread::joinFor(std::uint32_t ms) {
    if (!joinable()) return true;
    if (impl_->thread.get_id() == std::this_thread::get_id()) detail::fault("plat::Thread joined by itself");
    if (!waitForBody(*impl_->run, impl_->thread, ms)) return false;
    if (detail::endedThreadJoinable(impl_->thread, kEndGraceMs))
        impl_->thread.join();
    else
        impl_->thread.detach();
    return true;
}

void Thread::join() {
    if (!joinable()) return;
    if (impl_->thread.get_id() == std::this_thread::get_id()) detail::fault("plat::Thread joined by itself");
    if (impl_->run->clockId != 0 && virtualClock() != nullptr) {
        SchedulerLock lock;
        VirtualClock::Impl* clock = detail::installedClock(lock);
        if (clock != nullptr && clock->id == impl_->run->clockId) {
            Participant* self = clock->current();
            if (self != nullptr && !impl_->run->finished) {
                impl_->run->joiners.push_back(self);
                self->state = Participant::State::Joining;
                self->joining = impl_->run->order;
                clock->goIdle(lock, *self);
            }
        }
    }
    // On the virtual clock the thread has unregistered by now and only has to return.
    impl_->thread.join();
}

std::optional<Thread> startThread(std::function<void()> body) {
    if (takeInjectedFailure() || !body) return std::nullopt;
    try {
        auto impl = std::make_unique<Thread::Impl>();
        impl->run = std::make_shared<ThreadRun>();
        VirtualClock::Impl* clock = nullptr;
        Participant* participant = nullptr;
        if (virtualClock() != nullptr) {
            SchedulerLock lock;
            clock = detail::installedClock(lock);
            if (clock != nullptr) {
                participant = &clock->add(lock);
                if (Participant* starter = clock->current()) detail::inheritOwnCpus(participant->cpu, starter->cpu);
                impl->run->clockId = clock->id;
                impl->run->order = participant->order;
            }
        }
        try {
            impl->thread = std::thread([clock, participant, run = impl->run, body = std::move(body)]() mutable {
                if (clock == nullptr) {
                    std::function<void()>(std::move(body))();
                    markBodyEnded(*run);
                    return;
                }
                {
                    SchedulerLock lock;
                    clock->bindCurrentThread(*participant);
                    clock->waitForTurn(lock, *participant);
                }
                // The body and whatever it captured go while the thread still takes part.
                std::function<void()>(std::move(body))();
                markBodyEnded(*run);
                SchedulerLock lock;
                run->finished = true;
                // The body may have unregistered itself (and the clock may be gone since).
                if (VirtualClock::Impl* live = detail::liveClock(lock, run->clockId)) {
                    for (Participant* joiner : run->joiners) live->wakeJoiner(lock, *joiner);
                    if (Participant* self = live->current()) live->unregister(lock, *self);
                }
                run->joiners.clear();
            });
        } catch (...) {
            if (participant != nullptr) {
                SchedulerLock lock;
                clock->unregister(lock, *participant);
            }
            throw;
        }
        return Thread(std::move(impl));
    } catch (const std::system_error&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

namespace testing {
void failThreadStarts(int count) { g_failThreadStarts.store(count > 0 ? count : 0); }
bool takeThreadStartFailure() { return takeInjectedFailure(); }
}  // namespace testing

}  // namespace plat
