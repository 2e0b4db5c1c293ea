// A test double of the sound library as the binding reaches it (frame::LibraryLoader): a
// "GaugeSound" whose presence, loading, unloading and entry points a test controls, with
// every call through its entries recorded in order ("play PATH", "stop NAME", "terminate").
//
// The loader is an ordinary object. Only the three entry points are plain functions (the
// binding calls them through bare function pointers, as it calls the real library), so
// they find the library of the running test through one pointer, set while it exists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/sound_binding.h"

namespace testsupport {

class FakeSoundLibrary final : public frame::LibraryLoader {
public:
    FakeSoundLibrary() { running() = this; }
    ~FakeSoundLibrary() { running() = nullptr; }
    FakeSoundLibrary(const FakeSoundLibrary&) = delete;
    FakeSoundLibrary& operator=(const FakeSoundLibrary&) = delete;

    bool present = true;  // a load finds the file
    bool loaded = false;
    int references = 0;
    int loads = 0;       // load attempts
    int generation = 0;  // counts the times it was loaded
    std::vector<std::string> missingEntries;
    std::vector<std::string> calls;

    // ----- frame::LibraryLoader ----------------------------------------------------------------
    plat::Library* load(std::string_view name) noexcept override {
        ++loads;
        if (name != frame::SoundLibraryName || !present) return nullptr;
        if (!loaded) {
            loaded = true;
            ++generation;
        }
        ++references;
        return handle();
    }
    plat::Library* findLoaded(std::string_view name) noexcept override {
        return name == frame::SoundLibraryName && loaded ? handle() : nullptr;
    }
    void* findSymbol(plat::Library* lib, const char* symbol) noexcept override {
        // A handle from before an unload finds nothing, as the platform refuses it.
        if (!loaded || lib != handle()) return nullptr;
        const std::string s = symbol;
        if (std::find(missingEntries.begin(), missingEntries.end(), s) != missingEntries.end()) return nullptr;
        if (s == "GaugePlaySound") return reinterpret_cast<void*>(&play);
        if (s == "GaugeStopSound") return reinterpret_cast<void*>(&stop);
        if (s == "TerminateSounds") return reinterpret_cast<void*>(&terminate);
        return nullptr;
    }
    void release(plat::Library* lib) noexcept override {
        if (!loaded || lib != handle()) return;
        if (--references == 0) loaded = false;
    }

private:
    // A distinct fake handle per load, as a reloaded library may land elsewhere.
    plat::Library* handle() const {
        return reinterpret_cast<plat::Library*>(static_cast<std::uintptr_t>(0x1000 + generation * 16));
    }
    // A call through an entry of a library that is not loaded any more would be a fault.
    void record(std::string call) { calls.push_back(loaded ? std::move(call) : "call while unloaded: " + call); }

    static FakeSoundLibrary*& running() {
        static FakeSoundLibrary* library = nullptr;
        return library;
    }
    static std::int32_t play(const char* path, const char*, std::int32_t) {
        running()->record(std::string("play ") + path);
        return 1;
    }
    static std::int32_t stop(const char* name) {
        running()->record(std::string("stop ") + name);
        return 1;
    }
    static std::int32_t terminate() {
        running()->record("terminate");
        return 1;
    }
};

}  // namespace testsupport
