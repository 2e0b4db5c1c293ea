/*
 * Ranks one target at a time from its relative position and motion, and orders targets for
 * drawing. sensitivityIndex picks the row used in both tables; evaluateThreat tries the levels
 * from most to least severe and asks tauTest about the projected approach. Nothing is stored here,
 * so the caller must keep each target's level and pass it back for an alert to be held.
 */
#include "trafficvsi/threat.h"

#include <algorithm>
#include <cmath>

namespace trafficvsi {
namespace {

int sign(float v) { return v < -0.1f ? -1 : v > 0.1f ? 1 : 0; }

struct IndexLimits {
    float h0, h1, a2, a3, a4;
};
// Climbing or level, and descending.
constexpr IndexLimits Climbing{500, 2500, 10000, 20000, 30000};
constexpr IndexLimits Descending{400, 2400, 9900, 19900, 29900};

// a drawn before b?
bool drawnBefore(const TrafficTarget& a, const TrafficTarget& b) {
    if (a.level != b.level) return a.level < b.level;
    if (a.range2 != b.range2) return a.range2 > b.range2;
    return a.dz > b.dz;
}

}  // namespace

SensitivityIndex sensitivityIndex(float h, float a, float velocityUp) noexcept {
    const IndexLimits& l = velocityUp >= 0 ? Climbing : Descending;
    if (h <= l.h0) return 0;
    if (h <= l.h1) return 1;
    if (a <= l.a2) return 2;
    if (a <= l.a3) return 3;
    if (a <= l.a4) return 4;
    return 5;
}

bool tauTest(const SensitivityRow& row, float r, float rdot, float dz, float vz) noexcept {
    if (row.zthr == 0 || !(rdot < 0)) return false;
    const float t1 = std::max(0.0f, -r / rdot);
    // Inside dmod the bracket is negative, so t2 becomes 0 and counts as already within tau. With
    // r 6000, dmod 1822.8 and rdot -200, t1 is 30 s and t2 about 27.2 s.
    const float t2 = std::max(0.0f, -(r - row.dmod * row.dmod / r) / rdot);
    const float z1 = dz + t1 * vz;
    const float z2 = dz + t2 * vz;
    // Different signs at the two times mean the target passes through the own altitude in between,
    // so the smallest separation is zero.
    const float zmin = sign(z1) != sign(z2) ? 0.0f : std::min(std::fabs(z1), std::fabs(z2));
    const bool crossing = sign(dz) != sign(dz + row.tau * vz);
    return t2 < row.tau && (zmin < row.zthr || crossing);
}

ThreatLevel evaluateThreat(const Encounter& e, SensitivityIndex index, float ownHeight,
                           ThreatLevel previous) noexcept {
    index = std::clamp(index, 0, 5);
    const SensitivityRow& ra = ResolutionTable[static_cast<std::size_t>(index)];
    const SensitivityRow& ta = AdvisoryTable[static_cast<std::size_t>(index)];
    const bool low = ownHeight + e.dz < LowHeight;
    const float r = std::max(1.0f, std::sqrt(e.dx * e.dx + e.dy * e.dy));
    const float rdot = (e.vx * e.dx + e.vy * e.dy) / r;
    const float adz = std::fabs(e.dz);

    // The hold skips the altitude test but needs a closing range. Index 0 has dmod 0 and r is at
    // least 1, so nothing is held there.
    if (previous == ThreatResolution && r < ra.dmod && rdot < 0) return ThreatResolution;
    if (index > 0 && ((r < ra.dmod && adz < ra.zthr) || tauTest(ra, r, rdot, e.dz, e.vz))) return ThreatResolution;
    if (previous == ThreatAdvisory && r < ta.dmod && rdot < 0) return ThreatAdvisory;
    // Low height blocks only a new advisory; a target already at advisory or resolution is still
    // tested.
    const bool belowAdvisory = previous == ThreatNone || previous == ThreatOther || previous == ThreatProximate;
    if (!(belowAdvisory && low) && ((r < ta.dmod && adz < ta.zthr) || tauTest(ta, r, rdot, e.dz, e.vz)))
        return ThreatAdvisory;
    if (r < ProximateRange && adz < ProximateAltitude) return ThreatProximate;
    if (adz < OtherAltitude) return ThreatOther;
    return ThreatNone;
}

void sortDrawingOrder(std::span<const TrafficTarget*> order) noexcept {
    // Insertion sort: stable, in place, and the lists are short.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const TrafficTarget* t = order[i];
        std::size_t j = i;
        // drawnBefore is strict, so equal targets stop the shift and keep their order.
        for (; j > 0 && drawnBefore(*t, *order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = t;
    }
}

}  // namespace trafficvsi
