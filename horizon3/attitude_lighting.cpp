#include "horizon3/attitude_lighting.h"

#include <atomic>

#include "frame/elements.h"
#include "platform/shared_block.h"

namespace horizon3 {

namespace {

// The outside component writes the word whenever it likes; a relaxed atomic read takes the
// value as it stands without any lock.
std::uint32_t lightingWord(void* view) noexcept {
    auto* word = reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(view) + LightingWordOffset);
    return std::atomic_ref<std::uint32_t>(*word).load(std::memory_order_relaxed);
}

}  // namespace

HorizonLighting::~HorizonLighting() {
    if (view) plat::unmapSharedBlock(view);
}

void openLightingBlock(HorizonLighting& lighting) noexcept {
    if (lighting.mappingOpened) return;
    lighting.mappingOpened = true;
    plat::SharedBlockHandle handle = plat::openSharedBlock(LightingBlockName);
    if (!handle) return;
    if (plat::sharedBlockSize(handle) >= LightingWordOffset + sizeof(std::uint32_t))
        lighting.view = plat::mapSharedBlock(handle);
    plat::closeSharedBlock(handle);
}

void chooseDayNight(HorizonLighting& lighting, PictureSets sets) noexcept {
    if (lighting.view) lighting.night = lightingWord(lighting.view) != 0;
    for (ElementHeader* e : sets.day) frame::setHidden(*e, lighting.night);
    for (ElementHeader* e : sets.night) frame::setHidden(*e, !lighting.night);
}

}  // namespace horizon3
