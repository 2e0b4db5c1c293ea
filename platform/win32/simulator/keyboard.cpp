// The keyboard in the simulator: the module side of keyboard.h over the DirectInput 7
// device, which the simulator's main window feeds. The host side is the simulator itself:
// pushKey and setKeyboardFocus do nothing, and the focus is the system's.
#include "platform/keyboard.h"

#include "platform/win32/dinput_keyboard.h"

#include <windows.h>

#include <mutex>

namespace plat {
namespace {

struct Device {
    std::mutex mutex;
    detail::DirectInputKeyboard keyboard;
    const void* owner = nullptr;
    bool failAcquire = false;
};

Device& device() {
    static Device d;
    return d;
}

}  // namespace

void pushKey(std::uint8_t, bool) {}

void setKeyboardFocus(bool) {}

bool keyboardFocus() {
    HWND main = FindWindowA("FS98MAIN", nullptr);
    return main && GetForegroundWindow() == main;
}

bool acquireKeyboard(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.failAcquire || !owner || (d.owner && d.owner != owner)) return false;
    if (!d.keyboard.isOpen() && !d.keyboard.open(nullptr)) return false;
    d.owner = owner;
    return true;
}

void releaseKeyboard(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.owner != owner) return;
    d.owner = nullptr;
    d.keyboard.close();
}

std::optional<KeyStroke> readKey(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.owner != owner) return std::nullopt;
    return d.keyboard.read();
}

namespace testing {
void failKeyboardAcquire(bool fail) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    d.failAcquire = fail;
}
}  // namespace testing

}  // namespace plat
