// The keyboard in the simulator, for the device calls of keyboard.h: each device is a
// DirectInput 7 keyboard device of the system, worked step by step as a module asks (data
// format, cooperative level for the simulator's window, buffer size, acquire, buffered
// reads). The owner calls use one such device per owner, buffered, non-exclusive, in the
// foreground of the "FS98MAIN" window. The host side is the simulator itself: pushKey and
// setKeyboardFocus do nothing, and the focus is the system's.
#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/keyboard_devices.h"
#include "platform/windows.h"
#include "platform/windows_internal.h"

// This has to stand before dinput.h, which chooses the interfaces it declares by it. create()
// passes the same value to DirectInputCreateEx.
#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace plat {
namespace {

using keyboard_devices::MaxBufferSize;
using keyboard_devices::OwnerBufferSize;

// A Device has no destructor to release dev, so it leaves the list through Keyboard::remove().
struct Device {
    KeyboardDevice id = 0;
    const void* owner = nullptr;  // set for a device of the owner calls
    IDirectInputDevice7A* dev = nullptr;
    // The cooperative level, kept here because the checks for an exclusive holder read it from
    // this field and do not ask DirectInput.
    std::uint32_t flags = 0;
    bool acquired = false;
};

// None of these methods lock: the caller holds the mutex for as long as it uses a Device pointer.
struct Keyboard : keyboard_devices::DeviceList<Device> {
    IDirectInput7A* input = nullptr;
    void remove(Device* d) {
        if (d->dev) {
            d->dev->Unacquire();
            d->dev->Release();
        }
        // The list owns the Device, so this destroys it and d must not be used afterwards.
        std::erase_if(devices, [&](const auto& p) { return p.get() == d; });
    }
    // A new device of the system, or nullptr.
    Device* create() {
        // The DirectInput object is made with the first device and shared by later ones. If that
        // fails, input stays null and the next call tries again.
        if (!input) {
            void* created = nullptr;
            if (FAILED(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                           &created, nullptr)) ||
                !created)
                return nullptr;
            input = static_cast<IDirectInput7A*>(created);
        }
        void* dev = nullptr;
        if (FAILED(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &dev, nullptr)) || !dev)
            return nullptr;
        auto d = std::make_unique<Device>();
        d->id = nextId++;
        // When the numbering wraps round it goes on at 1, so the wrap does not hand out 0, the id
        // of a Device not yet numbered.
        if (nextId == 0) nextId = 1;
        d->dev = static_cast<IDirectInputDevice7A*>(dev);
        devices.push_back(std::move(d));
        return devices.back().get();
    }
};

Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

// DirectInput refuses a new buffer size while the device is acquired, so this comes before
// Acquire. With a size of 0 the device keeps no events and buffered reads fail.
bool setBuffer(IDirectInputDevice7A* dev, std::uint32_t events) {
    DIPROPDWORD buffer{};
    buffer.diph.dwSize = sizeof buffer;
    buffer.diph.dwHeaderSize = sizeof buffer.diph;
    buffer.diph.dwHow = DIPH_DEVICE;
    buffer.dwData = events;
    return SUCCEEDED(dev->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph));
}

// Takes events out of the system's buffer in batches of up to 64 until out is full or a batch
// comes back empty. With room for 100, it asks for 64 and then 36; if the first batch brings only
// 10, it asks for 64 again. On an error in a later batch, count still tells how many events were
// stored before it.
KeyboardRead readInto(Device& d, std::span<KeyboardEvent> out, std::size_t& count) {
    count = 0;
    if (out.empty()) return KeyboardRead::Ok;
    std::array<DIDEVICEOBJECTDATA, 64> data{};
    bool overflow = false;
    while (count < out.size()) {
        // n goes in as the room in data and comes back as the number of events delivered.
        DWORD n = static_cast<DWORD>(std::min<std::size_t>(data.size(), out.size() - count));
        const HRESULT r = d.dev->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &n, 0);
        if (r == DIERR_NOTACQUIRED) return KeyboardRead::NotAcquired;
        if (r == DIERR_INPUTLOST) {
            // Lost input means the system took the device away; clearing the flag makes the next
            // readKey() acquire it again.
            d.acquired = false;
            return KeyboardRead::InputLost;
        }
        if (FAILED(r)) return KeyboardRead::Failed;
        // An overflow is a success code that still delivers events, so it passes the FAILED test.
        // It is remembered here because the following batches may report plain success.
        overflow = overflow || r == DI_BUFFEROVERFLOW;
        for (DWORD i = 0; i < n; ++i)
            out[count++] = {data[i].dwOfs, data[i].dwData & 0xFFu, data[i].dwTimeStamp, data[i].dwSequence};
        if (n == 0) break;
    }
    return overflow ? KeyboardRead::BufferOverflow : KeyboardRead::Ok;
}

}  // namespace

// ----- host side: the simulator's -----------------------------------------------------------

void pushKey(std::uint8_t, bool) {}

void setKeyboardFocus(bool) {}

bool keyboardFocus() {
    HWND main = FindWindowA("FS98MAIN", nullptr);
    // The test for null matters: with no foreground window either, two null handles would compare
    // equal and count as focus.
    return main && GetForegroundWindow() == main;
}

bool keyboardHeldExclusively() {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    for (const auto& d : k.devices)
        if (d->acquired && (d->flags & KeyboardExclusive)) return true;
    return false;
}

