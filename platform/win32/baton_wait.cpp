// The baton's sleep on Windows: the owner sleeps on one process-wide condition variable (a
// slim reader/writer lock and CONDITION_VARIABLE of kernel32, so no DLL beyond the
// system's); a pass wakes the sleepers, each of which checks its own word. Only one
// participant of a virtual clock sleeps at a time in practice, so waking all is cheap.
#include "platform/baton_internal.h"

#include <windows.h>

namespace plat::detail {

namespace {
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;
}  // namespace

void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t value) noexcept {
    AcquireSRWLockExclusive(&g_lock);
    // A pass changes the word before it takes the lock to wake, so none is missed.
    while (word.load(std::memory_order_acquire) == value) SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
    ReleaseSRWLockExclusive(&g_lock);
}

void wakeSleeper(std::atomic<std::uint32_t>&) noexcept {
    AcquireSRWLockExclusive(&g_lock);
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
}

}  // namespace plat::detail
