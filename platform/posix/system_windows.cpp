// Linux has no windows of the simulator outside the platform's registry.
#include "platform/windows_internal.h"

namespace plat::detail {

std::optional<WindowId> findSystemWindow(std::string_view, std::string_view) { return std::nullopt; }

std::optional<std::intptr_t> sendSystemMessage(WindowId, std::uint32_t, std::uintptr_t, std::intptr_t) {
    return std::nullopt;
}

std::optional<std::uint32_t> readSystemWindowPixel(WindowId, int, int) { return std::nullopt; }

void* systemWindowHandle(WindowId) { return nullptr; }

}  // namespace plat::detail
