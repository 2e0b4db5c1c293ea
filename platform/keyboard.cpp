// Linux backend of the keyboard device: the host's key strokes fan out to the acquired
// devices, each with a ring buffer of the size it asked for (allocated when it asks, so a
// key stroke never allocates).
#include "platform/keyboard.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard_devices.h"

namespace plat {
namespace {

using keyboard_devices::MaxBufferSize;
using keyboard_devices::OwnerBufferSize;

// One device's set-up, its ring of waiting events and its acquisition state. Access goes through
// Keyboard's mutex; the struct has no lock of its own.
struct DeviceState {
    KeyboardDevice id = 0;
    const void* owner = nullptr;  // set for a device of the older owner calls
    bool formatSet = false, levelSet = false;
    std::uint32_t window = 0, flags = 0;
    std::vector<KeyboardEvent> ring;  // capacity = buffer size
    // head indexes the oldest event and count says how many wait. The next free slot is derived
    // from both, so a full ring and an empty one stay distinct.
    std::size_t head = 0, count = 0;
    bool acquired = false;
    bool lost = false;      // taken away by a loss of focus; the next read says so
    bool overflow = false;  // keys were lost since the last read

    bool exclusive() const { return (flags & KeyboardExclusive) != 0; }
    bool foreground() const { return (flags & KeyboardForeground) != 0; }
    void empty() { head = count = 0; }
    // A full ring keeps its oldest events and drops the new one, and the overflow flag carries the
    // loss to the next buffered read. A device with no buffer ignores keys without flagging
    // anything.
    void push(const KeyboardEvent& e) {
        if (ring.empty()) return;
        if (count == ring.size()) {
            overflow = true;
            return;
        }
        // The write position wraps: with 4 slots, head 3 and count 2, the event goes to (3 + 2) %
        // 4 = slot 1.
        ring[(head + count) % ring.size()] = e;
        ++count;
    }
    // Needs count > 0, which the callers check first; that also guarantees a ring size other than
    // zero for the modulo.
    KeyboardEvent pop() {
        KeyboardEvent e = ring[head];
        head = (head + 1) % ring.size();
        --count;
        return e;
    }
};

// The one keyboard record behind all calls. Its methods take no lock: callers hold the mutex,
// which is not recursive.
struct Keyboard : keyboard_devices::DeviceList<DeviceState> {
    std::uint32_t sequence = 0;
    bool focus = true;

    // Exclusivity conflicts in both directions: an acquired exclusive device blocks everyone else,
    // and an exclusive newcomer is blocked by any acquired device, even a shared one. Two shared
    // devices coexist.
    bool heldByOther(const DeviceState& self) const {
        return std::any_of(devices.begin(), devices.end(), [&](const auto& d) {
            return d.get() != &self && d->acquired && (d->exclusive() || self.exclusive());
        });
    }
    bool acquire(DeviceState& d) {
        if (failAcquire || fails(testing::KeyboardStep::Acquire)) return false;
        if (!d.formatSet || !d.levelSet) return false;
        // Acquiring again succeeds without reaching the reset below, so waiting events and a
        // pending overflow survive.
        if (d.acquired) return true;
        if (d.foreground() && !focus) return false;
        if (heldByOther(d)) return false;
        d.acquired = true;
        // A new acquisition starts clean: an earlier loss of focus or overflow is not reported
        // against it.
        d.lost = false;
        d.overflow = false;
        d.empty();
        return true;
    }
    // Destroys the device state, so `d` and every pointer to it dangle afterwards.
    void remove(DeviceState* d) {
        devices.erase(std::remove_if(devices.begin(), devices.end(), [&](const auto& p) { return p.get() == d; }),
                      devices.end());
    }
};

Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

}  // namespace

void pushKey(std::uint8_t scanCode, bool down) {
    const std::uint32_t now = clock().tickMs();
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (!k.focus) return;
    // The number advances for each key that arrives with focus, even when no device is acquired or
    // a ring is full. A reader therefore sees a gap where it missed keys: 5 followed by 8 means 6
    // and 7 never reached it.
    const KeyboardEvent e{scanCode, down ? KeyDownBit : 0u, now, ++k.sequence};
    for (auto& d : k.devices)
        if (d->acquired) d->push(e);
}

void setKeyboardFocus(bool on) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    k.focus = on;
    if (on) return;
    // Keys waiting in any buffer are gone with the focus; a foreground device also loses
    // the keyboard, and its next read says so.
    for (auto& d : k.devices) {
        d->empty();
        if (!d->acquired || !d->foreground()) continue;
        d->acquired = false;
        d->lost = true;
    }
}

bool keyboardFocus() {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    return k.focus;
}

bool keyboardHeldExclusively() {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    // The exclusive level alone does not count; the device must also be acquired. An owner-call
    // device still counts without focus, since it is not foreground.
    return std::any_of(k.devices.begin(), k.devices.end(), [](const auto& d) { return d->acquired && d->exclusive(); });
}

std::optional<KeyboardDevice> createKeyboardDevice() {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (k.fails(testing::KeyboardStep::Create)) return std::nullopt;
    auto d = std::make_unique<DeviceState>();
    d->id = k.nextId++;
    // Ids wrap after 4294967295; 0 is skipped because it is never a valid device.
    if (k.nextId == 0) k.nextId = 1;
    const KeyboardDevice id = d->id;
    k.devices.push_back(std::move(d));
    return id;
}

bool setKeyboardDataFormat(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    if (!d || d->acquired || k.fails(testing::KeyboardStep::DataFormat)) return false;
    d->formatSet = true;
    return true;
}

