// The DirectInput 7 keyboard: DirectInputCreateEx, the system keyboard with the keyboard
// data format, a 64-stroke buffer, non-exclusive foreground use of the window.
#include "platform/win32/dinput_keyboard.h"

#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include "platform/clock.h"

namespace plat::detail {

namespace {

IDirectInput7A* input(void* p) { return static_cast<IDirectInput7A*>(p); }
IDirectInputDevice7A* device(void* p) { return static_cast<IDirectInputDevice7A*>(p); }

}  // namespace

DirectInputKeyboard::~DirectInputKeyboard() { close(); }

bool DirectInputKeyboard::open(void* window) {
    close();
    HWND w = window ? static_cast<HWND>(window) : FindWindowA("FS98MAIN", nullptr);
    if (!w) return false;
    void* created = nullptr;
    if (FAILED(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A, &created,
                                   nullptr)) ||
        !created)
        return false;
    input_ = created;
    void* dev = nullptr;
    if (FAILED(input(input_)->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &dev, nullptr)) || !dev) {
        close();
        return false;
    }
    device_ = dev;
    DIPROPDWORD buffer{};
    buffer.diph.dwSize = sizeof buffer;
    buffer.diph.dwHeaderSize = sizeof buffer.diph;
    buffer.diph.dwObj = 0;
    buffer.diph.dwHow = DIPH_DEVICE;
    buffer.dwData = BufferSize;
    if (FAILED(device(device_)->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(device(device_)->SetCooperativeLevel(w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(device(device_)->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph))) {
        close();
        return false;
    }
    // Without the focus the first acquire fails; reads acquire again.
    device(device_)->Acquire();
    return true;
}

void DirectInputKeyboard::close() {
    if (device_) {
        device(device_)->Unacquire();
        device(device_)->Release();
        device_ = nullptr;
    }
    if (input_) {
        input(input_)->Release();
        input_ = nullptr;
    }
}

std::optional<KeyStroke> DirectInputKeyboard::read() {
    if (!device_) return std::nullopt;
    DIDEVICEOBJECTDATA data{};
    DWORD count = 1;
    HRESULT r = device(device_)->GetDeviceData(sizeof data, &data, &count, 0);
    if (r == DIERR_INPUTLOST || r == DIERR_NOTACQUIRED) {
        device(device_)->Acquire();
        return std::nullopt;
    }
    if (FAILED(r) || count == 0) return std::nullopt;
    // The offset of a key is its scan code (DIK_*); the high bit of the data is "down".
    return KeyStroke{static_cast<std::uint8_t>(data.dwOfs), (data.dwData & 0x80) != 0, clock().wallSeconds()};
}

}  // namespace plat::detail
