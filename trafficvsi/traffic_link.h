// The client of the "UIPCMAIN" data service: one connection per module, a request buffer of
// read and write records borrowed from the caller of Open, and the exchange that sends the
// records to the service's window in one message and delivers what it read.
//
// Finds: the window of class "UIPCMAIN". Sends it: message 0x47F (wParam = bytes queued,
// lParam = the buffer's address). Reads service offsets 0x3304 (service version) and 0x3308
// (simulator identity); writes 0x330A (client version 1100).
//
// Each queued read's destination and length stay on our side, in the link's own list:
// after an exchange the data is delivered by walking that list, never by following the
// record heads in the buffer, which the service may have rewritten. A reply can so never
// make the module write outside the destinations it queued.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/windows.h"

namespace trafficvsi {

// Result codes of the link's operations.
enum LinkResult : std::int32_t {
    LinkOk = 0,
    LinkAlreadyOpen = 1,
    LinkNoService = 2,
    LinkNoBuffer = 6,
    LinkWrongService = 7,
    LinkWrongSimulator = 8,
    LinkNotOpen = 9,
    LinkNothingQueued = 10,
    LinkNoAnswer = 13,
    LinkDoesNotFit = 15,
};

constexpr const char* ServiceWindowClass = "UIPCMAIN";
constexpr std::uint32_t ServiceMessage = 0x47F;
constexpr std::size_t LinkBufferLimit = 0x7F00;  // the most of a buffer the link uses
constexpr std::size_t LinkBufferMinimum = 32;

// Record kinds of the request buffer.
constexpr std::uint32_t ReadRecord = 1, WriteRecord = 2, EndRecord = 0;
constexpr std::size_t ReadHead = 16, WriteHead = 12, EndMarker = 4;

// Service memory the link itself uses.
constexpr std::uint32_t ServiceVersionOffset = 0x3304;
constexpr std::uint32_t SimulatorIdentityOffset = 0x3308;
constexpr std::uint32_t ClientVersionOffset = 0x330A;
constexpr std::uint32_t MinimumServiceVersion = 0x19980005;
constexpr std::uint32_t IdentityMask = 0xFFFF0000u, IdentityMark = 0xFADE0000u;
constexpr std::uint16_t ClientVersion = 1100;

// A read waiting for the next exchange: where its data lies in the buffer, how long it is
// and where it goes.
struct QueuedRead {
    std::size_t dataOffset = 0;
    std::uint32_t length = 0;
    void* destination = nullptr;
};

struct TrafficLink {
    std::optional<plat::WindowId> window;   // the service window; none when closed
    std::byte* start = nullptr;             // the borrowed buffer; set exactly while open
    std::size_t cursor = 0;                 // next free byte, from the start
    std::size_t capacity = 0;
    std::uint32_t serviceVersion = 0;
    std::uint32_t simulatorIdentity = 0;    // after a successful Open its low 16 bits only
    // Every record takes at least 16 bytes, so the buffer never holds more reads than this.
    std::array<QueuedRead, LinkBufferLimit / ReadHead> reads{};
    std::size_t readCount = 0;

    bool open() const { return start != nullptr; }
};

// requiredSimulator 0 accepts any simulator version.
bool linkOpen(TrafficLink& link, std::uint32_t requiredSimulator, LinkResult& result, std::byte* buffer,
              std::size_t size) noexcept;
bool linkRead(TrafficLink& link, std::uint32_t offset, std::uint32_t count, void* destination,
              LinkResult& result) noexcept;
bool linkWrite(TrafficLink& link, std::uint32_t offset, std::uint32_t count, const void* source,
               LinkResult& result) noexcept;
bool linkProcess(TrafficLink& link, LinkResult& result) noexcept;
void linkClose(TrafficLink& link) noexcept;

}  // namespace trafficvsi
