// Day and night pictures of the attitude indicator. An outside panel component publishes a
// lighting word in the shared block "mm_master"; the gauge looks for the block once per
// module life, keeps its view for that life, and at every update shows the night set of
// elements while the word is non-zero and the day set otherwise.
//
// Reads: the 32-bit word at byte 0x168 of "mm_master" (read without a lock, once per update).
// Writes: bit 30 (hidden) of the image flags of the day and night elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/gauge_records.h"

namespace horizon3 {

constexpr std::string_view LightingBlockName = "mm_master";
constexpr std::size_t LightingWordOffset = 0x168;

// Module-wide state: one per module, shared by every placed attitude indicator.
struct HorizonLighting {
    bool mappingOpened = false;  // the block has been looked for (at most once per module life)
    void* view = nullptr;        // view of "mm_master", or none
    bool night = false;

    HorizonLighting() = default;
    HorizonLighting(const HorizonLighting&) = delete;
    HorizonLighting& operator=(const HorizonLighting&) = delete;
    // The view is held for the life of the module; it goes when the module's storage does.
    ~HorizonLighting();
};

// The first call in the state's life opens "mm_master" and maps a view of the whole block;
// a block that is missing, cannot be mapped or is too small to hold the lighting word
// counts as no block. The handle is closed either way. Later calls do nothing.
void openLightingBlock(HorizonLighting& lighting) noexcept;

// The elements of each picture set.
struct PictureSets {
    std::span<ElementHeader* const> day;
    std::span<ElementHeader* const> night;
};

// With a view, night follows the lighting word; without one it keeps its last value.
// Then the chosen set is shown and the other hidden.
void chooseDayNight(HorizonLighting& lighting, PictureSets sets) noexcept;

}  // namespace horizon3
