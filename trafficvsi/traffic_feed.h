// The traffic feed: polls the service's traffic table through the module's link, turns each
// occupied slot into a target relative to the own aircraft, ranks it with the advisory
// logic (threat.h) and keeps the targets, and their drawing order, between polls.
//
// Reads service offsets 0xF000 (table header: slot size, capacity, slots in use, change
// counter) and 0xF008 (120 bytes not interpreted, then the slots in use from 0xF080).
//
// A header whose slots in use exceed the capacity of the first header, or do not fit the
// 4088-byte block (120 + count x slot size, with the last slot's fields inside it), counts
// only the slots that fit both: the feed never reads past what it received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "trafficvsi/own_ship.h"
#include "trafficvsi/threat.h"
#include "trafficvsi/traffic_link.h"

namespace trafficvsi {

constexpr std::uint32_t TableHeaderOffset = 0xF000;
constexpr std::uint32_t TableBlockOffset = 0xF008;
constexpr std::size_t TableHeaderSize = 8;
constexpr std::size_t TableBlockSize = 4088;
constexpr std::size_t TableSlotsAt = 120;       // 0xF080 - 0xF008
constexpr std::size_t SlotFieldsSize = 22;      // id .. vertical speed
constexpr std::size_t FeedRequestSize = 5712;
constexpr std::uint32_t RequiredSimulator = 6;

// The header as the service writes it.
struct TableHeader {
    std::uint16_t slotSize = 0, capacity = 0, inUse = 0, change = 0;
};

// How many of `inUse` slots the feed takes: no more than `capacity`, and only slots whose
// fields lie inside the block.
std::size_t slotsThatFit(std::size_t inUse, std::size_t capacity, std::size_t slotSize) noexcept;

class TrafficFeed {
public:
    // Opens `link` for simulator version 6 with the feed's own request buffer.
    explicit TrafficFeed(TrafficLink& link) noexcept;
    ~TrafficFeed();
    TrafficFeed(const TrafficFeed&) = delete;
    TrafficFeed& operator=(const TrafficFeed&) = delete;

    // One polling step; does nothing unless connected.
    void poll(const OwnShipState& own);

    bool connected() const { return connected_; }
    LinkResult openResult() const { return openResult_; }
    std::size_t count() const { return count_; }
    std::span<const TrafficTarget* const> order() const { return {order_.data(), count_}; }
    std::span<const TrafficTarget> targets() const { return targets_; }
    int advisoryCount() const { return advisoryCount_; }
    int resolutionCount() const { return resolutionCount_; }
    std::uint16_t lastChange() const { return lastChange_; }

private:
    void evaluate(const OwnShipState& own);

    TrafficLink& link_;
    bool connected_ = false;
    LinkResult openResult_ = LinkOk;
    std::uint16_t lastChange_ = 0xFFFF;
    alignas(8) std::array<std::byte, TableHeaderSize + TableBlockSize> data_{};
    alignas(8) std::array<std::byte, FeedRequestSize> request_{};
    std::vector<TrafficTarget> targets_;     // one per slot of the first header's capacity
    std::vector<const TrafficTarget*> order_;
    std::size_t count_ = 0;
    int advisoryCount_ = 0, resolutionCount_ = 0;
};

}  // namespace trafficvsi
