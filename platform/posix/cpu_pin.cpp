// CPU pinning of the virtual clock's participants over the Linux affinity calls.
#include "platform/cpu_pin.h"

#include <unistd.h>

namespace plat::detail {

// Holds a thread on one CPU and later gives it back its earlier affinity, with the CpuPin record
// carrying the saved mask from pin to unpin.
ThreadKey currentThreadId() { return gettid(); }

int currentCpu() { return sched_getcpu(); }

void pin(CpuPin& p, int cpu) {
    if (p.pinned || p.thread == 0 || cpu < 0 || cpu >= CPU_SETSIZE) return;
    if (!p.ownKnown) p.ownKnown = sched_getaffinity(p.thread, sizeof p.own, &p.own) == 0;
    // A CPU outside the thread's own mask is refused, leaving the affinity as it was.
    if (!p.ownKnown || !CPU_ISSET(cpu, &p.own)) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    p.pinned = sched_setaffinity(p.thread, sizeof one, &one) == 0;
}

void unpin(CpuPin& p) {
    if (!p.pinned) return;
    sched_setaffinity(p.thread, sizeof p.own, &p.own);
    p.pinned = false;
}

}  // namespace plat::detail
