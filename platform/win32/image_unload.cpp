// What an image of ours gives back when FreeLibrary unloads it while the process lives on
// (the simulator reloads its panel on an aircraft change, loading and freeing every module
// again): each image carries its own static copy of the C and C++ runtime and the threads
// library, and what they take for the process at the image's load would otherwise stay
// behind at every unload.
//
// - Thread-local storage indexes, of which a process has 1088. The threads library takes
//   one in every image at its start (the unwinder's frame registration goes through its
//   once-only call, which sets up the calling thread's record behind an index of its own)
//   and never gives it back. Every TlsAlloc and TlsFree of the image, the runtime's as
//   well as ours, goes through the two entries below: the image's import of each is
//   defined here, ahead of the system library's, so the image keeps a list of the indexes
//   it holds and frees those still held last of all.
// - The calling thread's records in the runtime (the threads library's record of the
//   thread with its two handles, the emulated thread-local storage and the C++ runtime's
//   exception state): the image's own TLS callbacks free them, run as if the thread ended.
// - The C++ runtime's reserve for exceptions thrown when memory runs out, freed by
//   __gnu_cxx::__freeres, the runtime's entry for leak checkers.
//
// All of it runs last of the unload, after the runtime's own cleanup and the static
// destructors, which still use the threads library: the first function the image
// registers with atexit, from a C initialiser ahead of every constructor. At the process's
// end nothing is done: the process's memory and indexes go with it.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: this image's first byte

namespace __gnu_cxx {
void __freeres() noexcept;  // libstdc++: frees what the runtime keeps for the process
}

namespace {

// The indexes the image holds, in no order; kNone where none is.
constexpr DWORD kNone = TLS_OUT_OF_INDEXES;
constexpr int kMostIndexes = 16;
SRWLOCK g_lock = SRWLOCK_INIT;
DWORD g_indexes[kMostIndexes] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                 kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
bool g_freedByFreeLibrary = false;  // set by the TLS callback at the image's unload

template <typename F>
F systemEntry(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

DWORD WINAPI takeIndex() {
    const DWORD index = systemEntry<DWORD(WINAPI*)()>("TlsAlloc")();
    if (index == kNone) return index;
    AcquireSRWLockExclusive(&g_lock);
    for (DWORD& held : g_indexes) {
        if (held != kNone) continue;
        held = index;
        break;
    }
    // An index beyond the list stays the image's for the process.
    ReleaseSRWLockExclusive(&g_lock);
    return index;
}

BOOL WINAPI giveIndexBack(DWORD index) {
    AcquireSRWLockExclusive(&g_lock);
    for (DWORD& held : g_indexes) {
        if (held == index) held = kNone;
    }
    ReleaseSRWLockExclusive(&g_lock);
    return systemEntry<BOOL(WINAPI*)(DWORD)>("TlsFree")(index);
}

// The image's TLS callbacks, in the order the loader calls them.
PIMAGE_TLS_CALLBACK* tlsCallbacks() {
    const auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(__ImageBase.e_lfanew));
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (entry.VirtualAddress == 0) return nullptr;
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
    return reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
}

void lastOfTheUnload() {
    if (!g_freedByFreeLibrary) return;
    if (PIMAGE_TLS_CALLBACK* callback = tlsCallbacks()) {
        for (; *callback != nullptr; ++callback) (*callback)(&__ImageBase, DLL_THREAD_DETACH, nullptr);
    }
    for (DWORD& held : g_indexes) {
        if (held == kNone) continue;
        systemEntry<BOOL(WINAPI*)(DWORD)>("TlsFree")(held);
        held = kNone;
    }
    __gnu_cxx::__freeres();
}

int registerLastOfTheUnload() { return std::atexit(lastOfTheUnload); }

void NTAPI onImageEvent(PVOID, DWORD reason, PVOID reserved) {
    // reserved is null when FreeLibrary unloads the image, set at the process's end.
    if (reason == DLL_PROCESS_DETACH) g_freedByFreeLibrary = reserved == nullptr;
}

// The C initialisers are the pointers in the .CRT$XI* sections, run in the order of their
// names after the runtime's own (.CRT$XIA*, which readies atexit) and before any C++
// constructor; the TLS callbacks as in thread_slot.cpp.
[[gnu::used, gnu::section(".CRT$XIB")]] int (*const kRegisterLast)() = registerLastOfTheUnload;
[[gnu::used, gnu::section(".CRT$XLB")]] const PIMAGE_TLS_CALLBACK kImageCallback = onImageEvent;

}  // namespace

// The image's imports of TlsAlloc and TlsFree: every call of either in the image, through
// the system's import convention, lands in the entries above.
#ifdef _WIN64
extern "C" void* const solvaneTlsAlloc __asm__("__imp_TlsAlloc") = reinterpret_cast<void*>(takeIndex);
extern "C" void* const solvaneTlsFree __asm__("__imp_TlsFree") = reinterpret_cast<void*>(giveIndexBack);
#else
extern "C" void* const solvaneTlsAlloc __asm__("__imp__TlsAlloc@0") = reinterpret_cast<void*>(takeIndex);
extern "C" void* const solvaneTlsFree __asm__("__imp__TlsFree@4") = reinterpret_cast<void*>(giveIndexBack);
#endif
