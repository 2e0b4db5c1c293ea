// Private to the platform library: the calling thread's own state in the platform (its
// place on the virtual clock, its last library failure), kept by the system's backend
// (posix/thread_slot.cpp, win32/thread_slot.cpp). The backend frees it in the ending
// thread, and first takes a thread that ends while it takes part off its clock, before a
// join of the thread can return. Reads and writes the calling thread's own storage only.
#pragma once

#include <cstdint>
#include <string>

namespace plat::detail {

struct Participant;

// Where the thread takes part in a virtual clock.
struct ClockPlace {
    std::uint64_t clockId = 0;           // the virtual clock, 0 for none
    Participant* participant = nullptr;  // its participant there
};

struct ThreadSlot {
    ClockPlace clock;
    std::string libraryError;  // the reason of the thread's last failed load or lookup
};

// The calling thread's slot, or nullptr while it has none. Looking never makes one, and
// leaves the system's last error as it was.
ThreadSlot* findThreadSlot() noexcept;
// The calling thread's slot, made on first use.
ThreadSlot& threadSlot();

// Defined by the clock (clock.cpp): the calling thread ends with a participant in `slot`;
// takes it off its clock (when the clock still lives) and clears the place. The backend
// calls it in the ending thread, before the thread counts as ended for a join.
void threadEnds(ThreadSlot& slot) noexcept;

}  // namespace plat::detail
