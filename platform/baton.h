// A wake-up for one waiting thread, the way the virtual clock hands a participant the
// turn: the owner waits until another thread passes it the baton. Passing costs a system
// call only when the owner is already blocked, and the owner wakes only when passed to:
// no polling, no spurious returns. Reads and writes nothing outside itself.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat::detail {

class Baton {
public:
    // Blocks until the baton has been passed since the last wait returned, and takes it.
    // Only the owning thread waits.
    void wait() noexcept;
    // Hands the baton to the owner, waking it if it blocks. At most one pass per wait.
    void pass() noexcept;

private:
    static constexpr std::uint32_t kEmpty = 0, kPassed = 1, kBlocked = 2;
    std::atomic<std::uint32_t> word_{kEmpty};
};

}  // namespace plat::detail
