// The module's system calls of time, waiting, thread start and sound, answered by panelhost
// (system_calls.h).
//
// Reads the module's PE headers and import descriptors; writes its import address table.
// On the virtual clock a module thread is a participant from its start (its place taken
// when it is started, as plat::startThread takes it), a sleep sleeps on the clock, and a
// wait for the system's objects (a mutex's event, a condition's semaphore, a thread) looks
// at them after sleeps on the clock: only another participant can signal one while the
// waiter is idle, so the waiter goes on within a step of the signal, at a time the run
// decides, not the machine.
#include "host/win32/system_calls.h"

#include <windows.h>
#include <mmsystem.h>
#include <process.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "host/win32/system_message.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/threads.h"
#include "platform/win32/surface_gdi.h"

namespace host::win32 {

namespace {

// ---- the clock ----------------------------------------------------------------------

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t FileTimeEpochOffset = 116444736000000000LL;

DWORD WINAPI tickCount() { return plat::clock().tickMs(); }

ULONGLONG WINAPI tickCount64() {
    if (plat::VirtualClock* v = plat::virtualClock()) return static_cast<ULONGLONG>(v->elapsedNs() / 1'000'000);
    return GetTickCount64();
}

BOOL WINAPI performanceCounter(LARGE_INTEGER* counter) {
    if (counter == nullptr) return FALSE;
    counter->QuadPart = plat::clock().perfCounter();
    return TRUE;
}

BOOL WINAPI performanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = plat::clock().perfFrequency();
    return TRUE;
}

void WINAPI localTime(SYSTEMTIME* out) {
    if (out == nullptr) return;
    const plat::LocalTime t = plat::clock().localTime();
    out->wYear = static_cast<WORD>(t.year);
    out->wMonth = static_cast<WORD>(t.month);
    out->wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
    out->wDay = static_cast<WORD>(t.day);
    out->wHour = static_cast<WORD>(t.hour);
    out->wMinute = static_cast<WORD>(t.minute);
    out->wSecond = static_cast<WORD>(t.second);
    out->wMilliseconds = static_cast<WORD>(t.millisecond);
}

void WINAPI systemTimeAsFileTime(FILETIME* out) {
    if (out == nullptr) return;
    if (plat::virtualClock() == nullptr) {
        GetSystemTimeAsFileTime(out);
        return;
    }
    const auto t = static_cast<std::int64_t>(std::llround(plat::clock().wallSeconds() * 1e7)) + FileTimeEpochOffset;
    out->dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(t) & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(t) >> 32);
}

// ---- threads ------------------------------------------------------------------------

// The ids of the module threads that take part in the virtual clock: from their start
// until their start routine has returned.
struct ClockThreads {
    std::mutex mutex;
    std::vector<DWORD> ids;
};

ClockThreads& clockThreads() {
    static ClockThreads threads;
    return threads;
}

void addClockThread(DWORD id) {
    ClockThreads& t = clockThreads();
    std::lock_guard lock(t.mutex);
    t.ids.push_back(id);
}

void removeClockThread(DWORD id) {
    ClockThreads& t = clockThreads();
    std::lock_guard lock(t.mutex);
    std::erase(t.ids, id);
}

bool isClockThread(DWORD id) {
    ClockThreads& t = clockThreads();
    std::lock_guard lock(t.mutex);
    return std::ranges::find(t.ids, id) != t.ids.end();
}

using ThreadStart = unsigned(__stdcall*)(void*);

struct StartOnClock {
    ThreadStart start;
    void* argument;
    plat::VirtualClock* clock;
    plat::VirtualClock::Seat* seat;
};

// The module thread's first steps: its place on the clock, where it waits for its turn;
// its start routine; its leaving the clock, so that its end (in real time) is waited for
// in real time.
unsigned __stdcall runOnClock(void* data) {
    const StartOnClock run = *static_cast<const StartOnClock*>(data);
    delete static_cast<StartOnClock*>(data);
    run.clock->takeSeat(run.seat);
    const unsigned code = run.start(run.argument);
    removeClockThread(GetCurrentThreadId());
    if (plat::VirtualClock* v = plat::virtualClock()) v->unregisterCurrentThread();
    return code;
}

