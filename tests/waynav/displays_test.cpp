// The display texts: the four knob positions, degrees and minutes, the waypoint display's
// folding, the time to go without an estimate, and no text longer than its field.
#include "waynav/displays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "waynav/navigation.h"
#include "waynav_host.h"

namespace {

using namespace waynav;
using waynavtest::place;

// NaN compares false with everything, so a check that only rejects values below or above the
// limits would let it through to the formatting.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Each test gets a fresh host and panel. left() and right() format from the state at the moment of
// the call, so a test can change a token or a panel field between two reads.
class Displays : public ::testing::Test {
protected:
    std::string left() {
        char text[LeftDisplayChars + 1];
        leftDisplayText(panel, host, text);
        return text;
    }
    std::string right() {
        char text[RightDisplayChars + 1];
        rightDisplayText(panel, host, text);
        return text;
    }
    waynavtest::InsHost ins;
    // Refers into ins, so ins must stay declared above it: members are initialised in declaration
    // order.
    testsupport::StrictHost& host = ins.host;
    InsPanel panel;
};

TEST_F(Displays, PresentPositionInModeZero) {
    place(host, {51.45, -0.6});
    EXPECT_EQ(left(), "51\xB0" "27.0 N");
    EXPECT_EQ(right(), "000\xB0" "35.9 w");
    place(host, {0, 0});
    EXPECT_EQ(left(), "00\xB0" "00.0 s");  // 0 is not above 0
    EXPECT_EQ(right(), "000\xB0" "00.0 E");
    place(host, {51.9999, 179.9999});
    EXPECT_EQ(left(), "51\xB0" "59.9 N");  // never 60.0
    EXPECT_EQ(right(), "179\xB0" "59.9 E");
    place(host, {-33.25, -151.6});
    EXPECT_EQ(left(), "33\xB0" "15.0 s");
    EXPECT_EQ(right(), "151\xB0" "35.9 w");
    // A reading counted east past 180 shows where it lies, west of it.
    host.set(token::Longitude, (180.0 + 0.55 / 60.0) * LongitudeUnitsPerDegree);
    EXPECT_EQ(right(), "179\xB0" "59.4 w");
}

TEST_F(Displays, TheWaypointInModeOneIsKeptInRange) {
    panel.displayMode = 1;
    panel.waypointNumber = 2;
    // Waypoint numbers count from 1 and the route array from 0, so waypoint 2 is route[1].
    // Longitudes here run from 0 to 360 eastward: 360 - 358.78 = 1.22 degrees west, and 0.22 * 60
    // = 13.2 minutes.
    panel.route[1] = {51.49, 358.78};
    EXPECT_EQ(left(), "51\xB0" "29.4 N");
    EXPECT_EQ(right(), "001\xB0" "13.2 w");

    // Reading the display also writes the corrected waypoint back to the route. Latitude stops at
    // the pole, 91 to 90, while a longitude below 0 jumps to 360 exactly and is not wrapped to
    // 359.5.
    panel.route[1] = {91, -0.5};  // stepped past the ends
    EXPECT_EQ(left(), "90\xB0" "00.0 N");
    EXPECT_EQ(right(), "000\xB0" "00.0 w");
    EXPECT_EQ(panel.route[1], (Position{90, 360}));

    // The same at the other end: 360.5 becomes 0, not 0.5, and the letter turns from w to E
    // although 0 and 360 are the same meridian.
    panel.route[1] = {-95, 360.5};
    EXPECT_EQ(left(), "90\xB0" "00.0 s");
    EXPECT_EQ(right(), "000\xB0" "00.0 E");
    EXPECT_EQ(panel.route[1], (Position{-90, 0}));

    // Exactly 180 counts as west on the waypoint display.
    panel.route[1] = {10, 180};
    EXPECT_EQ(right(), "180\xB0" "00.0 w");
}

TEST_F(Displays, DistanceAndMagneticBearingInModeTwo) {
    panel.displayMode = 2;
    panel.waypointNumber = 1;  // 51.453 / 359.122
    place(host, {51.45, -0.5});
    host.set(token::MagneticVariation, 0);
    EXPECT_EQ(left(), "014.1 nm");
    EXPECT_EQ(right(), "270  deg");
    host.set(token::MagneticVariation, 4.5);  // 4.5 W: k = -4
    EXPECT_EQ(right(), "266  deg");
}

TEST_F(Displays, SpeedAndTimeToGoInModeThree) {
    panel.displayMode = 3;
    panel.waypointNumber = 1;
    panel.route[0] = {1, 0};
    place(host, {0, 0});  // 60 nm due south of the waypoint
    waynavtest::setShownSpeed(host, 580);
    EXPECT_EQ(left(), "0580  kts");
    EXPECT_EQ(right(), "06:19");  // at 570 kt for the time: 60 / 570 h = 6 min 18.9 s, rounded
    // The time to go uses 570/580 of the shown speed, so the factor is inverted here to get 60 kt.
    // The result stays in minutes and seconds; an hour is 60:00.
    waynavtest::setShownSpeed(host, 580.0 / 570 * 60);  // 60 kt for the time to go: one hour
    EXPECT_EQ(right(), "60:00");
}

TEST(TimeToGo, NoEstimateWithoutSpeedAndSecondsCarryIntoMinutes) {
    char text[RightDisplayChars + 1];
    const double knots570 = SpeedUnits;  // token 0x40 for 570 kt
    // 1e-300 is above zero but gives an absurdly long time, so testing the speed for zero or less
    // is not enough to choose the dashes.
    for (double speed : {0.0, -0.0, -100.0, NaN, 1e-300}) {
        timeToGoText(60, speed, text);
        EXPECT_STREQ(text, "--:--") << speed;
    }
    timeToGoText(NaN, knots570, text);
    EXPECT_STREQ(text, "--:--");
    // 5.9999 minutes: 359.994 s shows as 06:00, not 05:60.
    timeToGoText(5.9999 / 60 * 570, knots570, text);
    EXPECT_STREQ(text, "06:00");
    timeToGoText(0, knots570, text);
    EXPECT_STREQ(text, "00:00");
    // 9500 minutes at 570 kt is 90250 nm. The minutes widen beyond two digits and are not cut or
    // replaced by dashes.
    timeToGoText(9500 * 570.0 / 60, knots570, text);
    EXPECT_STREQ(text, "9500:00");
}

TEST(DisplayTexts, ValuesOutsideTheRangesShowDashes) {
    char text[RightDisplayChars + 1];
    for (double v : {NaN, Inf, -Inf, 90.000001, -91.0, 1e300}) {
        latitudeText(v, text);
        EXPECT_STREQ(text, "--\xB0--.-") << v;
    }
    for (double v : {NaN, 180.5, -181.0}) {
        presentLongitudeText(v, text);
        EXPECT_STREQ(text, "---\xB0--.-") << v;
    }
    // Waypoint longitudes are valid from 0 to 360, present ones from -180 to 180, so -0.1 is
    // refused here though the present position could show it.
    for (double v : {NaN, -0.1, 360.1}) {
        waypointLongitudeText(v, text);
        EXPECT_STREQ(text, "---\xB0--.-") << v;
    }
    distanceText(NaN, text);
    EXPECT_STREQ(text, "---.- nm");
    bearingText(NaN, 0, text);
    EXPECT_STREQ(text, "---  deg");
}

TEST(DisplayTexts, NoPositionTextOutgrowsItsField) {
    // Much larger than any field, so a text that is too long is measured in full and not cut to
    // fit.
    char text[64];
    for (double v : {0.0, -0.0, 9.99999, 89.99999, 90.0, -90.0, 45.05, -0.04, NaN, 1e300}) {
        EXPECT_LE(latitudeText(v, text), LeftDisplayChars) << v;
        EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(latitudeText(v, text)));
    }
    for (double v : {0.0, 99.99999, 179.99999, 180.0, -180.0, -0.0001, NaN, -1e300}) {
        EXPECT_LE(presentLongitudeText(v, text), RightDisplayChars) << v;
    }
    for (double v : {0.0, 179.99999, 180.0, 359.99999, 360.0, 0.00001, NaN}) {
        EXPECT_LE(waypointLongitudeText(v, text), RightDisplayChars) << v;
    }
    // A buffer of the field's size always ends in its terminating zero.
    char field[LeftDisplayChars + 1];
    std::memset(field, 'x', sizeof field);
    // The return value is the length of the whole text, even when the buffer holds only part of
    // it. A caller can compare it with the field size to detect a cut.
    EXPECT_GT(distanceText(12345.67, field), LeftDisplayChars);
    EXPECT_EQ(field[LeftDisplayChars], '\0');
}

TEST(DisplayTexts, TheWaypointNumberAndRouteLabel) {
    char text[RouteLabelChars + 1];
    waypointNumberText(7, text);
    EXPECT_STREQ(text, "07");
    waypointNumberText(15, text);
    EXPECT_STREQ(text, "15");
    // A default panel already has a preset route selected, which is where this label comes from.
    InsPanel p;
    routeLabelText(p, text);
    EXPECT_STREQ(text, "LHR TO JFK");
    p.routeNumber = CustomRoute;
    routeLabelText(p, text);
    EXPECT_STREQ(text, "CUSTOM ROUTE");
}

}  // namespace
