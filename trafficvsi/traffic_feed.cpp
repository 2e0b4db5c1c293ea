#include "trafficvsi/traffic_feed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/longitude.h"

namespace trafficvsi {
namespace {

template <class T>
T fieldAt(const std::byte* p) {
    // Copying the bytes avoids a misaligned read, since the slot size comes from the header and a
    // slot may start at any byte offset.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TableHeader headerAt(const std::byte* p) {
    return {fieldAt<std::uint16_t>(p), fieldAt<std::uint16_t>(p + 2), fieldAt<std::uint16_t>(p + 4),
            fieldAt<std::uint16_t>(p + 6)};
}

struct Slot {
    std::uint32_t id;
    float latitude, longitude, altitude;
    std::uint16_t heading, groundSpeed;
    std::int16_t verticalSpeed;
};

Slot slotAt(const std::byte* p) {
    return {fieldAt<std::uint32_t>(p),      fieldAt<float>(p + 4),          fieldAt<float>(p + 8),
            fieldAt<float>(p + 12),         fieldAt<std::uint16_t>(p + 16), fieldAt<std::uint16_t>(p + 18),
            fieldAt<std::int16_t>(p + 20)};
}

}  // namespace

std::size_t slotsThatFit(std::size_t inUse, std::size_t capacity, std::size_t slotSize) noexcept {
    if (slotSize == 0) return 0;
    const std::size_t room = TableBlockSize - TableSlotsAt;
    std::size_t fit = room / slotSize;
    // Slots narrower than their fields: the last one's fields must still lie in the block.
    if (slotSize < SlotFieldsSize) fit = (room - SlotFieldsSize) / slotSize + 1;
    return std::min({inUse, capacity, fit});
}

TrafficFeed::TrafficFeed(TrafficLink& link) noexcept : link_(link) {
    connected_ = linkOpen(link_, RequiredSimulator, openResult_, request_.data(), request_.size());
}

TrafficFeed::~TrafficFeed() {
    // The link is used here, so it must outlive the feed.
    if (connected_) linkClose(link_);
}

void TrafficFeed::poll(const OwnShipState& own) {
    if (!connected_) return;
    LinkResult result;
    if (!linkRead(link_, TableHeaderOffset, TableHeaderSize, data_.data(), result) || !linkProcess(link_, result)) {
        // The header keeps its previous contents.
    }
    const TableHeader header = headerAt(data_.data());
    if (header.slotSize == 0 || header.capacity == 0) return;
    // Sized once, from the first usable header. order_ points into targets_, so a later
    // reallocation would leave those pointers dangling.
    if (targets_.empty()) {
        targets_.assign(header.capacity, TrafficTarget{});
        order_.assign(header.capacity, nullptr);
    }
    count_ = slotsThatFit(header.inUse, targets_.size(), header.slotSize);
    if (header.change == lastChange_) return;
    lastChange_ = header.change;
    // Asks only for bytes up to the end of the slots in use: 10 slots of 40 bytes take 120 + 400 =
    // 520.
    const auto block = static_cast<std::uint32_t>(TableSlotsAt + count_ * header.slotSize);
    if (!linkRead(link_, TableBlockOffset, block, data_.data() + TableHeaderSize, result) ||
        !linkProcess(link_, result)) {
        // The block keeps its previous contents.
    }
    evaluate(own);
}

void TrafficFeed::evaluate(const OwnShipState& own) {
    const TableHeader header = headerAt(data_.data());
    const std::byte* slots = data_.data() + TableHeaderSize + TableSlotsAt;
    const SensitivityIndex index = sensitivityIndex(own.height, own.altitude, own.velocityUp);
    const float cosLat = std::cos(own.latitude * RadiansPerDegree);
    advisoryCount_ = 0;
    resolutionCount_ = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        TrafficTarget& t = targets_[i];
        order_[i] = &t;
        const Slot s = slotAt(slots + i * header.slotSize);
        t.id = s.id;
        if (s.id == 0) continue;
        const float dLon = frame::longitudeDifference(own.longitude, s.longitude);
        t.dx = dLon * cosLat * FeetPerDegreeLatitude;
        t.dy = (s.latitude - own.latitude) * FeetPerDegreeLatitude;
        t.dz = s.altitude - own.altitude;
        t.range2 = t.dx * t.dx + t.dy * t.dy + t.dz * t.dz;
        t.vs = s.verticalSpeed;
        const float speed = static_cast<float>(s.groundSpeed) * FeetPerSecondPerKnot;
        const float angle = static_cast<float>(s.heading) * RadiansPerHeadingUnit;
        const Encounter e{t.dx,
                          t.dy,
                          t.dz,
                          speed * std::sin(angle) - own.velocityEast,
                          speed * std::cos(angle) - own.velocityNorth,
                          static_cast<float>(s.verticalSpeed) * FeetPerSecondPerFootPerMinute - own.velocityUp};
        if (static_cast<float>(s.groundSpeed) < GroundFilterSpeed && own.height + t.dz < GroundFilterHeight)
            t.level = ThreatNone;
        else
            t.level = evaluateThreat(e, index, own.height, static_cast<ThreatLevel>(t.level));
        if (t.level == ThreatAdvisory) ++advisoryCount_;
        if (t.level == ThreatResolution) ++resolutionCount_;
    }
    sortDrawingOrder({order_.data(), count_});
}

}  // namespace trafficvsi
