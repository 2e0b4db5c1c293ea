// The baton's state, the same on every system: the owner marks the word blocked and sleeps
// in the system until a pass changes it (baton_internal.h: posix/baton_wait.cpp over the
// Linux futex, win32/baton_wait.cpp over a condition variable). Only the state change is
// ordered by the atomic word itself, so ThreadSanitizer sees each pass happen before the
// wait it ends.
#include "platform/baton.h"

#include "platform/baton_internal.h"

namespace plat::detail {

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
        sleepWhile(word_, kBlocked);
        state = word_.load(std::memory_order_acquire);
    }
}

void Baton::pass() noexcept {
    if (word_.exchange(kPassed, std::memory_order_release) == kBlocked) wakeSleeper(word_);
}

}  // namespace plat::detail
