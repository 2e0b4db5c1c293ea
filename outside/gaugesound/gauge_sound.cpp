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
#include <dlfcn.h>

#include "outside/gaugesound/engine.h"

namespace {

gaugesound::Engine& engine() {
    static gaugesound::Engine instance;
    return instance;
}

// The module a return address lies in.
gaugesound::Owner callerModule(const void* returnAddress) {
    Dl_info info{};
    if (returnAddress && dladdr(returnAddress, &info) != 0 && info.dli_fbase) return info.dli_fbase;
    return nullptr;
}

#define SOLVANE_CALLER() callerModule(__builtin_extract_return_addr(__builtin_return_address(0)))

}  // namespace

extern "C" {

__attribute__((visibility("default"), noinline)) int GaugePlaySound(const char* path, const char* name, int mode) {
    const gaugesound::Owner owner = SOLVANE_CALLER();
    if (!path) return 0;
    try {
        engine().play(owner, path, name ? name : "", mode);
        return 1;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"), noinline)) int GaugeStopSound(const char* name) {
    const gaugesound::Owner owner = SOLVANE_CALLER();
    try {
        engine().stop(owner, name ? name : "");
        return 1;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"), noinline)) int TerminateSounds() {
    try {
        engine().terminate();
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
