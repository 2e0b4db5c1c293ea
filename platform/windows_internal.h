// Private to the platform library: the system's own windows, behind the registry of
// windows.cpp. A lookup that the registry cannot answer goes to the system (on Windows, the
// simulator's real "FS98MAIN" and "UIPCMAIN" windows); on Linux there are none.
// Ids the system backend hands out have the top bit set, so they never meet the registry's.
#pragma once

#include "platform/windows.h"

namespace plat::detail {

constexpr WindowId SystemWindowBit = 0x80000000u;

std::optional<WindowId> findSystemWindow(std::string_view className, std::string_view title);
std::optional<std::intptr_t> sendSystemMessage(WindowId id, std::uint32_t msg, std::uintptr_t wparam,
                                               std::intptr_t lparam);
std::optional<std::uint32_t> readSystemWindowPixel(WindowId id, int x, int y);
// The system's handle of a window this backend found (an HWND on Windows), or nullptr.
void* systemWindowHandle(WindowId id);

}  // namespace plat::detail
