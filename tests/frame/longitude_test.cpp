// Longitudes across the seam at 180: the short way round and back into -180..180.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/longitude.h"

namespace {

TEST(Longitude, DifferenceIsTakenTheShortWayRound) {
    const struct {
        double from, to, difference;
    } cases[] = {
        {179.9, -179.9, 0.2},    // eastbound over 180
        {-179.9, 179.9, -0.2},   // westbound over 180
        {-0.1, 0.1, 0.2},        // Greenwich
        {10.0, -170.0, -180.0},  // half way round: kept as the subtraction gives it
        {-170.0, 10.0, 180.0},
        {0.0, 350.0, -10.0},     // a longitude counted east up to 360
        {-180.0, 360.0, 180.0},
        {900.0, -179.0, 1.0},    // far out of range on one side
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(frame::longitudeDifference(c.from, c.to), c.difference, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(frame::longitudeDifference(static_cast<float>(c.from), static_cast<float>(c.to)),
                    static_cast<float>(c.difference), 1e-4f)
            << c.from << " to " << c.to;
    }
}

TEST(Longitude, WrappedIntoRangeWithAFloorModulo) {
    const struct {
        double in, out;
    } cases[] = {
        {179.5, 179.5}, {180.0, 180.0},  {-180.0, -180.0}, {180.5, -179.5}, {-180.5, 179.5},
        {540.0, -180.0}, {-540.5, 179.5}, {900.25, -179.75}, {359.0, -1.0},  {-1e-300, -1e-300},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::wrappedLongitude(c.in), c.out) << c.in;
    // In range it is the value itself, bit for bit.
    EXPECT_EQ(frame::wrappedLongitude(179.99999999999997), 179.99999999999997);
    // A truncating fmod would keep the sign and leave the result below -180.
    EXPECT_GE(frame::wrappedLongitude(-180.0 - 1e-9), -180.0);
    EXPECT_TRUE(std::isnan(frame::wrappedLongitude(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(frame::wrappedLongitude(std::numeric_limits<double>::infinity())));
    EXPECT_DOUBLE_EQ(frame::floorModulo(-0.5, 360.0), 359.5);
    EXPECT_DOUBLE_EQ(frame::floorModulo(720.5, 360.0), 0.5);
}

}  // namespace
