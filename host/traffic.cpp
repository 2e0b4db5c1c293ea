#include "host/traffic.h"

#include <algorithm>
#include <cmath>

#include "frame/longitude.h"
#include "host/token_store.h"

namespace host {
namespace {

constexpr double Pi = 3.14159265358979323846;
// The host's units of the own aircraft's position.
constexpr double DegreesPerLatitudeUnit = 8.998425275576774e-06;
constexpr double DegreesPerLongitudeUnit = 1.2789769243681803e-12;
constexpr double FeetPerMetre = 3.2808398950131235;
constexpr double MinutesPerDegree = 60.0;  // nautical miles per degree of latitude

double wrapHeading(double h) {
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

void moveBy(Intruder& i, double bearing, double nm) {
    const double b = bearing * Pi / 180;
    i.latitude += nm * std::cos(b) / MinutesPerDegree;
    const double cosLat = std::max(1e-6, std::cos(i.latitude * Pi / 180));
    i.longitude = frame::wrappedLongitude(i.longitude + nm * std::sin(b) / MinutesPerDegree / cosLat);
}

}  // namespace

std::string HostTraffic::place(std::uint32_t id, const IntruderPlace& where, double heading, double groundSpeed,
                               double verticalSpeed, const TokenStore& tokens) {
    if (id == 0) return "an intruder's id must not be 0";
    if (!(groundSpeed >= 0 && groundSpeed <= 65535)) return "ground speed must be 0 to 65535 knots";
    if (!(std::abs(verticalSpeed) <= 32767)) return "vertical speed must be within +-32767 feet per minute";
    Intruder next{id, 0, 0, 0, wrapHeading(heading), groundSpeed, verticalSpeed};
    if (where.relative) {
        if (!(where.b >= 0)) return "distance must not be negative";
        next.latitude = tokens.get(0x47).value_or(0) * DegreesPerLatitudeUnit;
        next.longitude = tokens.get(0x48).value_or(0) * DegreesPerLongitudeUnit;
        next.altitude = tokens.get(0x49).value_or(0) * FeetPerMetre + where.c;
        moveBy(next, where.a, where.b);
    } else {
        if (!(std::abs(where.a) <= 90)) return "latitude must be within +-90 degrees";
        next.latitude = where.a;
        next.longitude = frame::wrappedLongitude(where.b);
        next.altitude = where.c;
    }
    auto same = std::find_if(intruders_.begin(), intruders_.end(), [&](const auto& i) { return i && i->id == id; });
    if (same != intruders_.end()) {
        *same = next;
        return {};
    }
    auto free = std::find_if(intruders_.begin(), intruders_.end(), [](const auto& i) { return !i; });
    if (free == intruders_.end()) {
        if (intruders_.size() >= outside::UipcSlotCapacity)
            return "the traffic table is full (" + std::to_string(outside::UipcSlotCapacity) + " intruders)";
        intruders_.emplace_back(next);
    } else {
        *free = next;
    }
    return {};
}

bool HostTraffic::remove(std::uint32_t id) {
    auto it = std::find_if(intruders_.begin(), intruders_.end(), [&](const auto& i) { return i && i->id == id; });
    if (it == intruders_.end()) return false;
    it->reset();
    while (!intruders_.empty() && !intruders_.back()) intruders_.pop_back();
    return true;
}

void HostTraffic::advance(double seconds) {
    for (auto& i : intruders_) {
        if (!i) continue;
        moveBy(*i, i->heading, i->groundSpeed * seconds / 3600.0);
        i->altitude += i->verticalSpeed * seconds / 60.0;
    }
}

const std::vector<outside::UipcTrafficSlot>& HostTraffic::slots() {
    slots_.resize(intruders_.size());
    for (std::size_t k = 0; k < intruders_.size(); ++k) {
        outside::UipcTrafficSlot& s = slots_[k];
        // A slot emptied since the last call must not keep its old record.
        s = {};
        if (!intruders_[k]) continue;
        const Intruder& i = *intruders_[k];
        s.id = i.id;
        s.latitude = static_cast<float>(i.latitude);
        s.longitude = static_cast<float>(i.longitude);
        s.altitude = static_cast<float>(i.altitude);
        // A full circle is 65536 steps, so 90 degrees is 16384. A heading just under 360 can round
        // up to 65536, which the mask turns into 0.
        s.heading = static_cast<std::uint16_t>(std::lround(i.heading / 360.0 * 65536.0) & 0xFFFF);
        s.groundSpeed = static_cast<std::uint16_t>(std::lround(i.groundSpeed));
        s.verticalSpeed = static_cast<std::int16_t>(std::lround(i.verticalSpeed));
    }
    return slots_;
}

}  // namespace host
