// The process-wide window registry. Handlers and pixel readers run outside the lock
// (on a copy of the callable), so a handler may itself find, register or unregister windows.
// What the registry does not hold goes to the system's windows (windows_internal.h).
#include "platform/windows.h"

#include "platform/windows_internal.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"

namespace plat {

namespace {

struct Window {
    WindowId id;
    std::string className;
    std::string title;
    MessageHandler onMessage;
    PixelReader readPixel;
};

struct WindowRegistry {
    std::mutex mutex;
    std::vector<Window> windows;  // in registration order, so ids ascend
    WindowId nextId = 1;

    Window* byId(WindowId id) {
        auto it = std::lower_bound(windows.begin(), windows.end(), id,
                                   [](const Window& w, WindowId wanted) { return w.id < wanted; });
        return (it != windows.end() && it->id == id) ? &*it : nullptr;
    }
};

WindowRegistry& registry() {
    static WindowRegistry instance;
    return instance;
}

std::atomic<bool> lookupsFail{false};

}  // namespace

WindowId registerWindow(std::string className, std::string title, MessageHandler onMessage, PixelReader readPixel) {
    WindowRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const WindowId id = reg.nextId++;
    reg.windows.push_back({id, std::move(className), std::move(title), std::move(onMessage), std::move(readPixel)});
    return id;
}

void unregisterWindow(WindowId id) {
    WindowRegistry& reg = registry();
    MessageHandler handler;
    PixelReader reader;
    {
        std::lock_guard lock(reg.mutex);
        Window* w = reg.byId(id);
        if (!w) return;
        // The callables are destroyed after the lock is let go: their captures may
        // unregister other windows when they die.
        handler = std::move(w->onMessage);
        reader = std::move(w->readPixel);
        reg.windows.erase(reg.windows.begin() + (w - reg.windows.data()));
    }
}

void setWindowTitle(WindowId id, std::string title) {
    WindowRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (Window* w = reg.byId(id)) w->title = std::move(title);
}

std::optional<WindowId> findWindow(std::string_view className, std::string_view title) {
    if (lookupsFail.load()) return std::nullopt;
    {
        WindowRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (const Window& w : reg.windows)
            if (sameTextIgnoringCase(w.className, className) && (title.empty() || sameTextIgnoringCase(w.title, title)))
                return w.id;
    }
    return detail::findSystemWindow(className, title);
}

std::optional<std::intptr_t> sendMessage(WindowId id, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    if (id & detail::SystemWindowBit) return detail::sendSystemMessage(id, msg, wparam, lparam);
    MessageHandler handler;
    {
        WindowRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        const Window* w = reg.byId(id);
        if (!w || !w->onMessage) return std::nullopt;
        handler = w->onMessage;
    }
    return handler(msg, wparam, lparam);
}

std::optional<std::uint32_t> readWindowPixel(WindowId id, int x, int y) {
    if (id & detail::SystemWindowBit) return detail::readSystemWindowPixel(id, x, y);
    PixelReader reader;
    {
        WindowRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        const Window* w = reg.byId(id);
        if (!w || !w->readPixel) return std::nullopt;
        reader = w->readPixel;
    }
    const std::optional<std::uint32_t> rgb = reader(x, y);
    if (!rgb) return std::nullopt;
    return *rgb & 0x00FFFFFFu;
}

namespace testing {

void failWindowLookups(bool fail) { lookupsFail.store(fail); }

}  // namespace testing

}  // namespace plat
