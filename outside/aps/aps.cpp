// "APS", the outside panel lighting module: a library that carries the file version
// 1.2.4.0 and keeps the panel's lighting word (non-zero: the panel is lit for the night) at
// byte 0x6E830 of its loaded image, where the traffic gauge reads it. panelhost sets the
// word from a script through ApsSetPanelLighting.
//
// The word lies inside a reserved area of the library's own image that covers that offset
// whatever the linker puts before it; the library finds its own load address through the
// dynamic loader (on Windows: the image base the linker names, and the version is the
// VERSIONINFO resource of aps.rc, as the real module carries it).
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
// The start of this DLL's image, as the linker names it; aps.def lists the exports.
extern "C" IMAGE_DOS_HEADER __ImageBase;
#define APS_EXPORT
#else
#define APS_EXPORT __attribute__((visibility("default")))
#endif

namespace {

constexpr std::uintptr_t LightingWordOffset = 0x6E830;

// Reserved image space: the real module's image is 0x88000 bytes, and its lighting word
// sits at 0x6E830 of it. The area follows the code and data, so it spans that offset.
alignas(4096) std::byte reserved[0x88000];

#ifdef _WIN32
std::uintptr_t imageBase() { return reinterpret_cast<std::uintptr_t>(&__ImageBase); }
#else
std::uintptr_t imageBase() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&reserved), &info) == 0 || !info.dli_fbase) return 0;
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}
#endif

std::uint32_t* lightingWord() {
    const std::uintptr_t base = imageBase();
    if (base == 0) return nullptr;
    const std::uintptr_t at = base + LightingWordOffset;
    const auto first = reinterpret_cast<std::uintptr_t>(&reserved[0]);
    if (at < first || at + 4 > first + sizeof reserved || at % 4 != 0) return nullptr;
    return reinterpret_cast<std::uint32_t*>(at);
}

}  // namespace

#ifndef _WIN32
extern "C" APS_EXPORT const char SolvaneFileVersion[] = "1.2.4.0";
#endif

extern "C" {

// Sets the lighting word; false when the word does not lie where it must (a build whose
// image is laid out differently).
APS_EXPORT bool ApsSetPanelLighting(std::uint32_t value) {
    std::uint32_t* word = lightingWord();
    if (!word) return false;
    std::atomic_ref<std::uint32_t>(*word).store(value, std::memory_order_relaxed);
    return true;
}

}