bool setKeyboardCooperativeLevel(KeyboardDevice device, std::uint32_t window, std::uint32_t flags) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    if (!d || d->acquired || window == 0 || k.fails(testing::KeyboardStep::CooperativeLevel)) return false;
    // Exactly one of each pair.
    const bool exclusive = (flags & KeyboardExclusive) != 0, shared = (flags & KeyboardNonExclusive) != 0;
    const bool foreground = (flags & KeyboardForeground) != 0, background = (flags & KeyboardBackground) != 0;
    // Flags 0x5 (exclusive, foreground) pass; 0x3 sets both of the first pair and 0x1 neither of
    // the second, so both are refused.
    if (exclusive == shared || foreground == background) return false;
    // The system keeps background devices from holding the keyboard exclusively.
    if (exclusive && background) return false;
    d->window = window;
    d->flags = flags;
    d->levelSet = true;
    return true;
}

bool setKeyboardBufferSize(KeyboardDevice device, std::uint32_t events) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    if (!d || d->acquired || events > MaxBufferSize || k.fails(testing::KeyboardStep::BufferSize)) return false;
    // Resizing discards the old contents and is refused while acquired, so no delivered keys are
    // lost here. With 0 events the ring stays empty and buffered reads return Failed.
    d->ring.assign(events, KeyboardEvent{});
    d->empty();
    return true;
}

bool acquireKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    return d && k.acquire(*d);
}

bool unacquireKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    if (!d || k.fails(testing::KeyboardStep::Unacquire)) return false;
    if (!d->acquired) {
        // Taken away by a loss of focus: the device is already free.
        const bool wasLost = d->lost;
        // The loss is acknowledged once: the first unacquire after it succeeds, a second fails,
        // and reads then report NotAcquired instead of InputLost.
        d->lost = false;
        return wasLost;
    }
    d->acquired = false;
    d->empty();
    return true;
}

KeyboardRead readKeyboardEvents(KeyboardDevice device, std::span<KeyboardEvent> out, std::size_t& count) {
    count = 0;
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.find(device);
    if (!d || d->ring.empty() || k.fails(testing::KeyboardStep::Read)) return KeyboardRead::Failed;
    if (!d->acquired) return d->lost ? KeyboardRead::InputLost : KeyboardRead::NotAcquired;
    while (count < out.size() && d->count > 0) out[count++] = d->pop();
    // Checked after the copy, so the events that fitted are delivered along with the overflow
    // result. The flag clears even if `out` was too small to drain the ring.
    if (d->overflow) {
        d->overflow = false;
        return KeyboardRead::BufferOverflow;
    }
    return KeyboardRead::Ok;
}

void releaseKeyboardDevice(KeyboardDevice device) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    // Removing an acquired device also frees the keyboard, because conflicts are judged from the
    // list alone.
    if (DeviceState* d = k.find(device)) k.remove(d);
}

bool acquireKeyboard(const void* owner) {
    if (!owner) return false;
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = k.ownedBy(owner);
    if (!d) {
        auto made = std::make_unique<DeviceState>();
        made->id = k.nextId++;
        if (k.nextId == 0) k.nextId = 1;
        made->owner = owner;
        made->formatSet = made->levelSet = true;
        made->window = 1;
        made->flags = KeyboardExclusive;  // not foreground: it keeps the keyboard across a loss of focus
        made->ring.assign(OwnerBufferSize, KeyboardEvent{});
        d = made.get();
        k.devices.push_back(std::move(made));
    }
    // A refused owner leaves no device behind, while one already holding the keyboard keeps it
    // even when the injected failure makes this call return false. Neither focus nor the per-step
    // failures are consulted here.
    if (k.failAcquire || k.heldByOther(*d)) {
        if (!d->acquired) k.remove(d);
        return false;
    }
    // A repeated call by the holder keeps its waiting keys.
    if (!d->acquired) {
        d->acquired = true;
        d->lost = false;
        d->overflow = false;
        d->empty();
    }
    return true;
}

void releaseKeyboard(const void* owner) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    if (DeviceState* d = owner ? k.ownedBy(owner) : nullptr) k.remove(d);
}

std::optional<KeyStroke> readKey(const void* owner) {
    Keyboard& k = keyboard();
    std::lock_guard lock(k.mutex);
    DeviceState* d = owner ? k.ownedBy(owner) : nullptr;
    if (!d || d->count == 0) return std::nullopt;
    const KeyboardEvent e = d->pop();
    // The older calls report wall seconds; the event carries the tick of its arrival.
    const double age = static_cast<double>(static_cast<std::uint32_t>(clock().tickMs() - e.timeStamp)) / 1000.0;
    // The unsigned 32-bit difference survives a tick wrap: an event at 4294967290 read at tick 4
    // is 10 ms old, so 0.01 s is taken off the current wall time.
    return KeyStroke{static_cast<std::uint8_t>(e.scanCode), (e.data & KeyDownBit) != 0, clock().wallSeconds() - age};
}

namespace testing {

using Hooks = keyboard_devices::TestHooks<Keyboard>;
// The hooks lock the keyboard's mutex themselves, so they must not be called with it held.
void failKeyboardStep(KeyboardStep step, bool fail) { Hooks::failStep(keyboard(), step, fail); }
void clearKeyboardFailures() { Hooks::clear(keyboard()); }
void failKeyboardAcquire(bool fail) { Hooks::failAcquire(keyboard(), fail); }
std::size_t keyboardDeviceCount() { return Hooks::count(keyboard()); }

}  // namespace testing

}  // namespace plat
