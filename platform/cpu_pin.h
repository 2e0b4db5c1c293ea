// Keeps a thread on one CPU while it takes part in a virtual clock, and gives it its own
// CPUs back when it leaves. Participants of a virtual clock run one at a time, so sharing
// a CPU costs them nothing, and a turn handed over on one CPU is a plain switch of
// threads there instead of the wake-up of another CPU, many times dearer (a sleeping CPU,
// worse under a hypervisor). Reads and writes the CPU affinity of the thread named.
// Every failure leaves the thread as it was: this is only about speed.
#pragma once

#include <sched.h>
#include <sys/types.h>

namespace plat::detail {

struct CpuPin {
    pid_t thread = 0;      // the kernel's id of the thread, 0 until it is known
    bool pinned = false;
    bool ownKnown = false;  // `own` is set (else it is read when the thread is pinned)
    cpu_set_t own{};        // the thread's own CPUs, given back when it is unpinned
};

pid_t currentThreadId();
// The CPU the calling thread runs on, or -1.
int currentCpu();
// Keeps `p`'s thread on `cpu` if that is one of its own CPUs; no-op when pinned already.
void pin(CpuPin& p, int cpu);
// Gives `p`'s thread its own CPUs back.
void unpin(CpuPin& p);
// A thread started by a pinned thread inherits the one CPU; its own CPUs are its starter's.
void inheritOwnCpus(CpuPin& started, const CpuPin& starter);

}  // namespace plat::detail
