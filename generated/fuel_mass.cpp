#include "generated/fuel_mass.h"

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

void writeMass(char* text, std::size_t capacity, float kilograms) noexcept {
    if (!text || capacity == 0) return;
    std::snprintf(text, capacity, "%8.0f", static_cast<double>(kilograms));
}

}  // namespace fuelmass
