// The baton over the Linux futex: the owner sleeps in the kernel on the baton's word, a
// pass changes the word and wakes it. (A Windows backend has the same pair in
// WaitOnAddress and WakeByAddressSingle.) Only the state change is ordered by the atomic
// word itself, so ThreadSanitizer sees each pass happen before the wait it ends.
#include "platform/baton.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat::detail {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex word is a plain 32-bit word");

std::uint32_t* futexWord(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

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
        // Returns at once if the word is no longer kBlocked; a signal interrupts it too.
        syscall(SYS_futex, futexWord(word_), FUTEX_WAIT_PRIVATE, kBlocked, nullptr, nullptr, 0);
        state = word_.load(std::memory_order_acquire);
    }
}

void Baton::pass() noexcept {
    if (word_.exchange(kPassed, std::memory_order_release) == kBlocked)
        syscall(SYS_futex, futexWord(word_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace plat::detail
