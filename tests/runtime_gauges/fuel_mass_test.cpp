// The fuel mass texts: pounds to kilograms at 5/11, single precision, "%8.0f" of the mass
// rounded half away from zero, every digit kept up to what a line holds.
#include "runtime_gauges/fuel_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string text(float kilograms) {
    char buffer[fuelmass::MassTextChars + 1];
    std::memset(buffer, 'x', sizeof buffer);
    fuelmass::writeMass(buffer, kilograms);
    return buffer;
}

TEST(FuelMass, FirstLineShowsTheReadingInKilogramsRightAlignedInEightCharacters) {
    struct Case {
        double pounds;
        const char* shown;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {22000, "   10000"},        // three leading spaces, no decimals
        {1, "       0"},            // 5/11 rounds to 0: seven leading spaces
        {0, "       0"},
        {5.5, "       3"},          // 2.5 kg: half away from zero, where printf alone gives 2
        {-5.5, "      -3"},         // the minus is printf's ASCII one
        {1.1, "       1"},          // 0.5 kg
        {7.7, "       4"},          // 3.5 kg
        {3.3, "       2"},          // 1.5 kg
        {-1.1, "      -1"},
        {-0.5, "       0"},         // rounds to zero: no sign
        {2.2e9, "1000000000"},      // the field widens for large numbers
        {123456789 * 2.2, "123456792"},  // single precision: the nearest float shows
        {-110, "     -50"},
        {inf, "     inf"},
        {1e300, "     inf"},        // beyond single precision
        {-1e300, "    -inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(fuelmass::firstLineMass(c.pounds)), c.shown) << c.pounds;
    EXPECT_EQ(text(fuelmass::firstLineMass(std::nan(""))), "     nan");
    EXPECT_EQ(text(-std::numeric_limits<float>::quiet_NaN()), "     nan") << "a NaN shows no sign";
}

TEST(FuelMass, SecondLineAddsTheFourReadingsInOrderBeforeConverting) {
    EXPECT_EQ(text(fuelmass::secondLineMass(5500, 5500, 5500, 5500)), "   10000");
    EXPECT_EQ(text(fuelmass::secondLineMass(0, 0, 0, 1)), "       0");
    EXPECT_EQ(text(fuelmass::secondLineMass(1.1, 1.1, 1.1, 2.2)), "       3") << "2.5 kg";
    // Wide sums keep every digit: 2.2e14 kg shows all fifteen of the float nearest to it.
    EXPECT_EQ(text(fuelmass::secondLineMass(5.5e9, 5.5e9, 5.5e9, 5.5e9)), "10000000000");
    EXPECT_EQ(text(fuelmass::secondLineMass(1.21e14, 1.21e14, 1.21e14, 1.21e14)), "220000002506752");
    EXPECT_EQ(text(fuelmass::secondLineMass(-1.21e14, -1.21e14, -1.21e14, -1.21e14)), "-220000002506752");
    // Left to right: 1e20 + 1 loses the 1, so the sum is 1 (shown as 0); (a + c) + (b + d)
    // would give 2 (shown as 1).
    EXPECT_EQ(text(fuelmass::secondLineMass(1e20, 1, -1e20, 1)), "       0");
    // Inf minus inf is a NaN (the processor's, with its sign bit set).
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(text(fuelmass::secondLineMass(inf, -inf, 0, 0)), "     nan");
}

// Every finite mass either shows all its digits, read back as the rounded mass, or, from
// FirstTooLargeMass on, reads "inf" with its sign; the text always fits the line's buffer.
TEST(FuelMass, EveryFiniteMassShowsInFullOrAsTooLarge) {
    for (int exponent = -1; exponent <= 38; ++exponent) {
        for (double mantissa : {1.0, 2.5, 9.99999}) {
            for (double sign : {1.0, -1.0}) {
                const auto kg = static_cast<float>(sign * mantissa * std::pow(10.0, exponent));
                if (!std::isfinite(kg)) continue;
                const std::string shown = text(kg);
                ASSERT_LE(shown.size(), fuelmass::MassTextChars) << kg;
                const double rounded = std::round(static_cast<double>(kg));
                if (std::fabs(rounded) < fuelmass::FirstTooLargeMass) {
                    EXPECT_EQ(std::strtod(shown.c_str(), nullptr), rounded) << shown;
                    EXPECT_GE(shown.size(), 8u) << shown;
                } else {
                    EXPECT_EQ(shown, sign > 0 ? "     inf" : "    -inf") << kg;
                }
            }
        }
    }
    // The largest mass that shows in full, and the first that does not.
    const float largest = 999999986991104.0f;  // the float nearest to 1e15 lies below it
    const float first = std::nextafter(largest, std::numeric_limits<float>::infinity());
    ASSERT_LT(largest, fuelmass::FirstTooLargeMass);
    ASSERT_GE(first, fuelmass::FirstTooLargeMass);
    EXPECT_EQ(text(-largest), "-999999986991104");
    EXPECT_EQ(text(first), "     inf");
}

TEST(FuelMass, ConversionRoundsTheExtendedResultToSinglePrecision) {
    const long double exact = 22001.0L * 5.0L / 11.0L;
    EXPECT_EQ(fuelmass::kilogramsFromPounds(22001), static_cast<float>(exact));
    EXPECT_EQ(fuelmass::kilogramsFromPounds(1), 5.0f / 11.0f);
}

}  // namespace
