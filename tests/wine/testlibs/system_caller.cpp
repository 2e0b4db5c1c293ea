// A library that calls the system's clock, sleep, wait, thread start and sound player
// itself, as a module with its own copy of the platform does: the test of panelhost's
// redirection of those calls loads it.
#include <windows.h>
#include <mmsystem.h>
#include <process.h>

#include <cstdint>

extern "C" {

__declspec(dllexport) DWORD callerTicks() { return GetTickCount(); }

__declspec(dllexport) LONGLONG callerCounter() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

__declspec(dllexport) void callerSleep(DWORD ms) { Sleep(ms); }

__declspec(dllexport) BOOL callerPlay(const char* file) {
    return PlaySoundA(file, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

namespace {
unsigned __stdcall sleeper(void* ms) {
    Sleep(*static_cast<DWORD*>(ms));
    return 7;
}
}  // namespace

// Starts a thread that sleeps `ms` and waits for its end; its exit code, or 0 when it could
// not be started.
__declspec(dllexport) DWORD callerThreadSleeps(DWORD ms) {
    const std::uintptr_t started = _beginthreadex(nullptr, 0, sleeper, &ms, 0, nullptr);
    if (started == 0) return 0;
    const auto thread = reinterpret_cast<HANDLE>(started);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

}  // extern "C"
