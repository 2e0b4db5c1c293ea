// A thread's end on Linux: nothing holds an ending thread back, and no thread ends without
// its body returning while the process still runs its destructors.
#include "platform/thread_end.h"

namespace plat::detail {

bool endedThreadJoinable(std::thread&, std::uint32_t) noexcept { return true; }

bool threadEndedBySystem(std::thread&) noexcept { return false; }

}  // namespace plat::detail
