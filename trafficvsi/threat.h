// The traffic advisory logic: the sensitivity index from the own height and altitude, the
// advisory and resolution tables, the threat evaluation of one target (range and vertical
// separation, tau and the modified tau, the hold of an advisory while inside DMOD) and the
// drawing order of the targets.
//
// Pure functions of their arguments; no host call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace trafficvsi {

enum ThreatLevel : std::int32_t {
    ThreatNone = 0,        // not displayed
    ThreatOther = 1,
    ThreatProximate = 2,
    ThreatAdvisory = 3,    // traffic advisory
    ThreatResolution = 4,  // resolution advisory
};

struct SensitivityRow {
    float tau;   // seconds
    float dmod;  // feet
    float zthr;  // feet; 0: the row never gives an advisory
};

using SensitivityIndex = int;  // 0..5

// By sensitivity index. DMOD: 0.30, 0.33, 0.48, 0.75, 1.00, 1.30 nm and 0.20, 0.35, 0.55,
// 0.80, 1.10 nm at 6076.115 feet per nautical mile.
constexpr std::array<SensitivityRow, 6> AdvisoryTable{{
    {20, 1822.8346f, 850},
    {25, 2005.1182f, 850},
    {30, 2916.5354f, 850},
    {40, 4557.0864f, 850},
    {45, 6076.1157f, 850},
    {48, 7898.9502f, 1200},
}};
constexpr std::array<SensitivityRow, 6> ResolutionTable{{
    {0, 0, 0},
    {15, 1215.2231f, 600},
    {20, 2126.6404f, 600},
    {25, 3341.8635f, 600},
    {30, 4860.8926f, 700},
    {35, 6683.7271f, 800},
}};

// Conversion constants of the feed, as 32-bit floats.
constexpr float FeetPerDegreeLatitude = 364567.09375f;
constexpr float FeetPerSecondPerKnot = 1.6878098249435425f;
constexpr float FeetPerSecondPerFootPerMinute = 0.01666666753590107f;
constexpr float RadiansPerHeadingUnit = 9.58738019107841e-05f;
constexpr float RadiansPerDegree = 0.01745329238474369f;

constexpr float ProximateRange = 36456.69f;     // feet (6 nm)
constexpr float ProximateAltitude = 1200.0f;    // feet
constexpr float OtherAltitude = 9900.0f;        // feet
constexpr float LowHeight = 380.0f;             // own height + dz below this: low
constexpr float GroundFilterSpeed = 67.5124f;   // knots
constexpr float GroundFilterHeight = 200.0f;    // feet

// h: own height above ground, a: own altitude (feet); climbing: own velocityUp >= 0.
SensitivityIndex sensitivityIndex(float h, float a, float velocityUp) noexcept;

// Where a target is and how it moves relative to the own aircraft (feet, feet per second).
struct Encounter {
    float dx, dy, dz;
    float vx, vy, vz;
};

bool tauTest(const SensitivityRow& row, float r, float rdot, float dz, float vz) noexcept;
ThreatLevel evaluateThreat(const Encounter& e, SensitivityIndex index, float ownHeight,
                           ThreatLevel previous) noexcept;

// What the drawing order reads of a target.
struct TrafficTarget {
    std::uint32_t id = 0;     // 0: empty, never drawn
    std::int32_t level = ThreatNone;
    float dx = 0, dy = 0, dz = 0;
    float range2 = 0;
    std::int32_t vs = 0;      // feet per minute, as reported
};

// Stable: lower levels first; within a level the larger range2 first, then the larger dz
// first, so the most threatening and nearest are drawn last, on top. Sorts in place
// without allocating.
void sortDrawingOrder(std::span<const TrafficTarget*> order) noexcept;

}  // namespace trafficvsi