std::uintptr_t __cdecl beginThread(void* security, unsigned stackSize, ThreadStart start, void* argument,
                                   unsigned flags, unsigned* threadId) {
    plat::VirtualClock* clock = plat::virtualClock();
    // A start a script makes fail (`fail thread`) fails here as the system's does.
    if (plat::testing::takeThreadStartFailure()) {
        errno = EAGAIN;
        return 0;
    }
    if (clock == nullptr || start == nullptr) return _beginthreadex(security, stackSize, start, argument, flags, threadId);
    auto* run = new (std::nothrow) StartOnClock{start, argument, clock, nullptr};
    if (run == nullptr) {
        errno = ENOMEM;
        return 0;
    }
    run->seat = clock->reserveSeat();
    unsigned id = 0;
    const std::uintptr_t handle = _beginthreadex(security, stackSize, runOnClock, run, flags, &id);
    if (handle == 0) {
        const int error = errno;
        clock->dropSeat(run->seat);
        delete run;
        errno = error;
        return 0;
    }
    // The thread waits for its turn, which the caller holds, before its start routine runs.
    addClockThread(id);
    if (threadId != nullptr) *threadId = id;
    return handle;
}

// ---- sleeps and waits -----------------------------------------------------------------

void WINAPI sleepOnClock(DWORD ms) { plat::clock().sleepMs(ms); }

// The waiter's sleeps on the clock between two looks: from a microsecond, doubling, to a
// millisecond.
constexpr std::int64_t FirstStepNs = 1'000;
constexpr std::int64_t LastStepNs = 1'000'000;

// Whether a wait for these handles is waited on the virtual clock: one is installed, and
// none of the handles is a thread that takes no part in it (a module thread whose start
// routine has returned ends in real time, as does a thread not started by a module).
bool waitsOnClock(const HANDLE* handles, DWORD count) {
    if (plat::virtualClock() == nullptr) return false;
    const DWORD lastError = GetLastError();
    bool onClock = true;
    for (DWORD i = 0; i < count && onClock; ++i) {
        const DWORD thread = GetThreadId(handles[i]);
        if (thread != 0 && !isClockThread(thread)) onClock = false;
    }
    SetLastError(lastError);
    return onClock;
}

// Looks (a wait of no time) until it finds something other than a timeout, sleeping on
// the clock in between, at most `ms` of the clock (INFINITE: without a limit). A thread
// waited for that leaves the clock meanwhile (its start routine returned) is waited for in
// real time from then on: it only has its end to reach, and the clock must not run on
// while it does.
template <class Wait>
DWORD waitOnClock(plat::VirtualClock& clock, const HANDLE* handles, DWORD count, DWORD ms, Wait wait) {
    const std::int64_t deadline = clock.elapsedNs() + static_cast<std::int64_t>(ms) * 1'000'000;
    std::int64_t step = FirstStepNs;
    for (;;) {
        const DWORD result = wait(0);
        if (result != WAIT_TIMEOUT) return result;
        std::int64_t sleepNs = step;
        const std::int64_t left = deadline - clock.elapsedNs();
        if (ms != INFINITE) {
            if (left <= 0) return WAIT_TIMEOUT;
            sleepNs = std::min(sleepNs, left);
        }
        if (!waitsOnClock(handles, count))
            return wait(ms == INFINITE ? INFINITE : static_cast<DWORD>((left + 999'999) / 1'000'000));
        clock.sleepNs(sleepNs);
        step = std::min(step * 2, LastStepNs);
    }
}

DWORD WINAPI waitForSingleObject(HANDLE handle, DWORD ms) {
    plat::VirtualClock* clock = plat::virtualClock();
    if (ms == 0 || clock == nullptr || !waitsOnClock(&handle, 1)) return WaitForSingleObject(handle, ms);
    return waitOnClock(*clock, &handle, 1, ms, [handle](DWORD limit) { return WaitForSingleObject(handle, limit); });
}

DWORD WINAPI waitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms) {
    plat::VirtualClock* clock = plat::virtualClock();
    if (ms == 0 || clock == nullptr || handles == nullptr || !waitsOnClock(handles, count))
        return WaitForMultipleObjects(count, handles, all, ms);
    return waitOnClock(*clock, handles, count, ms,
                       [=](DWORD limit) { return WaitForMultipleObjects(count, handles, all, limit); });
}

// ---- sound ------------------------------------------------------------------------------

// The working folder in the system's ANSI code page, as the module's platform passes its
// paths to PlaySoundA; empty when a character has no exact form there.
std::string ansiWorkingFolder() {
    const std::wstring wide = plat::workingFolder().wstring();
    if (wide.empty() || wide.size() > 32767) return {};
    const int n = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), bytes, nullptr, &lossy) != bytes ||
        lossy)
        return {};
    return out;
}

