// Readings as numbers and numbers stored into integers: truncated toward zero, held at the
// 32-bit limits, and not-a-number stored as 0 (or the caller's fallback) in every helper.
#include "frame/readings.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "frame/elements.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(Truncation, TowardZeroSaturatingAndNotANumberGivesTheFallback) {
    const struct {
        double v;
        std::int32_t expected;
    } cases[] = {{2.9, 2},         {-2.9, -2},         {0.999, 0},          {-0.0, 0},
                 {1e12, INT_MAX},  {-1e12, INT_MIN},   {Inf, INT_MAX},      {-Inf, INT_MIN},
                 {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN}, {2147483646.5, 2147483646}, {NaN, 0}};
    for (const auto& c : cases) EXPECT_EQ(frame::truncated(c.v), c.expected) << c.v;
    EXPECT_EQ(frame::truncated(NaN, -7), -7);
    EXPECT_EQ(frame::truncated(3.5, -7), 3) << "the fallback is for not-a-number only";
}

TEST(Truncation, AdditionAndNegationHoldAtTheLimits) {
    // The plain sum would be INT_MAX + 5, which overflows a signed integer and is undefined; the
    // helper stops at the limit instead.
    EXPECT_EQ(frame::saturatedAdd(INT_MAX - 5, 10), INT_MAX);
    EXPECT_EQ(frame::saturatedAdd(INT_MIN + 5, -10), INT_MIN);
    EXPECT_EQ(frame::saturatedAdd(-5, 3), -2);
    // The positive counterpart of INT_MIN is 2147483648, one more than an `int32_t` holds, so the
    // result is INT_MAX. INT_MAX itself negates exactly.
    EXPECT_EQ(frame::saturatedNegate(INT_MIN), INT_MAX);
    EXPECT_EQ(frame::saturatedNegate(INT_MAX), -INT_MAX);
    EXPECT_EQ(frame::saturatedNegate(-5), 5);
}

TEST(Readings, StoredBackInTheRecordsOwnType) {
    TokenVar integer = frame::tokenSource(10);
    integer.type = TokenTypeInteger;
    frame::setReading(integer, -3.9);
    EXPECT_EQ(integer.value.n, -3);
    EXPECT_EQ(frame::readingValue(integer), -3.0);
    // Out of range and not a number: an integer reading saturates or stores 0, where a bare
    // conversion would be undefined.
    frame::setReading(integer, 1e300);
    EXPECT_EQ(integer.value.n, INT_MAX);
    frame::setReading(integer, NaN);
    EXPECT_EQ(integer.value.n, 0);

    TokenVar named = frame::tokenSource(0);
    named.type = NamedVarType;
    frame::setReading(named, 7.5);
    EXPECT_EQ(frame::readingValue(named), 7.0);

    TokenVar floating = frame::tokenSource(11);
    floating.type = TokenTypeFloat;
    frame::setReading(floating, -3.9);
    EXPECT_EQ(frame::readingValue(floating), -3.9);
    frame::setReading(floating, NaN);
    EXPECT_TRUE(frame::readingValue(floating) != frame::readingValue(floating)) << "a float keeps what it is given";
}

TEST(ImageFlags, HiddenAndLitChangeOnlyTheirOwnBit) {
    ElementHeader e{};
    // Some bits are set beforehand, so a helper that overwrote the whole word would be noticed.
    // Neither flag under test is among them, or clearing it would not lead back to 0x83.
    e.imageFlags = 0x83;
    frame::setHidden(e, true);
    frame::setLit(e, true);
    const std::uint32_t both = e.imageFlags;
    EXPECT_EQ(both, 0x83u | ImageHidden | ImageLit);
    frame::setHidden(e, false);
    frame::setLit(e, false);
    const std::uint32_t none = e.imageFlags;
    EXPECT_EQ(none, 0x83u);
}

}  // namespace
