// Private to the platform library: the calling thread's place on the virtual clock, kept
// by the system's backend (posix/thread_slot.cpp, win32/thread_slot.cpp), which also sees
// to it that a thread that ends while it takes part leaves its clock before a join of the
// thread can return. Reads and writes the calling thread's own storage only.
#pragma once

#include <cstdint>

namespace plat::detail {

struct Participant;

struct ThreadSlot {
    std::uint64_t clockId = 0;           // the virtual clock the thread takes part in, 0 for none
    Participant* participant = nullptr;  // its participant there
};

// The calling thread's slot, or nullptr while it has none. Looking never makes one, and
// leaves the system's last error as it was.
ThreadSlot* findThreadSlot() noexcept;
// The calling thread's slot, made on first use.
ThreadSlot& threadSlot();

// Defined by the clock (clock.cpp): the calling thread ends with a participant in `slot`;
// takes it off its clock (when the clock still lives) and clears the slot. The backend
// calls it in the ending thread, before the thread counts as ended for a join.
void threadEnds(ThreadSlot& slot) noexcept;

}  // namespace plat::detail
