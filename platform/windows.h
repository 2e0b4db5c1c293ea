// A registry of windows by class and title, as the host's windows ("FS98MAIN",
// "FS98CHILD" panel windows, the "UIPCMAIN" service window) are found on the original
// platform. The host registers its windows with a message handler and a pixel reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

using WindowId = std::uint32_t;  // never 0
using MessageHandler = std::function<std::intptr_t(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam)>;
using PixelReader = std::function<std::optional<std::uint32_t>(int x, int y)>;  // 0x00RRGGBB

WindowId registerWindow(std::string className, std::string title, MessageHandler onMessage = {},
                        PixelReader readPixel = {});
void unregisterWindow(WindowId id);
void setWindowTitle(WindowId id, std::string title);
// First window of this class (and title, unless empty), in registration order.
std::optional<WindowId> findWindow(std::string_view className, std::string_view title = {});
// nullopt when the window does not exist or has no handler.
std::optional<std::intptr_t> sendMessage(WindowId id, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);
std::optional<std::uint32_t> readWindowPixel(WindowId id, int x, int y);

namespace testing {
void failWindowLookups(bool fail);
}

}  // namespace plat
