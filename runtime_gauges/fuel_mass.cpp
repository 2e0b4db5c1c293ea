#include "runtime_gauges/fuel_mass.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace fuelmass {

float kilogramsFromPounds(long double pounds) noexcept {
    const long double kg = pounds * 5.0L / 11.0L;
    // Out of range of a float the conversion is not defined; the display shows infinity.
    constexpr long double largest = std::numeric_limits<float>::max();
    if (kg > largest) return std::numeric_limits<float>::infinity();
    if (kg < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(kg);
}

float firstLineMass(double fuel) noexcept { return kilogramsFromPounds(fuel); }

float secondLineMass(double fuel1, double fuel2, double fuel3, double fuel4) noexcept {
    const long double sum = static_cast<long double>(fuel1) + fuel2 + fuel3 + fuel4;
    return kilogramsFromPounds(sum);
}

void writeMass(MassText text, float kilograms) noexcept {
    // printf's "%.0f" rounds half to even (2.5 gives "2"); the display rounds half away from
    // zero, so the value is rounded first and printf only lays it out. Adding 0 turns the
    // -0 of a small negative mass into 0.
    double shown = std::round(static_cast<double>(kilograms)) + 0.0;
    if (std::isnan(shown))
        shown = std::numeric_limits<double>::quiet_NaN();  // a NaN's sign means nothing
    else if (std::fabs(shown) >= FirstTooLargeMass)
        shown = std::copysign(std::numeric_limits<double>::infinity(), shown);
    std::snprintf(text.data(), text.size(), "%8.0f", shown);
}

}  // namespace fuelmass
