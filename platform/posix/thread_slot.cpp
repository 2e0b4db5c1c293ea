// The thread slot on POSIX systems: a thread_local whose destructor, which the C library
// runs in the ending thread before a join of it returns, takes the thread off its clock
// (its string goes with it).
#include "platform/thread_slot.h"

namespace plat::detail {

namespace {

struct OwnSlot {
    ThreadSlot slot;
    ~OwnSlot() {
        if (slot.clock.participant != nullptr) threadEnds(slot);
    }
};
thread_local OwnSlot t_own;

}  // namespace

ThreadSlot* findThreadSlot() noexcept { return &t_own.slot; }

ThreadSlot& threadSlot() { return t_own.slot; }

}  // namespace plat::detail
