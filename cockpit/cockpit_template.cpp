#include "cockpit/cockpit_template.h"

#include "platform/library.h"

namespace cockpit {

const LibraryCalls& platformLibraries() {
    static constexpr LibraryCalls calls{&plat::loadLibrary, &plat::findLoadedLibrary, &plat::findSymbol,
                                        &plat::releaseLibrary};
    return calls;
}

namespace {

void lookUpEntries(SoundBinding& b, const LibraryCalls& libraries) {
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

void bindSoundAtInitialize(SoundBinding& b, const LibraryCalls& libraries) {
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

void bindSoundAtUpdate(SoundBinding& b, const LibraryCalls& libraries) {
    b.library = libraries.findLoaded(SoundLibraryName);
    if (!b.library && !b.loadFailed) {
        b.library = libraries.load(SoundLibraryName);
        b.loadFailed = b.library == nullptr;
    }
    lookUpEntries(b, libraries);
}

void shutdownSound(SoundBinding& b, const LibraryCalls& libraries) {
    bindSoundAtUpdate(b, libraries);
    if (b.terminateSounds) b.terminateSounds();
    if (b.library) libraries.release(b.library);
}

// The library tells its callers apart by the module a call comes from. The barrier after
// each call keeps the compiler from turning it into a jump, which would leave the host's
// call site, not this module, as the return address the library sees.
void playSound(const SoundBinding& b, const char* path, const char* name, std::int32_t mode) {
    if (b.gaugePlaySound) b.gaugePlaySound(path, name, mode);
    __asm__ __volatile__("" ::: "memory");
}

void stopSound(const SoundBinding& b, const char* name) {
    if (b.gaugeStopSound) b.gaugeStopSound(name);
    __asm__ __volatile__("" ::: "memory");
}

void refreshReadings(std::span<TokenVar> readings, const HostCalls& host) {
    for (TokenVar& r : readings) host.lookupVar(r);
}

void connectNamed(NamedInt& v, const char* name, const HostCalls& host) {
    v.name = name;
    v.var.type = NamedVarType;
    host.initializeVarByName(v.var, name);
}

void runGaugeCallback(TemplateState& state, std::span<TokenVar> readings, const GaugeSteps& steps,
                      const Environment& env, GaugeHeader* gauge, std::int32_t service) noexcept {
    switch (service) {
    case PreInstall:
        if (steps.install) steps.install(gauge);
        break;
    case PreInitialize:
        if (steps.bindsSound) bindSoundAtInitialize(state.sound, *env.libraries);
        if (steps.initialize) steps.initialize();
        break;
    case PreUpdate:
        if (steps.bindsSound) bindSoundAtUpdate(state.sound, *env.libraries);
        refreshReadings(readings, *env.host);
        if (steps.update) steps.update();
        break;
    case PreDraw:
        if (state.firstDrawDone == 0) {
            state.firstDrawDone = 1;
            if (steps.firstDraw) steps.firstDraw();
        }
        break;
    case PreKill:
        if (steps.bindsSound) shutdownSound(state.sound, *env.libraries);
        if (steps.kill) steps.kill();
        break;
    default:
        break;
    }
}

}  // namespace cockpit
