// The "UIPCMAIN" inter-process data service as panelhost plays it: a window of class
// "UIPCMAIN" in the platform's window registry (on Windows a window of the system's as well,
// service_window.h) that answers message 0x47F over a flat, offset-addressed memory of
// 64 KiB. The message carries a buffer of records (read: kind 1, offset, byte count,
// destination, data; write: kind 2, offset, byte count, data; end: 0); the service executes
// them in order, filling the data of each read, and answers 1.
//
// Memory laid out here:
//   0x3304  u32  service version (0x19980005 unless a script changes it)
//   0x3308  u32  simulator identity: 0xFADE0000 | simulator version 6
//   0x330A  u16  written by clients: their version, kept aside (the identity stays)
//   0xF000  u16 slot size (40), u16 capacity (96), u16 slots in use, u16 change counter
//   0xF080  the traffic slots: u32 id, f32 latitude, f32 longitude, f32 altitude (feet),
//           u16 heading (65536 = 360 degrees), u16 ground speed (knots), s16 vertical speed
//           (feet per minute); the rest of each 40-byte slot is zero
// Other offsets read as zero and take writes. The version words and the table are the
// service's own: writes to them are ignored.
//
// A request that breaks the record layout (a record running past the bytes the message
// names, an offset range outside the memory, an unknown kind) stops the request there: the
// records before it have run, none after it runs, and the answer is 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "platform/windows.h"

namespace outside {

constexpr std::uint32_t UipcServiceVersion = 0x19980005;
constexpr std::uint32_t UipcSimulatorIdentity = 0xFADE0006;
constexpr std::uint32_t UipcMessage = 0x47F;
constexpr std::size_t UipcMemorySize = 0x10000;
constexpr std::uint32_t UipcTableHeader = 0xF000;
constexpr std::uint32_t UipcTableSlots = 0xF080;
constexpr std::uint16_t UipcSlotSize = 40;
constexpr std::uint16_t UipcSlotCapacity = 96;

// One aircraft as the traffic table holds it.
struct UipcTrafficSlot {
    std::uint32_t id = 0;  // 0: empty
    float latitude = 0, longitude = 0, altitude = 0;
    std::uint16_t heading = 0, groundSpeed = 0;
    std::int16_t verticalSpeed = 0;
};

class UipcService {
public:
    UipcService();
    ~UipcService();
    UipcService(const UipcService&) = delete;
    UipcService& operator=(const UipcService&) = delete;

    // Registers the service window (present) or takes it away (absent).
    void setPresent(bool present);
    bool present() const { return window_.has_value(); }
    // What the service reports of itself.
    void setServiceVersion(std::uint32_t version);
    void setSimulatorIdentity(std::uint32_t identity);
    // The answer to every request from now on: 1 executes it, anything else refuses it.
    void setReply(std::intptr_t reply);

    // Writes the table: slot i holds slots[i] (an id of 0 leaves it empty), slots in use
    // = slots.size() (at most the capacity); the change counter moves when anything changed.
    void publishTraffic(std::span<const UipcTrafficSlot> slots);
    std::uint16_t changeCounter() const;
    std::optional<std::uint16_t> clientVersion() const;
    std::uint64_t requests() const;

    // The message handler (public for tests that call it without the window).
    std::intptr_t handle(std::uint32_t msg, std::uintptr_t bytes, std::intptr_t buffer);

private:
    bool execute(std::byte* buffer, std::size_t bytes);
    void putWord(std::uint32_t offset, std::uint32_t v);

    mutable std::mutex mutex_;
    std::array<std::byte, UipcMemorySize> memory_{};
    std::optional<plat::WindowId> window_;
#ifdef _WIN32
    void* systemWindow_ = nullptr;  // the system's window of the service as well
#endif
    std::intptr_t reply_ = 1;
    std::optional<std::uint16_t> clientVersion_;
    std::uint64_t requests_ = 0;
};

}  // namespace outside
