/*
 * Loads the lighting module and finds the word inside its image that the gauge reads. The word
 * pointer is set only after version, address range and alignment have passed; otherwise it stays
 * null and lightingWord gives 0.
 */
#include "trafficvsi/lighting_module.h"

#include <atomic>

#include "platform/files.h"

namespace trafficvsi {
namespace {

bool sameVersion(const plat::FileVersion& a, const plat::FileVersion& b) {
    return a.major == b.major && a.minor == b.minor && a.build == b.build && a.revision == b.revision;
}

}  // namespace

LightingModule loadLightingModule() noexcept {
    LightingModule m;
    try {
        m.library = plat::loadLibrary(LightingModuleName);
        if (!m.library) return m;
        std::optional<plat::FileVersion> version = plat::libraryFileVersion(LightingModuleName);
        if (!version) {
            const std::optional<std::uintmax_t> size = plat::fileSize(LightingModuleFile);
            version = size && *size == LightingModuleFileSize ? LightingModuleVersion : plat::FileVersion{};
        }
        // The library stays loaded here with word null, so the caller still has to release it.
        if (!sameVersion(*version, LightingModuleVersion)) return m;
        const std::optional<plat::LibraryImage> image = plat::libraryImage(m.library);
        const std::uintptr_t address = image ? image->base + LightingWordOffset : 0;
        if (!image || !image->holds(address, 4) || address % alignof(std::uint32_t) != 0) {
            releaseLightingModule(m);
            return m;
        }
        m.word = reinterpret_cast<std::uint32_t*>(address);
    } catch (...) {
        releaseLightingModule(m);
    }
    return m;
}

void releaseLightingModule(LightingModule& m) noexcept {
    if (m.library) plat::releaseLibrary(m.library);
    // Clearing both pointers makes a second release harmless.
    m = {};
}

std::uint32_t lightingWord(const LightingModule& m) noexcept {
    return m.word ? std::atomic_ref<std::uint32_t>(*m.word).load(std::memory_order_relaxed) : 0;
}

}  // namespace trafficvsi
