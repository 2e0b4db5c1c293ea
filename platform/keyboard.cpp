#include "platform/keyboard.h"

#include <deque>
#include <mutex>

#include "platform/clock.h"

namespace plat {
namespace {

constexpr std::size_t BufferSize = 64;  // strokes beyond this are dropped, as a device buffer would

struct Device {
    std::mutex mutex;
    std::deque<KeyStroke> buffer;
    const void* owner = nullptr;
    bool focus = true;
    bool failAcquire = false;
};

Device& device() {
    static Device d;
    return d;
}

}  // namespace

void pushKey(std::uint8_t scanCode, bool down) {
    double now = clock().wallSeconds();
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (!d.focus || d.buffer.size() >= BufferSize) return;
    d.buffer.push_back({scanCode, down, now});
}

void setKeyboardFocus(bool on) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    d.focus = on;
    if (!on) d.buffer.clear();
}

bool keyboardFocus() {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    return d.focus;
}

bool acquireKeyboard(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.failAcquire || !owner || (d.owner && d.owner != owner)) return false;
    d.owner = owner;
    return true;
}

void releaseKeyboard(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.owner == owner) {
        d.owner = nullptr;
        d.buffer.clear();
    }
}

std::optional<KeyStroke> readKey(const void* owner) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    if (d.owner != owner || d.buffer.empty()) return std::nullopt;
    KeyStroke k = d.buffer.front();
    d.buffer.pop_front();
    return k;
}

namespace testing {
void failKeyboardAcquire(bool fail) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    d.failAcquire = fail;
}
}  // namespace testing

}  // namespace plat
