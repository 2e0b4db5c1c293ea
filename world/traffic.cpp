#include "world/traffic.h"

#include <algorithm>
#include <cmath>

#include "frame/longitude.h"

namespace world {
namespace {

constexpr double Pi = 3.14159265358979323846;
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

std::string Traffic::place(std::uint32_t id, const IntruderPlace& where, double heading, double groundSpeed,
                           double verticalSpeed, const OwnPosition& own) {
    if (id == 0) return "an intruder's id must not be 0";
    if (!(groundSpeed >= 0 && groundSpeed <= 65535)) return "ground speed must be 0 to 65535 knots";
    if (!(std::abs(verticalSpeed) <= 32767)) return "vertical speed must be within +-32767 feet per minute";
    Intruder next{id, 0, 0, 0, wrapHeading(heading), groundSpeed, verticalSpeed};
    if (where.relative) {
        if (!(where.b >= 0)) return "distance must not be negative";
        next.latitude = own.latitude;
        next.longitude = own.longitude;
        next.altitude = own.altitudeFt + where.c;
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
        if (intruders_.size() >= capacity_)
            return "the traffic table is full (" + std::to_string(capacity_) + " intruders)";
        intruders_.emplace_back(next);
    } else {
        *free = next;
    }
    return {};
}

bool Traffic::remove(std::uint32_t id) {
    auto it = std::find_if(intruders_.begin(), intruders_.end(), [&](const auto& i) { return i && i->id == id; });
    if (it == intruders_.end()) return false;
    it->reset();
    while (!intruders_.empty() && !intruders_.back()) intruders_.pop_back();
    return true;
}

void Traffic::advance(double seconds) {
    for (auto& i : intruders_) {
        if (!i) continue;
        moveBy(*i, i->heading, i->groundSpeed * seconds / 3600.0);
        i->altitude += i->verticalSpeed * seconds / 60.0;
    }
}

}  // namespace world
