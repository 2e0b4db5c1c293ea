// The process clock and the virtual discrete-event clock that panelhost installs for
// scripted runs (the real clock is the system's backend, real_clock.h). The scheduler rules are described in
// clock_internal.h; the mutex and join that take part in them live in threads.cpp. Each
// thread's place on a clock is kept by the system's backend (thread_slot.h), which takes
// a thread that ends while it takes part off its clock through threadEnds below.
#include "platform/clock.h"

#include "platform/clock_internal.h"
#include "platform/real_clock.h"
#include "platform/thread_slot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace plat {
namespace detail {

namespace {
std::mutex& schedulerMutex() {
    static std::mutex mutex;
    return mutex;
}
Baton* g_passAtUnlock = nullptr;  // scheduler mutex
}  // namespace

void SchedulerLock::lock() {
    schedulerMutex().lock();
    owns_ = true;
}

void SchedulerLock::unlock() {
    Baton* baton = std::exchange(g_passAtUnlock, nullptr);
    owns_ = false;
    schedulerMutex().unlock();
    if (baton != nullptr) baton->pass();
}

void passAtUnlock(const SchedulerLock&, Baton& baton) {
    // One turn is handed on per hold of the lock; an earlier one would go at once.
    if (g_passAtUnlock != nullptr) g_passAtUnlock->pass();
    g_passAtUnlock = &baton;
}

void fault(const char* message) {
    std::fprintf(stderr, "solvane platform: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail

namespace {

using detail::Participant;
using detail::SchedulerLock;
using detail::ThreadSlot;

// Every live virtual clock, so that a thread ending while registered can find its clock
// by id and so that useVirtualClock can reach the scheduler of the clock it made.
// Guarded by the scheduler mutex.
struct LiveClock {
    VirtualClock* clock;
    VirtualClock::Impl* impl;
};
std::vector<LiveClock>& liveClocks() {
    static std::vector<LiveClock> clocks;
    return clocks;
}
std::uint64_t g_nextClockId = 1;                   // scheduler mutex
VirtualClock::Impl* g_installedImpl = nullptr;     // scheduler mutex
std::atomic<std::uint64_t> g_installedId{0};       // its id, written with it, read anywhere
std::atomic<VirtualClock*> g_installed{nullptr};   // read by clock() from any thread

VirtualClock::Impl* findLive(std::uint64_t id) {
    for (const LiveClock& c : liveClocks())
        if (c.impl->id == id) return c.impl;
    return nullptr;
}

// Bad start values get a fixed fallback rather than overflowing the nanosecond arithmetic.
constexpr double kDefaultStart = 1798794000.0;
constexpr double kStartLimit = 1e13;  // about 317 000 years either side of 1970
double sanitizeStart(double start) {
    if (!std::isfinite(start)) return kDefaultStart;
    return std::clamp(start, -kStartLimit, kStartLimit);
}

const char* stateName(Participant::State s) {
    switch (s) {
        case Participant::State::Running: return "running";
        case Participant::State::Runnable: return "runnable";
        case Participant::State::Sleeping: return "asleep";
        case Participant::State::Locking: return "waits for a plat::Mutex";
        case Participant::State::Joining: return "joins a plat::Thread";
    }
    return "?";
}

}  // namespace

// ---- scheduler ---------------------------------------------------------------------

void detail::RunQueue::push(Participant& p) {
    p.next = nullptr;
    if (tail != nullptr) tail->next = &p;
    else head = &p;
    tail = &p;
}

Participant* detail::RunQueue::pop() {
    Participant* p = head;
    if (p == nullptr) return nullptr;
    head = p->next;
    if (head == nullptr) tail = nullptr;
    p->next = nullptr;
    return p;
}

void detail::RunQueue::remove(const Participant& p) {
    Participant* before = nullptr;
    for (Participant* q = head; q != nullptr; before = q, q = q->next) {
        if (q != &p) continue;
        (before != nullptr ? before->next : head) = q->next;
        if (tail == q) tail = before;
        q->next = nullptr;
        return;
    }
}

detail::Participant* detail::currentParticipant() {
    const std::uint64_t installed = g_installedId.load(std::memory_order_relaxed);
    if (installed == 0) return nullptr;
    const ThreadSlot* slot = findThreadSlot();
    return slot != nullptr && slot->clock.clockId == installed ? slot->clock.participant : nullptr;
}

// A thread that registered itself (an outside thread that slept on the clock) and ends
// without unregistering leaves here, so that its end passes the turn on like any other
// participant's.
void detail::threadEnds(ThreadSlot& slot) noexcept {
    SchedulerLock lock;
    if (VirtualClock::Impl* impl = findLive(slot.clock.clockId)) impl->unregister(lock, *slot.clock.participant);
    slot.clock = {};
}

VirtualClock::Impl::Impl(std::uint64_t clockId, double startWallSeconds)
    : id(clockId),
      startWall(sanitizeStart(startWallSeconds)),
      startWallSecond(static_cast<std::int64_t>(std::floor(startWall))),
      startWallFracNs(std::min<std::int64_t>(
          std::llround((startWall - std::floor(startWall)) * 1e9), 999'999'999)) {}

Participant* VirtualClock::Impl::current() const {
    const ThreadSlot* slot = detail::findThreadSlot();
    return slot != nullptr && slot->clock.clockId == id ? slot->clock.participant : nullptr;
}

Participant& VirtualClock::Impl::add(SchedulerLock& lock, bool forCallingThread) {
    Participant& p = participants.emplace_back();
    p.order = nextOrder++;
    // Bound before it becomes runnable, so that a turn it gets at once is its own to keep.
    if (forCallingThread) bindCurrentThread(p);
    else shareCpu();
    makeRunnable(lock, p);
    return p;
}

void VirtualClock::Impl::bindCurrentThread(Participant& p) {
    detail::threadSlot().clock = {id, &p};
    p.cpu.thread = detail::currentThreadId();
    shareCpu();
}

// Only while there is someone to hand the turn to: a lone participant, and the threads it
// starts outside the platform (which inherit its CPUs), stay where the system puts them.
void VirtualClock::Impl::shareCpu() {
    if (participants.size() < 2) {
        for (Participant& p : participants) detail::unpin(p.cpu);
        sharedCpu = -1;
        return;
    }
    if (sharedCpu < 0) sharedCpu = detail::currentCpu();
    for (Participant& p : participants) detail::pin(p.cpu, sharedCpu);
}

Participant& VirtualClock::Impl::registerCurrent(SchedulerLock& lock) {
    if (Participant* p = current()) return *p;
    Participant& p = add(lock, true);
    if (running != &p) {
        waitForTurn(lock, p);
        lock.lock();
    }
    return p;
}

void VirtualClock::Impl::waitForTurn(SchedulerLock& lock, Participant& p) {
    lock.unlock();
    p.baton.wait();
}

void VirtualClock::Impl::grant(SchedulerLock& lock, Participant& p) {
    p.state = Participant::State::Running;
    p.waitingFor = nullptr;
    p.joining = 0;
    running = &p;
    // The calling thread's own participant keeps running without a wake-up.
    if (&p != current()) detail::passAtUnlock(lock, p.baton);
}

void VirtualClock::Impl::goIdle(SchedulerLock& lock, Participant& p) {
    if (running != &p) detail::fault("virtual clock: a participant went idle without holding the turn");
    running = nullptr;
    dispatch(lock);
    if (running != &p) waitForTurn(lock, p);
}

void VirtualClock::Impl::makeRunnable(SchedulerLock& lock, Participant& p) {
    p.state = Participant::State::Runnable;
    runnable.push(p);
    // Normally the participant that made `p` runnable keeps the turn. When nobody holds
    // it (an outside thread released a mutex, or this is the first participant), `p` runs.
    dispatch(lock);
}

void VirtualClock::Impl::wakeJoiner(SchedulerLock& lock, Participant& p) {
    if (p.state == Participant::State::Sleeping)
        removeSleeper(p);
    else if (p.state != Participant::State::Joining)
        return;
    makeRunnable(lock, p);
}

void VirtualClock::Impl::unregister(SchedulerLock& lock, Participant& p) {
    if (p.state == Participant::State::Runnable) runnable.remove(p);
    if (p.state == Participant::State::Sleeping) removeSleeper(p);
    if (running == &p) running = nullptr;
    if (ThreadSlot* slot = detail::findThreadSlot(); slot != nullptr && slot->clock.participant == &p) slot->clock = {};
    detail::unpin(p.cpu);
    participants.remove_if([&p](const Participant& q) { return &q == &p; });
    shareCpu();
    dispatch(lock);
}

void VirtualClock::Impl::sleep(SchedulerLock& lock, std::int64_t ns) {
    Participant& p = registerCurrent(lock);
    const std::int64_t now = nowNs.load(std::memory_order_relaxed);
    ns = std::max<std::int64_t>(ns, 0);
    p.deadline = ns > std::numeric_limits<std::int64_t>::max() - now ? std::numeric_limits<std::int64_t>::max()
                                                                     : now + ns;
    p.state = Participant::State::Sleeping;
    // Behind every sleeper due earlier, and behind those due at the same time that
    // registered earlier: the fixed wake order.
    Participant** at = &sleepers;
    while (*at != nullptr &&
           ((*at)->deadline < p.deadline || ((*at)->deadline == p.deadline && (*at)->order < p.order)))
        at = &(*at)->next;
    p.next = *at;
    *at = &p;
    goIdle(lock, p);
}

void VirtualClock::Impl::removeSleeper(const Participant& p) {
    for (Participant** at = &sleepers; *at != nullptr; at = &(*at)->next) {
        if (*at != &p) continue;
        *at = p.next;
        return;
    }
}

void VirtualClock::Impl::dispatch(SchedulerLock& lock) {
    if (running != nullptr) return;
    if (Participant* p = runnable.pop()) {
        grant(lock, *p);
        return;
    }
    if (Participant* p = sleepers) {
        sleepers = p->next;
        p->next = nullptr;
        nowNs.store(std::max(nowNs.load(std::memory_order_relaxed), p->deadline));
        grant(lock, *p);
        return;
    }
    if (participants.empty()) return;
    // A participant waiting for a mutex that an outside thread holds resumes when that
    // thread unlocks, one joining a thread that left the clock when that thread ends;
    // only when nothing outside can move the run on is this a deadlock.
    auto isParticipant = [this](std::uint64_t order) {
        return std::any_of(participants.begin(), participants.end(),
                           [order](const Participant& q) { return q.order == order; });
    };
    for (const Participant& p : participants) {
        if (p.state == Participant::State::Locking && p.waitingFor != nullptr &&
            (p.waitingFor->word.load() & detail::MutexState::kOutside) != 0)
            return;
        if (p.state == Participant::State::Joining && !isParticipant(p.joining)) return;
    }
    deadlock();
}

void VirtualClock::Impl::deadlock() const {
    std::fprintf(stderr,
                 "solvane platform: virtual clock deadlock at %.3f s: every participant is idle and none "
                 "is asleep\n",
                 static_cast<double>(nowNs.load()) / 1e9);
    for (const Participant& p : participants)
        std::fprintf(stderr, "  participant #%llu %s\n", static_cast<unsigned long long>(p.order),
                     stateName(p.state));
    std::fflush(stderr);
    std::abort();
}

VirtualClock::Impl* detail::installedClock(const SchedulerLock&) { return g_installedImpl; }
VirtualClock::Impl* detail::liveClock(const SchedulerLock&, std::uint64_t id) { return findLive(id); }

// ---- VirtualClock ------------------------------------------------------------------

VirtualClock::VirtualClock(double startWallSeconds) {
    SchedulerLock lock;
    // The header keeps a plain pointer; ownership is taken back in the destructor.
    impl_ = std::make_unique<Impl>(g_nextClockId++, startWallSeconds).release();
    liveClocks().push_back({this, impl_});
}

VirtualClock::~VirtualClock() {
    std::unique_ptr<Impl> impl(impl_);
    SchedulerLock lock;
    Participant* self = impl->current();
    const std::size_t others = impl->participants.size() - (self != nullptr ? 1 : 0);
    if (others != 0) {
        std::fprintf(stderr,
                     "solvane platform: the virtual clock is being destroyed while %zu other participant(s) "
                     "are still registered; join or unregister them first\n",
                     others);
        std::fflush(stderr);
        std::abort();
    }
    if (self != nullptr) impl->unregister(lock, *self);
    std::erase_if(liveClocks(), [this](const LiveClock& c) { return c.clock == this; });
    if (g_installedImpl == impl.get()) {
        g_installedImpl = nullptr;
        g_installedId.store(0);
    }
}

double VirtualClock::wallSeconds() { return impl_->startWall + static_cast<double>(elapsedNs()) / 1e9; }

std::uint32_t VirtualClock::tickMs() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsedNs() / 1'000'000));
}

