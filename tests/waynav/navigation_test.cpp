// Navigation of the single INS: the leg to the TO waypoint with its two open cases, the
// magnetic rule, sequencing with "Ins.Var1", and the coupled steering's tick rule.
#include "waynav/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frame/tokens.h"
#include "waynav/displays.h"
#include "waynav_host.h"

namespace {

using namespace waynav;
using testsupport::KeyEventFired;
using waynavtest::place;

TEST(LegToWaypoint, WestOfGreenwichToAWaypointOnTheEastScale) {
    // 51.45 N 0.5 W to 51.453 / 359.122: the longitude difference is -0.378 degrees.
    const Leg leg = legToWaypoint({51.45, -0.5}, {51.453, 359.122});
    const double m = std::cos(51.4515 / DegreesPerRadian);
    EXPECT_NEAR(leg.distance, 60 * std::hypot(0.003, m * -0.378), 1e-9);
    EXPECT_NEAR(leg.distance, 14.1, 0.05);
    EXPECT_NEAR(leg.bearing + 360, 270.7, 0.05);  // just north of west, range -90..270
}

TEST(LegToWaypoint, BearingsAroundTheCompassStayInTheirRange) {
    struct Case {
        Position to;
        double bearing;
    } cases[] = {
        {{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, 359}, -90}, {{0.01, 359}, -89.4},
    };
    for (const Case& c : cases) {
        const Leg leg = legToWaypoint({0, 0}, c.to);
        EXPECT_NEAR(leg.bearing, c.bearing, 0.05) << c.to.latitude << "/" << c.to.longitude;
        EXPECT_GE(leg.bearing, -90.001);  // 57.29578 degrees a radian is a shade over 180 / pi
        EXPECT_LE(leg.bearing, 270.001);
    }
}

TEST(LegToWaypoint, HalfWayRoundGoesOverTheNearerPole) {
    struct Case {
        Position present, to;
        double distance, bearing;
    } cases[] = {
        {{50, -10}, {40, 170}, 60 * 90, 0},     // 40 + 50 from the north pole
        {{50, 10}, {60, 190}, 60 * 70, 0},      // d = -180 the other way round
        {{-30, 0}, {-20, 180}, 60 * 130, 180},  // south of the equator: the south pole
        {{0, 180}, {0, 0}, 60 * 180, 0},        // on the equator: north, by rule
        {{89, -90}, {89, 90}, 60 * 2, 0},
    };
    for (const Case& c : cases) {
        const Leg leg = legToWaypoint(c.present, c.to);
        EXPECT_DOUBLE_EQ(leg.distance, c.distance) << c.present.latitude << " to " << c.to.latitude;
        EXPECT_EQ(leg.bearing, c.bearing) << c.present.latitude << " to " << c.to.latitude;
    }
    // Just short of half way round the flat formula applies again.
    const Leg near = legToWaypoint({50, -10}, {40, 169.999});
    EXPECT_TRUE(std::isfinite(near.distance));
    EXPECT_GT(near.distance, 60 * 90);
}

TEST(LegToWaypoint, AcrossTheAntimeridianTheShortWayRound) {
    const double m = std::cos(40 / DegreesPerRadian);
    struct Case {
        Position present, to;
        double distance, bearing;
    } cases[] = {
        {{40, 179.9}, {40, 180.1}, 60 * 0.2 * m, 90},   // eastbound over 180
        {{40, -179.9}, {40, 179.9}, 60 * 0.2 * m, -90},  // westbound over 180
        {{40, -179.9}, {40, 180.3}, 60 * 0.2 * m, 90},
        {{40, 180.0}, {40, 180.2}, 60 * 0.2 * m, 90},
        {{40, -180.0}, {40, 179.8}, 60 * 0.2 * m, -90},
        {{40, -0.1}, {40, 0.1}, 60 * 0.2 * m, 90},       // Greenwich
        {{40, 0.1}, {40, 359.9}, 60 * 0.2 * m, -90},
    };
    for (const Case& c : cases) {
        const Leg leg = legToWaypoint(c.present, c.to);
        EXPECT_NEAR(leg.distance, c.distance, 1e-6) << c.present.longitude << " to " << c.to.longitude;
        EXPECT_NEAR(leg.bearing, c.bearing, 1e-4) << c.present.longitude << " to " << c.to.longitude;
    }
    // Half way round whichever way the longitudes are written: over the north pole.
    for (double present : {-180.0, 180.0}) {
        const Leg leg = legToWaypoint({40, present}, {40, 360});
        EXPECT_DOUBLE_EQ(leg.distance, 60 * 100.0) << present;
        EXPECT_EQ(leg.bearing, 0) << present;
    }
}

TEST(MagneticCorrection, WestVariationBelow180EastAbove) {
    struct Case {
        double variation;
        std::int32_t k;
    } cases[] = {
        {10, -10}, {10.7, -10}, {350, 10}, {350.5, 9}, {180, 0}, {-5, 5}, {0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(magneticCorrection(c.variation), c.k) << c.variation;

    // A true bearing of 95.7 is shown as 085 with variation 10 and 105 with 350.
    char text[16];
    bearingText(95.7, magneticCorrection(10), text);
    EXPECT_STREQ(text, "085  deg");
    bearingText(95.7, magneticCorrection(350), text);
    EXPECT_STREQ(text, "105  deg");
    // A negative true bearing counts from 360 first; the result is not folded.
    bearingText(-1.5, magneticCorrection(-5), text);
    EXPECT_STREQ(text, "363  deg");
}

TEST(AutopilotHeading, WholeDegreesTowardZeroThenTheCorrectionUnfolded) {
    EXPECT_EQ(autopilotHeading(-1.5, magneticCorrection(-5)), 364);  // h = -1
    EXPECT_EQ(autopilotHeading(-0.5, magneticCorrection(-5)), 5);    // h = 0
    EXPECT_EQ(autopilotHeading(95.7, magneticCorrection(10)), 85);
    EXPECT_EQ(autopilotHeading(3.2, magneticCorrection(10)), -7);
}

class Sequencing : public ::testing::Test {
protected:
    Sequencing() { publishMilesToGo(panel, host); }
    // The aircraft `miles` due south of waypoint w (one minute of latitude per mile).
    void southOf(std::int32_t w, double miles) {
        const Position& p = panel.route[static_cast<std::size_t>(w - 1)];
        place(host, {p.latitude - miles / 60, p.longitude - 360});
    }
    std::int32_t insVar1() { return *host.registered(MilesToGoName); }

    waynavtest::InsHost ins;
    testsupport::StrictHost& host = ins.host;
    InsPanel panel;
};

TEST_F(Sequencing, TheFirstFrameMakesWaypointZeroOne) {
    place(host, {0, 0});
    EXPECT_EQ(panel.waypointNumber, 0);
    EXPECT_EQ(sequenceWaypoint(panel, host), 1);
    EXPECT_EQ(panel.waypointNumber, 1);
}

TEST_F(Sequencing, WithinTwoMilesTheNextWaypointAndInsVar1HoldsTheWholeMiles) {
    panel.waypointNumber = 7;
    southOf(7, 1.9);
    EXPECT_EQ(sequenceWaypoint(panel, host), 8);
    EXPECT_EQ(insVar1(), 1);

    panel.waypointNumber = 7;
    southOf(7, 2.0 + 1e-9);
    EXPECT_EQ(sequenceWaypoint(panel, host), 7);
    EXPECT_EQ(insVar1(), 2);

    southOf(7, 253.7);
    sequenceWaypoint(panel, host);
    EXPECT_EQ(insVar1(), 253);
}

TEST_F(Sequencing, TheLastWaypointEndsTheCouplingAndStays) {
    panel.waypointNumber = 15;
    panel.couplingSwitch = 1;
    southOf(15, 1);
    EXPECT_EQ(sequenceWaypoint(panel, host), 15);
    EXPECT_EQ(panel.couplingSwitch, 0);
    EXPECT_EQ(insVar1(), 1);
}

TEST_F(Sequencing, TheThumbwheelPastEitherEndIsKeptToTheRoute) {
    place(host, {0, 0});  // far from every waypoint of route 1
    for (auto [set, kept] : {std::pair{0.0, 1.0}, {16.0, 15.0}, {-3.0, 1.0}}) {
        panel.waypointNumber = set;
        EXPECT_EQ(sequenceWaypoint(panel, host), kept) << set;
        char text[3];
        waypointNumberText(panel.waypointNumber, text);
        EXPECT_STREQ(text, kept == 1 ? "01" : "15");
    }
    // Kept first: 16 near waypoint 15 ends the coupling as 15 would.
    panel.waypointNumber = 16;
    panel.couplingSwitch = 1;
    southOf(15, 0.5);
    EXPECT_EQ(sequenceWaypoint(panel, host), 15);
    EXPECT_EQ(panel.couplingSwitch, 0);
}

TEST_F(Sequencing, APositionThatIsNotANumberMovesNothing) {
    panel.waypointNumber = 4;
    southOf(4, 30);
    sequenceWaypoint(panel, host);
    ASSERT_EQ(insVar1(), 30);
    host.set(token::Latitude, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(sequenceWaypoint(panel, host), 4);
    EXPECT_EQ(insVar1(), 30);
}

TEST(InsVar1, PublishedAtInstallWithdrawnAtKill) {
    waynavtest::InsHost ins;
    testsupport::StrictHost& host = ins.host;
    InsPanel panel;
    publishMilesToGo(panel, host);
    EXPECT_EQ(host.registered(MilesToGoName), &panel.milesToGo);
    withdrawMilesToGo(host);
    EXPECT_EQ(host.registered(MilesToGoName), nullptr);
}

class Steering : public ::testing::Test {
protected:
    Steering() {
        panel.waypointNumber = 1;
        panel.route[0] = {0, 10};  // due east of the aircraft
        place(host, {0, 0});
        host.set(token::MagneticVariation, 10);
    }
    std::vector<KeyEventFired> steerAt(std::uint32_t tick) {
        host.set(token::TickCount, tick);
        EXPECT_EQ(steerAutopilot(panel, host), panel.couplingSwitch);
        return host.takeEvents();
    }
    const std::vector<KeyEventFired> headingEighty{{frame::HeadingSelectKey, 80}, {0x10100, 0}, {0x1010F, 0}};

    waynavtest::InsHost ins;
    testsupport::StrictHost& host = ins.host;
    InsPanel panel;
};

TEST_F(Steering, CoupledItSetsTheHeadingOnTicksThatAreMultiplesOfNine) {
    panel.couplingSwitch = 1;
    EXPECT_TRUE(steerAt(17).empty());
    EXPECT_EQ(steerAt(18), headingEighty);
    EXPECT_EQ(steerAt(18), headingEighty);  // every frame within tick 18
    EXPECT_TRUE(steerAt(19).empty());
    EXPECT_EQ(steerAt(0), headingEighty);
    EXPECT_EQ(steerAt(27), headingEighty);
}

TEST_F(Steering, UncoupledItOnlyRefreshesThePresentPosition) {
    place(host, {12.5, -3.25});
    EXPECT_TRUE(steerAt(18).empty());
    EXPECT_NEAR(panel.present.latitude, 12.5, 1e-9);
    EXPECT_NEAR(panel.present.longitude, -3.25, 1e-9);
    // A host that counts east on past 180.
    host.set(token::Longitude, 190.0 * LongitudeUnitsPerDegree);
    steerAt(19);
    EXPECT_NEAR(panel.present.longitude, -170.0, 1e-9);
}

TEST_F(Steering, AHeadingUnderZeroIsSentAsTheHostsUnsignedWord) {
    panel.couplingSwitch = 1;
    panel.route[0] = {1, 0.06};  // true bearing about 3.4
    const auto events = steerAt(9);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(static_cast<std::int32_t>(events[0].value), -7);
}

}  // namespace
