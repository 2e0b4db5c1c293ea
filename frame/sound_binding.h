// The binding of the outside sound library "GaugeSound": a module finds it by name while
// its gauge runs (it never links against it), looks up its three entry points, and calls
// through them.
//
// - `SoundBinding`, one per module: the library handle and the three entries, empty at load;
// - the three binding steps of the gauge callback cycle: at PreInitialize, at every
//   PreUpdate before anything else, and the shutdown at PreKill;
// - `LibraryLoader`, the library services as the binding sees them (the platform's in a
//   module, a test double in tests).
//
// Loads and releases: the "GaugeSound" library. Calls: GaugePlaySound, GaugeStopSound,
// TerminateSounds.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat { struct Library; }

namespace frame {

inline constexpr const char* SoundLibraryName = "GaugeSound";

// Loading libraries by name, finding an entry, releasing a reference. None of them throws;
// a failure gives null.
class LibraryLoader {
public:
    virtual plat::Library* load(std::string_view name) noexcept = 0;        // takes a reference
    virtual plat::Library* findLoaded(std::string_view name) noexcept = 0;  // no reference taken
    virtual void* findSymbol(plat::Library* library, const char* symbol) noexcept = 0;
    virtual void release(plat::Library* library) noexcept = 0;              // drops one reference

protected:
    ~LibraryLoader() = default;
};

// The platform's library services (plat::loadLibrary and friends).
LibraryLoader& platformLibraries();

using GaugePlaySoundEntry = std::int32_t (*)(const char* path, const char* name, std::int32_t mode);
using GaugeStopSoundEntry = std::int32_t (*)(const char* name);
using TerminateSoundsEntry = std::int32_t (*)();

// `SoundBinding`: the module's handle of the library and its three entry points, all empty
// at load. Entries that the library lacks stay empty and are never called.
struct SoundBinding {
    plat::Library* library = nullptr;
    GaugePlaySoundEntry gaugePlaySound = nullptr;
    GaugeStopSoundEntry gaugeStopSound = nullptr;
    TerminateSoundsEntry terminateSounds = nullptr;
    // The last load found no library: the gauge runs silently and does not search the
    // folders again at every frame. It still takes the library up as soon as another gauge
    // has loaded it, and tries loading again when it is initialised again.
    bool loadFailed = false;
};

// PreInitialize: loads the library when the handle is empty, then looks up the entries.
void bindSoundAtInitialize(SoundBinding& binding, LibraryLoader& libraries) noexcept;
// PreUpdate, before anything else: takes the library already loaded in the process (or
// loads it), then looks the entries up again, so no call goes through entries from before
// an unload.
void bindSoundAtUpdate(SoundBinding& binding, LibraryLoader& libraries) noexcept;
// PreKill: binds as at an update, stops every sound, releases one reference. The handle is
// kept, so a gauge placed again skips its initialisation binding and re-binds at its update.
void shutdownSound(SoundBinding& binding, LibraryLoader& libraries) noexcept;

// Calls through the bound entries; nothing happens where an entry is empty. The library
// returns at once; its results are not read.
void playSound(const SoundBinding& binding, const char* path, const char* name, std::int32_t mode) noexcept;
void stopSound(const SoundBinding& binding, const char* name) noexcept;

}  // namespace frame