std::int64_t VirtualClock::perfCounter() { return elapsedNs(); }

std::int64_t VirtualClock::perfFrequency() { return 1'000'000'000; }

LocalTime VirtualClock::localTime() {
    const std::int64_t elapsed = elapsedNs();
    std::int64_t ns = impl_->startWallFracNs + elapsed % 1'000'000'000;
    std::int64_t second = impl_->startWallSecond + elapsed / 1'000'000'000;
    if (ns >= 1'000'000'000) {
        ns -= 1'000'000'000;
        ++second;
    }
    // The proleptic Gregorian calendar of <chrono>, the same on every system and for
    // times before 1970 too (the C libraries differ there).
    using namespace std::chrono;
    const sys_seconds at{seconds{second}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    LocalTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(time.hours().count());
    t.minute = static_cast<int>(time.minutes().count());
    t.second = static_cast<int>(time.seconds().count());
    t.millisecond = static_cast<int>(ns / 1'000'000);
    t.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    return t;
}

void VirtualClock::sleepMs(std::uint32_t ms) { sleepNs(static_cast<std::int64_t>(ms) * 1'000'000); }

void VirtualClock::sleepNs(std::int64_t ns) {
    SchedulerLock lock;
    impl_->sleep(lock, ns);
}

std::int64_t VirtualClock::elapsedNs() { return impl_->nowNs.load(); }

void VirtualClock::registerCurrentThread() {
    SchedulerLock lock;
    impl_->registerCurrent(lock);
}

void VirtualClock::unregisterCurrentThread() {
    SchedulerLock lock;
    if (Participant* p = impl_->current()) impl_->unregister(lock, *p);
}

// A seat is the participant made for the thread (it stays in the clock's list until it
// unregisters), handed out under a type of its own and only ever turned back into it.

VirtualClock::Seat* VirtualClock::reserveSeat() {
    SchedulerLock lock;
    Participant& p = impl_->add(lock);
    if (Participant* starter = impl_->current()) detail::inheritOwnCpus(p.cpu, starter->cpu);
    return reinterpret_cast<Seat*>(&p);
}

void VirtualClock::takeSeat(Seat* seat) {
    Participant& p = *reinterpret_cast<Participant*>(seat);
    SchedulerLock lock;
    impl_->bindCurrentThread(p);
    impl_->waitForTurn(lock, p);
}

void VirtualClock::dropSeat(Seat* seat) {
    SchedulerLock lock;
    impl_->unregister(lock, *reinterpret_cast<Participant*>(seat));
}

// ---- the process clock -------------------------------------------------------------

namespace {
std::unique_ptr<VirtualClock>& ownedVirtualClock() {
    static std::unique_ptr<VirtualClock> clock;
    return clock;
}
}  // namespace

Clock& clock() {
    if (VirtualClock* v = g_installed.load(std::memory_order_acquire)) return *v;
    return detail::realClock();
}

VirtualClock& useVirtualClock(double startWallSeconds) {
    useRealClock();
    auto fresh = std::make_unique<VirtualClock>(startWallSeconds);
    fresh->registerCurrentThread();
    {
        SchedulerLock lock;
        for (const LiveClock& c : liveClocks())
            if (c.clock == fresh.get()) g_installedImpl = c.impl;
        g_installedId.store(g_installedImpl->id);
    }
    g_installed.store(fresh.get(), std::memory_order_release);
    ownedVirtualClock() = std::move(fresh);
    return *ownedVirtualClock();
}

void useRealClock() {
    if (g_installed.load() == nullptr) return;
    {
        SchedulerLock lock;
        g_installedImpl = nullptr;
        g_installedId.store(0);
    }
    g_installed.store(nullptr, std::memory_order_release);
    ownedVirtualClock().reset();
}

VirtualClock* virtualClock() { return g_installed.load(std::memory_order_acquire); }

}  // namespace plat
