// The baton on Windows: the owner sleeps on one process-wide condition variable (a slim
// reader/writer lock and CONDITION_VARIABLE of kernel32, so no DLL beyond the system's),
// a pass changes the word and wakes the sleepers, each of which checks its own word. Only
// one participant of a virtual clock waits at a time in practice, so waking all is cheap.
#include "platform/baton.h"

#include <windows.h>

namespace plat::detail {

namespace {
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_passed = CONDITION_VARIABLE_INIT;
}  // namespace

void Baton::wait() noexcept {
    std::uint32_t state = word_.load(std::memory_order_acquire);
    for (;;) {
        if (state == kPassed) {
            // No second pass comes before this wait returns, so the plain store loses none.
            word_.store(kEmpty, std::memory_order_relaxed);
            return;
        }
        if (state == kEmpty &&
            !word_.compare_exchange_strong(state, kBlocked, std::memory_order_acquire))
            continue;  // passed just now
        AcquireSRWLockExclusive(&g_lock);
        // A pass changes the word before it takes the lock to wake, so none is missed.
        while (word_.load(std::memory_order_acquire) == kBlocked)
            SleepConditionVariableSRW(&g_passed, &g_lock, INFINITE, 0);
        ReleaseSRWLockExclusive(&g_lock);
        state = word_.load(std::memory_order_acquire);
    }
}

void Baton::pass() noexcept {
    if (word_.exchange(kPassed, std::memory_order_release) == kBlocked) {
        AcquireSRWLockExclusive(&g_lock);
        ReleaseSRWLockExclusive(&g_lock);
        WakeAllConditionVariable(&g_passed);
    }
}

}  // namespace plat::detail
