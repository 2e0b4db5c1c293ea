// The PC keyboard as a DirectInput 7 device: buffered, non-exclusive, and only while the
// window given (the simulator's main window) is in the foreground, so that no key reaches
// the buffer without the focus. Reads and writes nothing but the device.
#pragma once

#include "platform/keyboard.h"

#include <optional>

namespace plat::detail {

class DirectInputKeyboard {
public:
    DirectInputKeyboard() = default;
    ~DirectInputKeyboard();
    DirectInputKeyboard(const DirectInputKeyboard&) = delete;
    DirectInputKeyboard& operator=(const DirectInputKeyboard&) = delete;

    // Creates the device for `window` (an HWND; nullptr: the simulator's "FS98MAIN" window)
    // and acquires it. false, with everything released, when any step fails.
    bool open(void* window);
    void close();
    bool isOpen() const { return device_ != nullptr; }
    // The next buffered stroke; nullopt when there is none. A device that lost the focus is
    // acquired again, and reads nothing until then.
    std::optional<KeyStroke> read();

    static constexpr unsigned BufferSize = 64;  // strokes beyond this are dropped by the device

private:
    void* input_ = nullptr;   // IDirectInput7A
    void* device_ = nullptr;  // IDirectInputDevice7A
};

}  // namespace plat::detail
