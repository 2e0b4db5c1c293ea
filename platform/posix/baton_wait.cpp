// The baton's sleep over the Linux futex: the owner sleeps in the kernel on the word, a
// pass changes the word and wakes it.
#include "platform/baton_internal.h"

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

void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t value) noexcept {
    // Returns at once if the word no longer holds the value; a signal interrupts it too.
    syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeSleeper(std::atomic<std::uint32_t>& word) noexcept {
    syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace plat::detail