// ----- module side: the device --------------------------------------------------------------

std::optional<KeyboardDevice> createKeyboardDevice() {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (k.fails(testing::KeyboardStep::Create)) return std::nullopt;
    Device* d = k.create();
    if (!d) return std::nullopt;
    return d->id;
}

bool setKeyboardDataFormat(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || k.fails(testing::KeyboardStep::DataFormat)) return false;
    // DirectInput needs a data format before it can acquire. This one makes each event's dwOfs the
    // key's scan code, which readInto() passes on.
    return SUCCEEDED(d->dev->SetDataFormat(&c_dfDIKeyboard));
}

bool setKeyboardCooperativeLevel(KeyboardDevice device, std::uint32_t window, std::uint32_t flags) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || k.fails(testing::KeyboardStep::CooperativeLevel)) return false;
    // The flags have the system's own values (DISCL_EXCLUSIVE 1 … DISCL_BACKGROUND 8).
    HWND w = static_cast<HWND>(detail::systemWindowHandle(window));
    if (!w || FAILED(d->dev->SetCooperativeLevel(w, flags))) return false;
    // Stored only after the system accepted them, so a refused call leaves the earlier flags
    // standing.
    d->flags = flags;
    return true;
}

bool setKeyboardBufferSize(KeyboardDevice device, std::uint32_t events) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || events > MaxBufferSize || k.fails(testing::KeyboardStep::BufferSize)) return false;
    return setBuffer(d->dev, events);
}

bool acquireKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || k.failAcquire || k.fails(testing::KeyboardStep::Acquire)) return false;
    // Acquiring a device that is already acquired also counts as success here.
    d->acquired = SUCCEEDED(d->dev->Acquire());
    return d->acquired;
}

bool unacquireKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || !d->acquired || k.fails(testing::KeyboardStep::Unacquire)) return false;
    d->dev->Unacquire();
    d->acquired = false;
    return true;
}

KeyboardRead readKeyboardEvents(KeyboardDevice device, std::span<KeyboardEvent> out, std::size_t& count) {
    // Cleared before the lookup, so an unknown device also reports no events.
    count = 0;
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.find(device);
    if (!d || k.fails(testing::KeyboardStep::Read)) return KeyboardRead::Failed;
    return readInto(*d, out, count);
}

void releaseKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (Device* d = k.find(device)) k.remove(d);
}

// ----- module side: the owner calls ---------------------------------------------------------

bool acquireKeyboard(const void* owner) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (!owner || k.failAcquire || k.fails(testing::KeyboardStep::Acquire)) return false;
    // Repeated calls by one owner are not counted: a single releaseKeyboard() ends the hold.
    if (k.ownedBy(owner)) return true;
    for (const auto& d : k.devices)  // held by another owner, or by a device exclusively
        if (d->owner || (d->acquired && (d->flags & KeyboardExclusive))) return false;
    HWND main = FindWindowA("FS98MAIN", nullptr);
    if (!main) return false;
    Device* d = k.create();
    if (!d) return false;
    d->owner = owner;
    d->flags = KeyboardNonExclusive | KeyboardForeground;
    if (FAILED(d->dev->SetDataFormat(&c_dfDIKeyboard)) || FAILED(d->dev->SetCooperativeLevel(main, d->flags)) ||
        !setBuffer(d->dev, OwnerBufferSize)) {
        // Undoes the half-prepared device; left in the list with its owner set, it would turn away
        // other owners.
        k.remove(d);
        return false;
    }
    // Without the focus the first acquire fails; reads acquire again.
    d->acquired = SUCCEEDED(d->dev->Acquire());
    return true;
}

void releaseKeyboard(const void* owner) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (Device* d = k.ownedBy(owner)) k.remove(d);
}

std::optional<KeyStroke> readKey(const void* owner) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    Device* d = k.ownedBy(owner);
    if (!d) return std::nullopt;
    // The result needs no test here: if acquiring fails, the read below reports it and no key is
    // returned.
    if (!d->acquired) d->acquired = SUCCEEDED(d->dev->Acquire());
    KeyboardEvent e{};
    std::size_t count = 0;
    const KeyboardRead r = readInto(*d, std::span<KeyboardEvent>(&e, 1), count);
    // After an overflow the event read is still good, so it is returned. Further events stay in
    // the system's buffer for the next calls.
    if ((r != KeyboardRead::Ok && r != KeyboardRead::BufferOverflow) || count == 0) return std::nullopt;
    // The time is that of this read, not the event's own time stamp.
    return KeyStroke{static_cast<std::uint8_t>(e.scanCode), (e.data & KeyDownBit) != 0, clock().wallSeconds()};
}

namespace testing {

using Hooks = keyboard_devices::TestHooks<Keyboard>;
// A failing step makes the device call return before it reaches DirectInput. Of the owner calls,
// only acquireKeyboard() asks, and only for the Acquire step.
void failKeyboardStep(KeyboardStep step, bool fail) { Hooks::failStep(keyboard(), step, fail); }
void clearKeyboardFailures() { Hooks::clear(keyboard()); }
void failKeyboardAcquire(bool fail) { Hooks::failAcquire(keyboard(), fail); }
std::size_t keyboardDeviceCount() { return Hooks::count(keyboard()); }

}  // namespace testing

}  // namespace plat
