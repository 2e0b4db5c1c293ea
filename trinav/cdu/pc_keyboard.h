// PC keyboard mode: one CDU at a time takes its keys from the PC keyboard. The device is set
// up at module load, acquired for the unit whose CDU toggles the mode on, read by the worker
// at every pace step and released when the mode ends (the keypad slash, a toggle, any unit
// switched OFF, module unload). Each key release is one CDU action on the target unit.
//
// Reads: the platform keyboard device (buffered events, 16 at most between polls) and the
// window of class "FS98MAIN". Writes: the module's keyboard state (below); the target unit's
// CDU through cduKey and the control steps; codes 08-90 (set-up) and 08-91 (acquisition).
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "trinav/unit/update_context.h"

namespace trinav {

struct InsSystem;

// The module-wide state of the mode. Written under the three unit locks (toggle, poll, OFF
// entry), so a unit's lock is enough to read it for the CDU lamp.
struct PcKeyboard {
    std::int32_t keyboardAvailable = 0;   // the device was set up at module load
    std::int32_t keyboardModeUnit = 0;    // the unit in PC keyboard mode (its CDU lamp lit), 0 none
    std::int32_t keyboardTargetUnit = 0;  // the unit the device is acquired for, 0 none
    plat::KeyboardDevice device = 0;
};

// Events read at one poll: the device's buffer size.
constexpr std::uint32_t KeyboardBufferEvents = 16;
// Cooperative level: exclusive while the simulator's main window is in front.
constexpr std::uint32_t KeyboardCooperation = plat::KeyboardExclusive | plat::KeyboardForeground;
constexpr const char* SimulatorWindowClass = "FS98MAIN";

// At module load, after the unit numbers are set: creates the device and sets it up; on any
// failure the later steps are skipped and every unit gets code 08-90 (state 1).
void setUpKeyboard(InsSystem& sys);
// At module unload: the device unacquired and released.
void shutDownKeyboard(InsSystem& sys);

// The CDU's "Toggle ON/OFF PC Keyboard Mode" area of unit `unit`: off when that unit had the
// mode, else the mode moves to it.
void toggleKeyboardMode(InsSystem& sys, std::int32_t unit);
void acquireKeyboard(InsSystem& sys, std::int32_t unit);
void releaseKeyboard(InsSystem& sys);
// The mode ends (any unit switched OFF): released, no unit in the mode.
void leaveKeyboardMode(InsSystem& sys);
// The worker's poll at a pace step, under the three unit locks.
void pollKeyboard(InsSystem& sys, const UpdateContext& ctx);
// The CDU's PC keyboard lamp: 1 while `unit` is in PC keyboard mode.
std::int32_t keyboardLamp(const InsSystem& sys, std::int32_t unit);

}  // namespace trinav
