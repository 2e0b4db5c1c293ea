// The PC keyboard as a buffered key device. The host pushes key strokes (scan codes, down
// and up) while the simulator's main window has the focus; every acquired device gets them
// in its own buffer, in order.
//
// A module works a device in the steps a system keyboard device takes: create it, give it
// its data format (256 keys, one byte each), its cooperative level for a window (exclusive
// and foreground: while it is acquired the host's own keys do not act, and without the
// focus it loses the keyboard), the size of its event buffer, then acquire, read buffered
// events, unacquire and release. Every step can fail and says so; each has a failure a test
// can inject.
//
// The older owner calls (acquireKeyboard / releaseKeyboard / readKey) work one device per
// owner on the same keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plat {

struct KeyStroke {
    std::uint8_t scanCode;
    bool down;
    double wallSeconds;
};

// ----- host side ---------------------------------------------------------------------------

// A key going down or up on the PC keyboard. Reaches nothing while the main window lacks
// the focus.
void pushKey(std::uint8_t scanCode, bool down);
void setKeyboardFocus(bool mainWindowHasFocus);
bool keyboardFocus();
// True while a device holds the keyboard exclusively: the host then keeps its own keys out
// of the way and hands every key to the device.
bool keyboardHeldExclusively();

// ----- module side: the device ---------------------------------------------------------------

using KeyboardDevice = std::uint32_t;  // never 0

// One buffered event, 16 bytes as the device delivers them.
struct KeyboardEvent {
    std::uint32_t scanCode = 0;
    std::uint32_t data = 0;       // KeyDownBit set when the key went down, clear when it went up
    std::uint32_t timeStamp = 0;  // milliseconds of the platform clock
    std::uint32_t sequence = 0;   // counts the keyboard's events, one sequence for all devices
};
static_assert(sizeof(KeyboardEvent) == 16, "the device's event record is 16 bytes");
constexpr std::uint32_t KeyDownBit = 0x80;

// Cooperative level flags (as the system's device takes them).
constexpr std::uint32_t KeyboardExclusive = 0x1;
constexpr std::uint32_t KeyboardNonExclusive = 0x2;
constexpr std::uint32_t KeyboardForeground = 0x4;
constexpr std::uint32_t KeyboardBackground = 0x8;

// What a buffered read reports. Only Ok is plain success; with BufferOverflow the events
// that fitted are delivered and the rest of the keys since the last read are lost.
enum class KeyboardRead { Ok, BufferOverflow, NotAcquired, InputLost, Failed };

// The system keyboard device, not yet set up; nullopt when it cannot be created.
std::optional<KeyboardDevice> createKeyboardDevice();
// The data format of the keyboard (one byte per key of 256).
bool setKeyboardDataFormat(KeyboardDevice device);
// The cooperative level for the window (plat::WindowId, platform/windows.h; must exist).
bool setKeyboardCooperativeLevel(KeyboardDevice device, std::uint32_t window, std::uint32_t flags);
// The number of events the device buffers between reads (1..1024); 0 leaves it unbuffered.
bool setKeyboardBufferSize(KeyboardDevice device, std::uint32_t events);
// Takes the keyboard. Fails before the set-up is complete, for a foreground device while the
// main window lacks the focus, and while another device holds the keyboard exclusively.
bool acquireKeyboardDevice(KeyboardDevice device);
// Gives the keyboard back; the buffer is emptied. Fails for a device that is not acquired.
bool unacquireKeyboardDevice(KeyboardDevice device);
// Takes up to out.size() buffered events, oldest first; `count` says how many.
KeyboardRead readKeyboardEvents(KeyboardDevice device, std::span<KeyboardEvent> out, std::size_t& count);
// Ends the device (unacquired first when needed).
void releaseKeyboardDevice(KeyboardDevice device);

// ----- module side: the older owner calls ----------------------------------------------------------

// Exclusive use of the keyboard by `owner`; fails while another owner or device holds it,
// or when a test injected a failure.
bool acquireKeyboard(const void* owner);
void releaseKeyboard(const void* owner);
std::optional<KeyStroke> readKey(const void* owner);  // nullopt when the buffer is empty

namespace testing {
enum class KeyboardStep { Create, DataFormat, CooperativeLevel, BufferSize, Acquire, Unacquire, Read };
// Calls of this step fail until cleared.
void failKeyboardStep(KeyboardStep step, bool fail);
void clearKeyboardFailures();
// Every acquisition fails (the older switch, kept).
void failKeyboardAcquire(bool fail);
// Devices still alive (a test of a module's unload looks for 0).
std::size_t keyboardDeviceCount();
}  // namespace testing

}  // namespace plat