// A file played asynchronously goes to the host's sound player (recorded in a script run,
// played through the host otherwise); a stop stops it. Sounds from memory, resources or
// aliases go to the system as they are.
BOOL WINAPI playSound(LPCSTR sound, HMODULE module, DWORD flags) {
    if (sound == nullptr) {
        plat::stopSounds();
        return TRUE;
    }
    if ((flags & SND_FILENAME) == 0 || (flags & SND_MEMORY) != 0) return PlaySoundA(sound, module, flags);
    return plat::playSound(soundPathInFolder(sound, ansiWorkingFolder())) ? TRUE : FALSE;
}

// ---- the import table -------------------------------------------------------------------

struct Redirect {
    const char* library;
    const char* function;
    std::uintptr_t to;
};

template <class Function>
std::uintptr_t address(Function* f) {
    return reinterpret_cast<std::uintptr_t>(f);
}

const Redirect Redirects[] = {
    {"kernel32.dll", "GetTickCount", address(&tickCount)},
    {"kernel32.dll", "GetTickCount64", address(&tickCount64)},
    {"kernel32.dll", "QueryPerformanceCounter", address(&performanceCounter)},
    {"kernel32.dll", "QueryPerformanceFrequency", address(&performanceFrequency)},
    {"kernel32.dll", "GetLocalTime", address(&localTime)},
    {"kernel32.dll", "GetSystemTimeAsFileTime", address(&systemTimeAsFileTime)},
    {"kernel32.dll", "Sleep", address(&sleepOnClock)},
    {"kernel32.dll", "WaitForSingleObject", address(&waitForSingleObject)},
    {"kernel32.dll", "WaitForMultipleObjects", address(&waitForMultipleObjects)},
    {"msvcrt.dll", "_beginthreadex", address(&beginThread)},
    {"winmm.dll", "PlaySoundA", address(&playSound)},
};

// The file name of the platform DLL this host runs on (the one holding the platform's
// clock), which a module of this build imports.
const std::string& hostPlatformLibrary() {
    static const std::string name = [] {
        HMODULE platform = nullptr;
        char path[MAX_PATH];
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCSTR>(&plat::useRealClock), &platform))
            return std::string();
        const DWORD n = GetModuleFileNameA(platform, path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return std::string();
        const std::string_view full(path, n);
        return std::string(full.substr(full.find_last_of("\\/") + 1));
    }();
    return name;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The loaded image, read only where it lies: every record is copied out after its bounds
// are checked, so a header that points outside the image reads nothing.
class Image {
public:
    Image(std::uintptr_t base, std::size_t size) : base_(base), size_(size) {}

    bool holds(std::uintptr_t rva, std::size_t bytes) const { return bytes <= size_ && rva <= size_ - bytes; }

    template <class Record>
    bool read(std::uintptr_t rva, Record& out) const {
        if (!holds(rva, sizeof(Record))) return false;
        std::memcpy(&out, reinterpret_cast<const void*>(base_ + rva), sizeof(Record));
        return true;
    }

    // A name that ends inside the image; empty when it runs past the end.
    std::string_view name(std::uintptr_t rva) const {
        if (rva >= size_) return {};
        const char* at = reinterpret_cast<const char*>(base_ + rva);
        const std::size_t length = strnlen(at, size_ - rva);
        return length == size_ - rva ? std::string_view() : std::string_view(at, length);
    }

    void* at(std::uintptr_t rva) const { return reinterpret_cast<void*>(base_ + rva); }

private:
    std::uintptr_t base_;
    std::size_t size_;
};

// Writes one import address table entry.
bool writeEntry(void* entry, std::uintptr_t value, std::string& error) {
    DWORD before = 0;
    if (!VirtualProtect(entry, sizeof(IMAGE_THUNK_DATA), PAGE_READWRITE, &before)) {
        error = "its import table cannot be written: " + systemMessage(GetLastError());
        return false;
    }
    IMAGE_THUNK_DATA thunk{};
    thunk.u1.Function = static_cast<decltype(thunk.u1.Function)>(value);
    std::memcpy(entry, &thunk, sizeof thunk);
    DWORD ignored = 0;
    VirtualProtect(entry, sizeof(IMAGE_THUNK_DATA), before, &ignored);
    return true;
}

