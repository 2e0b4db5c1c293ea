// The PC keyboard as a buffered device: the host pushes key strokes (scan codes, down and
// up) while the simulator's main window has the focus; a module that acquired the device
// reads them in order. Without the focus nothing reaches the buffer.
#pragma once

#include <cstdint>
#include <optional>

namespace plat {

struct KeyStroke {
    std::uint8_t scanCode;
    bool down;
    double wallSeconds;
};

// Host side.
void pushKey(std::uint8_t scanCode, bool down);
void setKeyboardFocus(bool mainWindowHasFocus);
bool keyboardFocus();

// Module side: exclusive use of the device. acquire fails when the device is held by
// another owner or a test injected a failure.
bool acquireKeyboard(const void* owner);
void releaseKeyboard(const void* owner);
std::optional<KeyStroke> readKey(const void* owner);  // nullopt when the buffer is empty

namespace testing {
void failKeyboardAcquire(bool fail);
}

}  // namespace plat
