// The injected failures of the shared blocks: one pending count per step.
#include "platform/shared_block.h"
#include "platform/shared_block_faults.h"

#include <algorithm>
#include <atomic>

namespace plat {

namespace {

// Tests set a step's count through the testing functions, and takeSharedBlockFailure uses it up,
// one per call.
std::atomic<int> g_pending[3];

// The enumerator is the index (Map is 2), so another step needs a larger array.
std::atomic<int>& pending(detail::SharedBlockStep step) { return g_pending[static_cast<int>(step)]; }

}  // namespace

bool detail::takeSharedBlockFailure(SharedBlockStep step) noexcept {
    std::atomic<int>& count = pending(step);
    int now = count.load();
    // A failed exchange reloads now: of two threads racing for a count of 1, one gets true, the
    // other sees 0.
    while (now > 0)
        if (count.compare_exchange_weak(now, now - 1)) return true;
    return false;
}

namespace testing {

// Replaces what is still pending; a negative count becomes 0.
void failSharedBlockCreates(int count) { pending(detail::SharedBlockStep::Create).store(std::max(0, count)); }
void failSharedBlockOpens(int count) { pending(detail::SharedBlockStep::Open).store(std::max(0, count)); }
void failSharedBlockMaps(int count) { pending(detail::SharedBlockStep::Map).store(std::max(0, count)); }

}  // namespace testing

}  // namespace plat
