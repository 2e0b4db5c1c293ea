// Keeps a thread on one CPU while it takes part in a virtual clock, and gives it its own
// CPUs back when it leaves. Participants of a virtual clock run one at a time, so sharing
// a CPU costs them nothing, and a turn handed over on one CPU is a plain switch of
// threads there instead of the wake-up of another CPU, many times dearer (a sleeping CPU,
// worse under a hypervisor). Reads and writes the CPU affinity of the thread named.
// Every failure leaves the thread as it was: this is only about speed.
#pragma once

#if defined(_WIN32)
#include <cstdint>
#else
#include <sched.h>
#include <sys/types.h>
#endif

namespace plat::detail {

#if defined(_WIN32)
using ThreadKey = std::uint32_t;  // the thread's id (GetCurrentThreadId)
using CpuSet = std::uintptr_t;    // an affinity mask, one bit per CPU
#else
using ThreadKey = pid_t;          // the kernel's id of the thread (gettid)
using CpuSet = cpu_set_t;
#endif

struct CpuPin {
    ThreadKey thread = 0;   // 0 until it is known
    bool pinned = false;
    bool ownKnown = false;  // `own` is set (else it is read when the thread is pinned)
    CpuSet own{};           // the thread's own CPUs, given back when it is unpinned
};

ThreadKey currentThreadId();
// The CPU the calling thread runs on, or -1.
int currentCpu();
// Keeps `p`'s thread on `cpu` if that is one of its own CPUs; no-op when pinned already.
void pin(CpuPin& p, int cpu);
// Gives `p`'s thread its own CPUs back.
void unpin(CpuPin& p);
// A thread started by a pinned thread inherits the one CPU; its own CPUs are its starter's.
void inheritOwnCpus(CpuPin& started, const CpuPin& starter);

}  // namespace plat::detail
