// What CPU pinning does alike on every system; the affinity calls are the backend's
// (posix/cpu_pin.cpp, win32/cpu_pin.cpp).
#include "platform/cpu_pin.h"

namespace plat::detail {

void inheritOwnCpus(CpuPin& started, const CpuPin& starter) {
    if (!starter.pinned) return;
    started.own = starter.own;
    started.ownKnown = true;
}

}  // namespace plat::detail
