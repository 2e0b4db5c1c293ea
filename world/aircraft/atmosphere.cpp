#include "world/aircraft/atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/aircraft/earth.h"

namespace aircraft::isa {
namespace {

struct Layer {
    double base;         // m
    double temperature;  // K at the base
    double lapse;        // K/m
    double pressure;     // Pa at the base
};

// The standard layers; each base pressure is the one the layer below reaches there.
constexpr std::array layers{
    Layer{0.0, 288.15, -0.0065, 101325.0},
    Layer{11000.0, 216.65, 0.0, 22632.040095},
    Layer{20000.0, 216.65, 0.001, 5474.877424},
    Layer{32000.0, 228.65, 0.0028, 868.015777},
    Layer{47000.0, 270.65, 0.0, 110.905773},
};

const Layer& layerAt(double h) {
    std::size_t i = layers.size() - 1;
    while (i > 0 && h < layers[i].base) --i;
    return layers[i];
}

double clampedAltitude(double h) { return std::clamp(std::isnan(h) ? 0.0 : h, LowestAltitude, HighestAltitude); }

// The impact pressure ratio of Mach 1: below it the subsonic formula holds.
const double SonicImpactRatio = std::pow(1.2, 3.5) - 1.0;
// Above it Rayleigh's: ratio + 1 = k M^7 / (7 M^2 - 1)^2.5 with k = 7.2^3.5 / 6 (166.92158).
const double RayleighFactor = std::pow(7.2, 3.5) / 6.0;
const double RayleighRoot = std::sqrt(std::pow(7.0, 2.5) / RayleighFactor);  // 0.8812848543

}  // namespace

double temperature(double altitudeM) {
    const double h = clampedAltitude(altitudeM);
    const Layer& l = layerAt(h);
    return l.temperature + l.lapse * (h - l.base);
}

double pressure(double altitudeM) {
    const double h = clampedAltitude(altitudeM);
    const Layer& l = layerAt(h);
    const double exponent = StandardGravity / GasConstant;
    if (l.lapse == 0.0) return l.pressure * std::exp(-exponent * (h - l.base) / l.temperature);
    return l.pressure * std::pow((l.temperature + l.lapse * (h - l.base)) / l.temperature, -exponent / l.lapse);
}

double speedOfSound(double temperatureK) {
    return temperatureK > 0.0 ? std::sqrt(HeatRatio * GasConstant * temperatureK) : 0.0;
}

double impactPressureRatio(double mach) {
    const double m = std::fmax(0.0, mach);
    if (m <= 1.0) return std::pow(1.0 + 0.2 * m * m, 3.5) - 1.0;
    const double m2 = m * m;
    return RayleighFactor * std::pow(m, 7.0) / std::pow(7.0 * m2 - 1.0, 2.5) - 1.0;
}

double machFromImpactPressureRatio(double ratio) {
    if (!(ratio > 0.0)) return 0.0;
    if (ratio <= SonicImpactRatio) return std::sqrt(5.0 * (std::pow(ratio + 1.0, 1.0 / 3.5) - 1.0));
    // Above Mach 1 the ratio has no closed inverse. In logarithms Rayleigh's formula is
    // f(M) = ln k + 7 ln M - 2.5 ln(7 M^2 - 1) - ln(ratio + 1) = 0, rising with M, and
    // Newton's method finds its root in a few rounds from M = 0.8812848543 sqrt(ratio + 1),
    // which lies above it.
    const double target = std::log(ratio + 1.0) - std::log(RayleighFactor);
    double m = std::max(1.0, RayleighRoot * std::sqrt(ratio + 1.0));
    for (int i = 0; i < 30; ++i) {
        const double q = 7.0 * m * m - 1.0;
        const double f = 7.0 * std::log(m) - 2.5 * std::log(q) - target;
        const double slope = 7.0 / m - 35.0 * m / q;
        const double next = std::max(1.0, m - f / slope);
        const bool settled = std::fabs(next - m) < 1e-12;
        m = next;
        if (settled) break;
    }
    return m;
}

double indicatedFromTrue(double trueKt, double pressurePa, double temperatureK) {
    const double a = speedOfSound(temperatureK);
    if (!(a > 0.0) || !(pressurePa > 0.0) || !(trueKt > 0.0)) return 0.0;
    const double impact = pressurePa * impactPressureRatio(trueKt * MetresPerSecondPerKnot / a);
    const double a0 = speedOfSound(SeaLevelTemperature) / MetresPerSecondPerKnot;
    return a0 * machFromImpactPressureRatio(impact / SeaLevelPressure);
}

double trueFromIndicated(double indicatedKt, double pressurePa, double temperatureK) {
    const double a = speedOfSound(temperatureK);
    if (!(a > 0.0) || !(pressurePa > 0.0) || !(indicatedKt > 0.0)) return 0.0;
    const double a0 = speedOfSound(SeaLevelTemperature) / MetresPerSecondPerKnot;
    const double impact = SeaLevelPressure * impactPressureRatio(indicatedKt / a0);
    return machFromImpactPressureRatio(impact / pressurePa) * a / MetresPerSecondPerKnot;
}

}  // namespace aircraft::isa