// The entries of one imported library: the names in its lookup table, the addresses in its
// address table, side by side.
bool redirectLibrary(const Image& image, const IMAGE_IMPORT_DESCRIPTOR& library, std::string_view libraryName,
                     std::string& error) {
    // Without a lookup table the names are gone once the loader has bound the addresses.
    if (library.OriginalFirstThunk == 0) return true;
    for (std::uintptr_t i = 0;; ++i) {
        const std::uintptr_t offset = i * sizeof(IMAGE_THUNK_DATA);
        IMAGE_THUNK_DATA lookup{};
        if (!image.read(library.OriginalFirstThunk + offset, lookup) ||
            !image.holds(library.FirstThunk + offset, sizeof(IMAGE_THUNK_DATA))) {
            error = "its import table of " + std::string(libraryName) + " runs past the end of its image";
            return false;
        }
        if (lookup.u1.AddressOfData == 0) return true;
        if (IMAGE_SNAP_BY_ORDINAL(lookup.u1.Ordinal)) continue;
        // The hint, then the name.
        const std::string_view function = image.name(lookup.u1.AddressOfData + sizeof(WORD));
        if (function.empty()) {
            error = "an import name of " + std::string(libraryName) + " runs past the end of its image";
            return false;
        }
        for (const Redirect& r : Redirects)
            if (sameLetters(libraryName, r.library) && function == r.function &&
                !writeEntry(image.at(library.FirstThunk + offset), r.to, error))
                return false;
    }
}

}  // namespace

std::string soundPathInFolder(const std::string& file, const std::string& folder) {
    auto slashed = [](std::string s) {
        std::ranges::replace(s, '/', '\\');
        return s;
    };
    const std::string path = slashed(file);
    std::string prefix = slashed(folder);
    if (prefix.empty()) return file;
    if (prefix.back() != '\\') prefix += '\\';
    if (path.size() <= prefix.size() || !sameLetters(std::string_view(path).substr(0, prefix.size()), prefix))
        return file;
    return path.substr(prefix.size());
}

bool redirectSystemCalls(std::uintptr_t base, std::size_t size, std::string& error, bool* sharesPlatform) {
    const Image image(base, size);
    if (sharesPlatform) *sharesPlatform = false;
    IMAGE_DOS_HEADER dos{};
    if (!image.read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) {
        error = "its image has no DOS header";
        return false;
    }
    const auto ntAt = static_cast<std::uintptr_t>(dos.e_lfanew);
    IMAGE_NT_HEADERS nt{};
    if (!image.read(ntAt, nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        error = "its image has no PE headers of this system";
        return false;
    }
    constexpr std::size_t importEntryEnd =
        offsetof(IMAGE_OPTIONAL_HEADER, DataDirectory) + (IMAGE_DIRECTORY_ENTRY_IMPORT + 1) * sizeof(IMAGE_DATA_DIRECTORY);
    if (nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT ||
        nt.FileHeader.SizeOfOptionalHeader < importEntryEnd || nt.OptionalHeader.SizeOfImage > size) {
        error = "its PE headers give no import directory inside its image";
        return false;
    }
    const IMAGE_DATA_DIRECTORY directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return true;
    for (std::uintptr_t i = 0;; ++i) {
        IMAGE_IMPORT_DESCRIPTOR library{};
        if (!image.read(directory.VirtualAddress + i * sizeof library, library)) {
            error = "its import descriptors run past the end of its image";
            return false;
        }
        if (library.Name == 0 && library.FirstThunk == 0) return true;
        const std::string_view name = image.name(library.Name);
        if (name.empty()) {
            error = "an imported library's name runs past the end of its image";
            return false;
        }
        if (sharesPlatform && sameLetters(name, hostPlatformLibrary())) *sharesPlatform = true;
        const bool ours = std::ranges::any_of(Redirects, [name](const Redirect& r) { return sameLetters(name, r.library); });
        if (ours && !redirectLibrary(image, library, name, error)) return false;
    }
}

void* deviceContextOf(const plat::Surface& surface) { return plat::gdi::deviceContext(surface); }

}  // namespace host::win32
