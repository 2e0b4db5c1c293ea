#include "trinav/cdu/pc_keyboard.h"

#include <iterator>
#include <span>

#include "platform/windows.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/ins_system.h"

namespace trinav {

namespace {


enum class KeyAction : std::uint8_t { Key, WaypointSelector, Brightness, DataSelector, LegSwitching, Leave };

struct KeyMapEntry {
    std::uint32_t scanCode;
    KeyAction action;
    std::int32_t value;  // the CDU key, or the step's direction
};

// Scan codes as the device numbers the keys. Keypad and main-row digits are the same CDU
// digits; the compass letters follow the PC keypad (8 N, 2 S), which cduKey applies for
// keys from the PC keyboard.
constexpr KeyMapEntry KeyMap[] = {
    {2, KeyAction::Key, 1},   {3, KeyAction::Key, 2},   {4, KeyAction::Key, 3},   {5, KeyAction::Key, 4},
    {6, KeyAction::Key, 5},   {7, KeyAction::Key, 6},   {8, KeyAction::Key, 7},   {9, KeyAction::Key, 8},
    {10, KeyAction::Key, 9},  {11, KeyAction::Key, 0},
    {79, KeyAction::Key, 1},  {80, KeyAction::Key, 2},  {81, KeyAction::Key, 3},
    {75, KeyAction::Key, 4},  {76, KeyAction::Key, 5},  {77, KeyAction::Key, 6},
    {71, KeyAction::Key, 7},  {72, KeyAction::Key, 8},  {73, KeyAction::Key, 9},
    {82, KeyAction::Key, 0},
    {83, KeyAction::Key, ClearKey},       // keypad decimal point
    {156, KeyAction::Key, InsertKey},     // keypad Enter
    {201, KeyAction::Key, InsertKey},     // Page Up
    {210, KeyAction::Key, HoldKey},       // Insert
    {199, KeyAction::Key, RemoteKey},     // Home
    {209, KeyAction::Key, LegChangeKey},  // Page Down
    {207, KeyAction::WaypointSelector, +1},  // End
    {211, KeyAction::WaypointSelector, -1},  // Delete
    {200, KeyAction::Brightness, +1},        // Up
    {208, KeyAction::Brightness, -1},        // Down
    {205, KeyAction::DataSelector, +1},      // Right
    {203, KeyAction::DataSelector, -1},      // Left
    {74, KeyAction::LegSwitching, +1},       // keypad minus: AUTO
    {78, KeyAction::LegSwitching, -1},       // keypad plus: MAN
    {181, KeyAction::Leave, 0},              // keypad slash
};

const KeyMapEntry* mapped(std::uint32_t scanCode) {
    for (const KeyMapEntry& e : KeyMap)
        if (e.scanCode == scanCode) return &e;
    return nullptr;
}

void perform(InsSystem& sys, InsUnit& unit, const KeyMapEntry& e, const UpdateContext& ctx) {
    switch (e.action) {
    case KeyAction::Key: cduKey(sys, unit, e.value, ctx, KeySource::PcKeyboard); break;
    case KeyAction::WaypointSelector: stepWaypointSelector(unit, e.value); break;
    case KeyAction::Brightness: stepBrightness(unit, e.value); break;
    case KeyAction::DataSelector: stepDataSelector(unit, e.value); break;
    case KeyAction::LegSwitching: setLegSwitching(unit, e.value); break;
    case KeyAction::Leave: leaveKeyboardMode(sys); break;
    }
}

bool setUpDevice(PcKeyboard& k) {
    const std::optional<plat::KeyboardDevice> device = plat::createKeyboardDevice();
    if (!device) return false;
    k.device = *device;
    if (!plat::setKeyboardDataFormat(k.device)) return false;
    const std::optional<plat::WindowId> window = plat::findWindow(SimulatorWindowClass);
    if (!window || !plat::setKeyboardCooperativeLevel(k.device, *window, KeyboardCooperation)) return false;
    return plat::setKeyboardBufferSize(k.device, KeyboardBufferEvents);
}

}  // namespace

void setUpKeyboard(InsSystem& sys) {
    PcKeyboard& k = sys.keyboard;
    if (k.keyboardAvailable != 0) return;
    if (setUpDevice(k)) {
        k.keyboardAvailable = 1;
        return;
    }
    // A device made before the failing step is not kept.
    if (k.device != 0) plat::releaseKeyboardDevice(k.device);
    k.device = 0;
    for (InsUnit& u : sys.units) raiseCode(u, Code::KeyboardSetUpFailed, CodeState::Recorded);
}

void shutDownKeyboard(InsSystem& sys) {
    PcKeyboard& k = sys.keyboard;
    if (k.device != 0) {
        plat::unacquireKeyboardDevice(k.device);
        plat::releaseKeyboardDevice(k.device);
    }
    k = PcKeyboard{};
}

void toggleKeyboardMode(InsSystem& sys, std::int32_t unit) {
    PcKeyboard& k = sys.keyboard;
    const std::int32_t old = k.keyboardModeUnit;
    if (old != 0) {
        releaseKeyboard(sys);
        k.keyboardModeUnit = 0;
    }
    if (old == unit || unitByNumber(sys, unit) == nullptr) return;
    k.keyboardModeUnit = unit;
    acquireKeyboard(sys, unit);
}

void acquireKeyboard(InsSystem& sys, std::int32_t unit) {
    PcKeyboard& k = sys.keyboard;
    if (k.keyboardAvailable == 0) return;
    if (plat::acquireKeyboardDevice(k.device)) {
        k.keyboardTargetUnit = unit;
        return;
    }
    if (InsUnit* u = unitByNumber(sys, unit)) raiseCode(*u, Code::KeyboardAcquireFailed, CodeState::Recorded);
}

void releaseKeyboard(InsSystem& sys) {
    PcKeyboard& k = sys.keyboard;
    if (k.keyboardAvailable == 0) return;
    if (plat::unacquireKeyboardDevice(k.device)) k.keyboardTargetUnit = 0;
}

void leaveKeyboardMode(InsSystem& sys) {
    releaseKeyboard(sys);
    sys.keyboard.keyboardModeUnit = 0;
}

void pollKeyboard(InsSystem& sys, const UpdateContext& ctx) {
    PcKeyboard& k = sys.keyboard;
    if (k.keyboardAvailable == 0) return;
    plat::KeyboardEvent events[KeyboardBufferEvents];
    std::size_t count = 0;
    if (plat::readKeyboardEvents(k.device, events, count) != plat::KeyboardRead::Ok) {
        // Lost to the background, or the buffer overflowed: this step's keys are dropped
        // either way; a read after a successful re-acquisition gets what came since.
        if (!plat::acquireKeyboardDevice(k.device)) return;
        if (plat::readKeyboardEvents(k.device, events, count) != plat::KeyboardRead::Ok) return;
    }
    // The slash key releases the keyboard; the rest of the step still goes to the same unit.
    InsUnit* unit = unitByNumber(sys, k.keyboardTargetUnit);
    if (unit == nullptr) return;
    for (const plat::KeyboardEvent& e : std::span(events, count)) {
        if ((e.data & plat::KeyDownBit) != 0) continue;
        if (const KeyMapEntry* entry = mapped(e.scanCode)) perform(sys, *unit, *entry, ctx);
    }
}

std::int32_t keyboardLamp(const InsSystem& sys, std::int32_t unit) {
    return unit != 0 && sys.keyboard.keyboardModeUnit == unit ? 1 : 0;
}

}  // namespace trinav
