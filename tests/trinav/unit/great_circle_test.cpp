#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trinav/unit/great_circle.h"
#include "trinav/unit/inertial_nav.h"

using namespace trinav;

namespace {

struct TimeToGoCase {
    double distance, speed, minutes;
};

TEST(TimeToGo, SlowSpeedsNegativeAndHugeTimesAreBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TimeToGoCase cases[] = {
        {100, 10, 999.9}, {100, 600, 10.0}, {100, 10.5, 100 / 10.5 * 60}, {-5, 100, 0.0},
        {1e6, 11, 999.9}, {16665, 1000, 999.9}, {nan, 100, 999.9}, {100, nan, 999.9},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(timeToGoMinutes(c.distance, c.speed), c.minutes) << c.distance << " NM at " << c.speed << " kt";
}

struct CourseCase {
    Position from, to;
    double course;
};

TEST(GreatCircle, CourseIsMeasuredClockwiseFromNorth) {
    const CourseCase cases[] = {
        {{0, 0}, {0, 1}, 90.0}, {{0, 0}, {1, 0}, 0.0}, {{0, 0}, {0, -1}, 270.0}, {{0, 0}, {-1, 0}, 180.0},
        {{10, 179.5}, {10, -179.5}, 89.9131}, {{50, 8}, {51, 9}, 32.0747},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(gcCourse(c.from, c.to), c.course, 1e-3) << c.from.latitude << "," << c.from.longitude;
}

TEST(GreatCircle, DistanceIsSixtyMilesPerDegreeOfArc) {
    EXPECT_NEAR(gcDistance({0, 0}, {1, 0}), 60.0, 1e-9);
    EXPECT_NEAR(gcDistance({0, 0}, {0, 1}), 60.0, 1e-9);
    EXPECT_NEAR(gcDistance({60, 0}, {60, 1}), 30.0, 0.01);
    EXPECT_NEAR(gcDistance({50, 8}, {50, 8}), 0.0, 1e-12);
    // Antipodes: rounding must not push asin out of its domain.
    EXPECT_NEAR(gcDistance({0, 0}, {0, 180}), 10800.0, 1e-6);
    EXPECT_NEAR(gcDistance({45, 10}, {-45, -170}), 10800.0, 1e-6);
}

TEST(GreatCircle, MovePositionMirrorsTheEastWestPart) {
    Position north{0, 0};
    movePosition(north, 0, 1852.0);
    EXPECT_NEAR(north.latitude, 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(north.longitude, 0.0, 1e-12);
    Position east{0, 0};
    movePosition(east, 90, 1852.0);
    EXPECT_NEAR(east.latitude, 0.0, 1e-12);
    EXPECT_NEAR(east.longitude, -1.0 / 60.0, 1e-9);
}

TEST(GreatCircle, AMoveOver180LandsWithinIt) {
    const struct {
        Position from;
        double bearing, longitude;  // the mirrored east-west part: bearing 90 goes west
    } cases[] = {
        {{0, -180}, 90, 180 - 1.0 / 60.0},
        {{40, -179.999}, 90, 180.001 - 1.0 / 60.0 / std::cos(40 * DegToRad)},
        {{0, 180}, 270, -180 + 1.0 / 60.0},
        {{0, 0.001}, 90, 0.001 - 1.0 / 60.0},
    };
    for (const auto& c : cases) {
        Position p = c.from;
        movePosition(p, c.bearing, 1852.0);
        EXPECT_NEAR(p.longitude, c.longitude, 1e-5) << c.from.longitude << " bearing " << c.bearing;
    }
}

struct RangeCase {
    Position in, out;
};

TEST(PositionRange, LongitudeWrapsAndLatitudeIsReflectedOverThePole) {
    const RangeCase cases[] = {
        {{10, 180.5}, {10, -179.5}},   {{10, -180.5}, {10, 179.5}}, {{10, 180}, {10, 180}},
        {{90.5, 10}, {89.5, -170}},    {{-91, -100}, {-89, 80}},    {{95, 170}, {85, -10}},
        {{10, 900.25}, {10, 180.25 - 360}},
    };
    for (const auto& c : cases) {
        Position p = c.in;
        keepInRange(p);
        EXPECT_NEAR(p.latitude, c.out.latitude, 1e-9) << c.in.latitude << "," << c.in.longitude;
        EXPECT_NEAR(p.longitude, c.out.longitude, 1e-9) << c.in.latitude << "," << c.in.longitude;
    }
}

}  // namespace
