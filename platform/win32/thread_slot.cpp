// The thread slot on Windows: a block of the thread's own behind a system TLS index, and
// a TLS callback of this image that takes a thread that ends off its clock and frees its
// block. The loader runs the callback in the ending thread, before the thread's handle is
// signalled, so before any join of it returns. A thread_local with a destructor does not
// do here: this compiler emulates thread_local storage, and the emulation's cleanup and
// the list of thread_local destructors are two separate per-thread destructors of the
// threads library, so the storage can be freed before the destructor runs on it. The
// callback sits at the front of the image's callbacks, ahead of the runtime's own cleanup
// of the thread.
//
// A module is unloaded and loaded again while the process lives (the simulator reloads its
// panel on an aircraft change) and a process has only so many indexes: at the image's
// unload by FreeLibrary the callback frees every slot still held, by any thread, and gives
// the index back. At the process's end it leaves them: the other threads are gone without
// their detach and the process's memory goes with it.
#include "platform/thread_slot.h"

#include "platform/clock_internal.h"

#include <windows.h>

#include <atomic>

namespace plat::detail {

namespace {

constexpr DWORD kNoIndex = TLS_OUT_OF_INDEXES;
std::atomic<DWORD> g_index{kNoIndex};

// Every slot made and not yet freed, whichever thread holds it: a list of their own, for
// the unload to free those of threads that live on.
struct HeldSlot : ThreadSlot {
    HeldSlot* previous = nullptr;
    HeldSlot* next = nullptr;
};
SRWLOCK g_heldLock = SRWLOCK_INIT;
HeldSlot* g_held = nullptr;

HeldSlot* makeSlot() {
    auto* slot = new HeldSlot;
    AcquireSRWLockExclusive(&g_heldLock);
    slot->next = g_held;
    if (g_held != nullptr) g_held->previous = slot;
    g_held = slot;
    ReleaseSRWLockExclusive(&g_heldLock);
    return slot;
}

void freeSlot(HeldSlot* slot) noexcept {
    AcquireSRWLockExclusive(&g_heldLock);
    if (slot->previous != nullptr) slot->previous->next = slot->next;
    else g_held = slot->next;
    if (slot->next != nullptr) slot->next->previous = slot->previous;
    ReleaseSRWLockExclusive(&g_heldLock);
    delete slot;
}

// The index of the slots, made on first use when `make`; kNoIndex if there is none.
DWORD slotIndex(bool make) {
    DWORD index = g_index.load(std::memory_order_acquire);
    if (index != kNoIndex || !make) return index;
    const DWORD made = TlsAlloc();
    if (made == kNoIndex) return kNoIndex;
    if (g_index.compare_exchange_strong(index, made, std::memory_order_acq_rel)) return made;
    TlsFree(made);  // another thread made it first
    return index;
}

ThreadSlot* slotAt(DWORD index) noexcept {
    // TlsGetValue clears the last error; callers between a failed system call and its
    // GetLastError must not see that.
    const DWORD lastError = GetLastError();
    void* slot = TlsGetValue(index);
    SetLastError(lastError);
    return static_cast<ThreadSlot*>(slot);
}

// The image leaves the process by FreeLibrary: no thread runs its code any more, so no
// slot is in use. TlsFree clears the index's value in every thread.
void unloaded() noexcept {
    const DWORD index = g_index.exchange(kNoIndex, std::memory_order_acq_rel);
    AcquireSRWLockExclusive(&g_heldLock);
    HeldSlot* slot = g_held;
    g_held = nullptr;
    ReleaseSRWLockExclusive(&g_heldLock);
    while (slot != nullptr) {
        HeldSlot* next = slot->next;
        delete slot;
        slot = next;
    }
    if (index != kNoIndex) TlsFree(index);
}

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID reserved) {
    // reserved is null when FreeLibrary unloads the image, set at the process's end.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) unloaded();
    if (reason != DLL_THREAD_DETACH) return;
    const DWORD index = slotIndex(false);
    if (index == kNoIndex) return;
    auto* slot = static_cast<HeldSlot*>(slotAt(index));
    if (slot == nullptr) return;
    if (slot->clock.participant != nullptr) threadEnds(*slot);
    TlsSetValue(index, nullptr);
    freeSlot(slot);
}

// The image's TLS callbacks are the pointers in the .CRT$XL* sections, in the order of
// their names; the runtime's own start at .CRT$XLC.
[[gnu::used, gnu::section(".CRT$XLB")]] const PIMAGE_TLS_CALLBACK kThreadSlotCallback = onThreadEvent;

}  // namespace

ThreadSlot* findThreadSlot() noexcept {
    const DWORD index = slotIndex(false);
    return index == kNoIndex ? nullptr : slotAt(index);
}

ThreadSlot& threadSlot() {
    const DWORD index = slotIndex(true);
    if (index == kNoIndex) fault("virtual clock: the system has no thread-local storage index left");
    if (ThreadSlot* slot = slotAt(index)) return *slot;
    HeldSlot* slot = makeSlot();
    if (!TlsSetValue(index, static_cast<ThreadSlot*>(slot))) {
        freeSlot(slot);
        fault("virtual clock: the calling thread's slot cannot be stored");
    }
    return *slot;
}

}  // namespace plat::detail
