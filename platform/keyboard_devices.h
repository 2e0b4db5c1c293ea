// The bookkeeping both keyboard backends share: the devices by id and by owner, the steps a
// test makes fail, and the test hooks of keyboard.h over them. Each backend derives its
// keyboard record from DeviceList<its device record> (with `id` and `owner` fields) and
// defines its test hooks as one-line calls of TestHooks.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/keyboard.h"

namespace plat::keyboard_devices {

constexpr std::uint32_t MaxBufferSize = 1024;
constexpr std::uint32_t OwnerBufferSize = 64;  // the owner calls' buffer
constexpr std::size_t StepCount = 7;

template <class Device>
struct DeviceList {
    std::mutex mutex;
    std::vector<std::unique_ptr<Device>> devices;
    KeyboardDevice nextId = 1;
    bool failAcquire = false;
    std::array<bool, StepCount> failing{};

    Device* find(KeyboardDevice id) {
        for (auto& d : devices)
            if (d->id == id) return d.get();
        return nullptr;
    }
    Device* ownedBy(const void* owner) {
        for (auto& d : devices)
            if (owner && d->owner == owner) return d.get();
        return nullptr;
    }
    bool fails(testing::KeyboardStep step) const { return failing[static_cast<std::size_t>(step)]; }
};

// keyboard.h's test hooks over the backend's keyboard record.
template <class Keyboard>
struct TestHooks {
    static void failStep(Keyboard& k, testing::KeyboardStep step, bool fail) {
        std::lock_guard lock(k.mutex);
        k.failing[static_cast<std::size_t>(step)] = fail;
    }
    static void clear(Keyboard& k) {
        std::lock_guard lock(k.mutex);
        k.failing = {};
        k.failAcquire = false;
    }
    static void failAcquire(Keyboard& k, bool fail) {
        std::lock_guard lock(k.mutex);
        k.failAcquire = fail;
    }
    static std::size_t count(Keyboard& k) {
        std::lock_guard lock(k.mutex);
        return k.devices.size();
    }
};

}  // namespace plat::keyboard_devices
