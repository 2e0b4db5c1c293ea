// The system's windows on Windows: found with FindWindowA by class and title (the system
// compares both without regard to case), a top-level window first, then a child of one
// (a panel window may sit inside the simulator's main window), messages sent with SendMessageTimeoutA (a window
// whose thread hangs does not hang the caller for good), pixels read with GetPixel from the
// window's device context. A window found keeps its id while the process runs; a window
// that has gone answers nothing.
#include "platform/windows_internal.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace plat::detail {

namespace {

constexpr UINT kMessageTimeoutMs = 5000;

struct SystemWindows {
    std::mutex mutex;
    std::vector<HWND> found;  // id = SystemWindowBit | (index + 1)
};

SystemWindows& table() {
    static SystemWindows t;
    return t;
}

HWND windowOf(WindowId id) {
    if ((id & SystemWindowBit) == 0) return nullptr;
    const std::size_t index = (id & ~SystemWindowBit) - 1;
    SystemWindows& t = table();
    std::lock_guard lock(t.mutex);
    if (index >= t.found.size()) return nullptr;
    HWND w = t.found[index];
    return IsWindow(w) ? w : nullptr;
}

struct Search {
    std::string cls, text;
    const char* title() const { return text.empty() ? nullptr : text.c_str(); }
    HWND found = nullptr;
};

BOOL CALLBACK searchChildren(HWND top, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    s->found = FindWindowExA(top, nullptr, s->cls.c_str(), s->title());
    return s->found == nullptr;  // on until found
}

}  // namespace

std::optional<WindowId> findSystemWindow(std::string_view className, std::string_view title) {
    if (className.empty() || className.find('\0') != std::string_view::npos || title.find('\0') != std::string_view::npos)
        return std::nullopt;
    Search search{std::string(className), std::string(title)};
    HWND w = FindWindowA(search.cls.c_str(), search.title());
    if (!w) {
        EnumWindows(searchChildren, reinterpret_cast<LPARAM>(&search));
        w = search.found;
    }
    if (!w) return std::nullopt;
    SystemWindows& t = table();
    std::lock_guard lock(t.mutex);
    std::size_t index = 0;
    while (index < t.found.size() && t.found[index] != w) ++index;
    if (index == t.found.size()) {
        if (t.found.size() >= 0x7FFFFFFEu) return std::nullopt;
        t.found.push_back(w);
    }
    return SystemWindowBit | static_cast<WindowId>(index + 1);
}

std::optional<std::intptr_t> sendSystemMessage(WindowId id, std::uint32_t msg, std::uintptr_t wparam,
                                               std::intptr_t lparam) {
    HWND w = windowOf(id);
    if (!w) return std::nullopt;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(w, msg, wparam, lparam, SMTO_BLOCK | SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result))
        return std::nullopt;
    return static_cast<std::intptr_t>(result);
}

std::optional<std::uint32_t> readSystemWindowPixel(WindowId id, int x, int y) {
    HWND w = windowOf(id);
    if (!w) return std::nullopt;
    HDC dc = GetDC(w);
    if (!dc) return std::nullopt;
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    if (c == CLR_INVALID) return std::nullopt;
    // COLORREF is 0x00BBGGRR.
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

}  // namespace plat::detail

namespace plat::detail {

void* systemWindowHandle(WindowId id) { return windowOf(id); }

}  // namespace plat::detail
