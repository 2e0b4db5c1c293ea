#include "frame/sound_binding.h"

#include "platform/library.h"

namespace frame {

namespace {

// The platform's loader. Its failures come back as null; a failure to allocate the text of
// an error is absorbed the same way, so nothing leaves a gauge callback.
class PlatformLibraries final : public LibraryLoader {
public:
    plat::Library* load(std::string_view name) noexcept override {
        try {
            return plat::loadLibrary(name);
        } catch (...) {
            return nullptr;
        }
    }
    plat::Library* findLoaded(std::string_view name) noexcept override {
        try {
            return plat::findLoadedLibrary(name);
        } catch (...) {
            return nullptr;
        }
    }
    void* findSymbol(plat::Library* library, const char* symbol) noexcept override {
        try {
            return plat::findSymbol(library, symbol);
        } catch (...) {
            return nullptr;
        }
    }
    void release(plat::Library* library) noexcept override {
        try {
            plat::releaseLibrary(library);
        } catch (...) {
        }
    }
};

void lookUpEntries(SoundBinding& b, LibraryLoader& libraries) noexcept {
    if (!b.library) {
        b.gaugePlaySound = nullptr;
        b.gaugeStopSound = nullptr;
        b.terminateSounds = nullptr;
        return;
    }
    b.gaugePlaySound = reinterpret_cast<GaugePlaySoundEntry>(libraries.findSymbol(b.library, "GaugePlaySound"));
    b.gaugeStopSound = reinterpret_cast<GaugeStopSoundEntry>(libraries.findSymbol(b.library, "GaugeStopSound"));
    b.terminateSounds = reinterpret_cast<TerminateSoundsEntry>(libraries.findSymbol(b.library, "TerminateSounds"));
}

}  // namespace

LibraryLoader& platformLibraries() {
    static PlatformLibraries libraries;
    return libraries;
}

void bindSoundAtInitialize(SoundBinding& b, LibraryLoader& libraries) noexcept {
    if (!b.library) {
        b.library = libraries.load(SoundLibraryName);
        b.loadFailed = b.library == nullptr;
    } else if (libraries.findLoaded(SoundLibraryName) != b.library) {
        // A handle kept from before a kill whose library has gone since: nothing to look
        // up in it; the next update finds or loads the library again.
        b.library = nullptr;
    }
    lookUpEntries(b, libraries);
}

void bindSoundAtUpdate(SoundBinding& b, LibraryLoader& libraries) noexcept {
    b.library = libraries.findLoaded(SoundLibraryName);
    if (!b.library && !b.loadFailed) {
        b.library = libraries.load(SoundLibraryName);
        b.loadFailed = b.library == nullptr;
    }
    lookUpEntries(b, libraries);
}

void shutdownSound(SoundBinding& b, LibraryLoader& libraries) noexcept {
    bindSoundAtUpdate(b, libraries);
    if (b.terminateSounds) b.terminateSounds();
    if (b.library) libraries.release(b.library);
}

// The library tells its callers apart by the module a call comes from. The barrier after
// each call keeps the compiler from turning it into a jump, which would leave the host's
// call site, not this module, as the return address the library sees.
void playSound(const SoundBinding& b, const char* path, const char* name, std::int32_t mode) noexcept {
    if (b.gaugePlaySound) b.gaugePlaySound(path, name, mode);
    __asm__ __volatile__("" ::: "memory");
}

void stopSound(const SoundBinding& b, const char* name) noexcept {
    if (b.gaugeStopSound) b.gaugeStopSound(name);
    __asm__ __volatile__("" ::: "memory");
}

}  // namespace frame
