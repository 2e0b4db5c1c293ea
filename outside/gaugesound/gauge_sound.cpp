// GaugeSound: the outside sound library that the cockpit gauges find by name at run time.
// Three entry points, each returning at once:
//
//   GaugePlaySound(path, name, mode)  plays a wave file (relative to the simulator's working
//                                     folder); mode 0 plays it once to its end, mode bit 0
//                                     loops it until stopped; name labels it for the caller.
//   GaugeStopSound(name)              ends the calling gauge's looping sounds of that name;
//                                     the empty name ends all of them.
//   TerminateSounds()                 ends every sound.
//
// The calling gauge is told apart by the module its call comes from. Results: 1 when the
// call was taken, 0 when it was refused (a missing path).
//
// The library stays loaded once its engine has started, and the engine lives until the
// process ends. An unloaded library's static objects are destroyed under the system's loader
// lock, where the engine's worker could not end for the join: on Windows a thread needs that
// lock to leave; on Linux the worker takes it whenever audio loads or unloads a library (SDL
// its drivers, the ALSA library). On Linux the engine is a static object, ended at exit, when
// no unload holds the lock; on Windows it is never destroyed, as a DLL's static objects are
// destroyed under that lock at exit too. gaugesound.def lists the exports.
#ifdef _WIN32
#include <windows.h>
#define GAUGESOUND_EXPORT __attribute__((noinline))
#else
#include <dlfcn.h>
#define GAUGESOUND_EXPORT __attribute__((visibility("default"), noinline))
#endif

#include "outside/gaugesound/engine.h"

namespace {

#ifdef _WIN32
const char moduleAnchor = 0;  // an address inside this DLL

gaugesound::Engine& engine() {
    static gaugesound::Engine& instance = []() -> gaugesound::Engine& {
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&moduleAnchor), &self);
        return *new gaugesound::Engine;
    }();
    return instance;
}

// The module a return address lies in.
gaugesound::Owner callerModule(const void* returnAddress) {
    HMODULE module = nullptr;
    if (returnAddress &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(returnAddress), &module))
        return module;
    return nullptr;
}
#else
const char moduleAnchor = 0;  // an address inside this library

// Makes this library stay loaded to the end of the process.
bool pinned() {
    Dl_info self{};
    return dladdr(&moduleAnchor, &self) != 0 && self.dli_fname &&
           dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

gaugesound::Engine& engine() {
    [[maybe_unused]] static const bool stays = pinned();
    static gaugesound::Engine instance;
    return instance;
}

// The module a return address lies in.
gaugesound::Owner callerModule(const void* returnAddress) {
    Dl_info info{};
    if (returnAddress && dladdr(returnAddress, &info) != 0 && info.dli_fbase) return info.dli_fbase;
    return nullptr;
}
#endif

#define SOLVANE_CALLER() callerModule(__builtin_extract_return_addr(__builtin_return_address(0)))

}  // namespace

extern "C" {

GAUGESOUND_EXPORT int GaugePlaySound(const char* path, const char* name, int mode) {
    const gaugesound::Owner owner = SOLVANE_CALLER();
    if (!path) return 0;
    try {
        engine().play(owner, path, name ? name : "", mode);
        return 1;
    } catch (...) {
        return 0;
    }
}

GAUGESOUND_EXPORT int GaugeStopSound(const char* name) {
    const gaugesound::Owner owner = SOLVANE_CALLER();
    try {
        engine().stop(owner, name ? name : "");
        return 1;
    } catch (...) {
        return 0;
    }
}

GAUGESOUND_EXPORT int TerminateSounds() {
    try {
        engine().terminate();
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
