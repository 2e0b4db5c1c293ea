// CPU pinning of the virtual clock's participants over the Windows affinity calls
// (SetThreadAffinityMask on a handle opened from the thread's id).
#include "platform/cpu_pin.h"

#include <windows.h>

namespace plat::detail {

namespace {

// Sets the thread's mask; returns the one it had, 0 on failure.
CpuSet setMask(ThreadKey thread, CpuSet mask) {
    HANDLE h = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, thread);
    if (!h) return 0;
    const CpuSet previous = SetThreadAffinityMask(h, mask);
    CloseHandle(h);
    return previous;
}

}  // namespace

ThreadKey currentThreadId() { return GetCurrentThreadId(); }

int currentCpu() { return static_cast<int>(GetCurrentProcessorNumber()); }

void pin(CpuPin& p, int cpu) {
    constexpr int bits = static_cast<int>(sizeof(CpuSet) * 8);
    if (p.pinned || p.thread == 0 || cpu < 0 || cpu >= bits) return;
    const CpuSet one = CpuSet{1} << cpu;
    if (p.ownKnown && (p.own & one) == 0) return;
    const CpuSet previous = setMask(p.thread, one);
    if (previous == 0) return;
    if (!p.ownKnown) {
        p.own = previous;
        p.ownKnown = true;
        if ((previous & one) == 0) {  // not one of its CPUs after all
            setMask(p.thread, previous);
            return;
        }
    }
    p.pinned = true;
}

void unpin(CpuPin& p) {
    if (!p.pinned) return;
    setMask(p.thread, p.own);
    p.pinned = false;
}

}  // namespace plat::detail
