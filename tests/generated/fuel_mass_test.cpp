// The fuel mass texts: pounds to kilograms at 5/11, single precision, "%8.0f".
#include "generated/fuel_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string text(float kilograms, std::size_t capacity = 48) {
    char buffer[48];
    fuelmass::writeMass(buffer, capacity, kilograms);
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
        {2.2e9, "1000000000"},      // the field widens for large numbers
        {123456789 * 2.2, "123456792"},  // single precision: the nearest float shows
        {-110, "     -50"},
        {inf, "     inf"},
        {1e300, "     inf"},        // beyond single precision
        {-1e300, "    -inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(fuelmass::firstLineMass(c.pounds)), c.shown) << c.pounds;
    EXPECT_EQ(text(fuelmass::firstLineMass(std::nan(""))), "     nan");
}

TEST(FuelMass, SecondLineAddsTheFourReadingsInOrderBeforeConverting) {
    EXPECT_EQ(text(fuelmass::secondLineMass(5500, 5500, 5500, 5500)), "   10000");
    EXPECT_EQ(text(fuelmass::secondLineMass(0, 0, 0, 1)), "       0");
    // Wide sums keep every digit.
    EXPECT_EQ(text(fuelmass::secondLineMass(5.5e9, 5.5e9, 5.5e9, 5.5e9)), "10000000000");
    // Left to right: 1e20 + 1 loses the 1, so the sum is 1 (shown as 0); (a + c) + (b + d)
    // would give 2 (shown as 1).
    EXPECT_EQ(text(fuelmass::secondLineMass(1e20, 1, -1e20, 1)), "       0");
}

TEST(FuelMass, ConversionRoundsTheExtendedResultToSinglePrecision) {
    const long double exact = 22001.0L * 5.0L / 11.0L;
    EXPECT_EQ(fuelmass::kilogramsFromPounds(22001), static_cast<float>(exact));
    EXPECT_EQ(fuelmass::kilogramsFromPounds(1), 5.0f / 11.0f);
}

TEST(FuelMass, TextIsCutToItsBuffer) {
    EXPECT_EQ(text(10000.0f, 5), "   1");
    EXPECT_EQ(text(10000.0f, 1), "");
    fuelmass::writeMass(nullptr, 10, 1.0f);  // no buffer: nothing written
}

}  // namespace
