// The outside panel lighting module "APS.dll" (found by the platform as "APS"): loaded with
// the gauge, and only in its version 1.2.4.0 its 32-bit lighting word at load address +
// 0x6E830 is read (non-zero: the bezel shows its darker picture). Without version
// information the size of "modules\APS.dll" decides: 557056 bytes counts as 1.2.4.0.
//
// The word is read only when that address and its 4 bytes lie inside the module's loaded
// image; otherwise the module counts as absent.
//
// Loads and releases: the "APS" library. Reads: its file version, the file size of
// "modules\APS.dll", the lighting word.
#pragma once

#include <cstdint>

#include "platform/library.h"

namespace trafficvsi {

constexpr const char* LightingModuleName = "APS";
constexpr const char* LightingModuleFile = "modules\\APS.dll";
constexpr std::uintmax_t LightingModuleFileSize = 557056;  // 0x88000: version 1.2.4.0
constexpr std::uintptr_t LightingWordOffset = 0x6E830;
constexpr plat::FileVersion LightingModuleVersion{1, 2, 4, 0};

struct LightingModule {
    plat::Library* library = nullptr;
    std::uint32_t* word = nullptr;  // the lighting flag, or none
};

LightingModule loadLightingModule() noexcept;
void releaseLightingModule(LightingModule& m) noexcept;
// The word, or 0 when there is none.
std::uint32_t lightingWord(const LightingModule& m) noexcept;

}  // namespace trafficvsi
