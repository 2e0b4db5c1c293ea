// The CDU data display: what each data-selector row shows for chosen unit values, the
// remembered values that gate the repaint, the FROM-TO display, the lamp check and lights.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "trinav/cdu/cdu_display.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/steering.h"

namespace {

using namespace trinav;

// A unit switched on and navigating, with the data selector at `selector`.
InsUnit navigatingUnit(std::int32_t selector) {
    InsUnit u;
    u.unitNumber = 1;
    u.mode = ModeNav;
    u.selector.modeKnob = ModeNav;
    u.power.powerState = PowerOn;
    u.power.powered = 1;
    u.power.computing = 1;
    u.cdu.controls.brightness = 3;
    u.cdu.controls.dataSelector = selector;
    u.cdu.fromTo.fromWaypoint = 0;
    u.cdu.fromTo.toWaypoint = 1;
    u.alignment.statusIndex = 0;
    u.alignment.navQuality = 4;
    u.alignment.alignmentComplete = 1;
    return u;
}

std::string left(const InsUnit& u) { return u.cdu.leftDisplay.text; }
std::string right(const InsUnit& u) { return u.cdu.rightDisplay.text; }

TEST(CduDisplayRows, TrackOrHeadingAndDriftFollowThe75KnotRule) {
    struct Case {
        double groundSpeed, heading, track, drift;
        const char *left, *right;
    } cases[] = {
        {75.0, 10.0, 200.04, 3.5, "2000", "4L"},   // track shown, drift displayed
        {74.9, 123.45, 200.0, 3.5, "1235", "0"},   // heading shown, drift reads 0
        {300.0, 0.0, -10.0, -2.4, "3500", "2R"},   // negative track brought into 0..360
        {300.0, 0.0, 725.0, 0.4, "50", "0"},       // above 360 brought down; "%4ld" pads
    };
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(0);
        u.nav.groundSpeed = c.groundSpeed;
        u.sim.heading = c.heading;
        u.nav.track = c.track;
        u.nav.driftAngle = c.drift;
        setDisplayMode(u, displayRow::TrackGroundSpeed);
        std::string l = left(u);
        EXPECT_EQ(l.substr(l.find_first_not_of(' ')), c.left) << c.groundSpeed;
        setDisplayMode(u, displayRow::HeadingDrift);
        EXPECT_EQ(right(u), c.right) << c.groundSpeed;
    }
}

TEST(CduDisplayRows, CrossTrackIsCappedAt9999AndSignedLeftOrRight) {
    struct Case {
        double crossTrack;
        const char* text;
    } cases[] = {{1000.0, "9999R"}, {-0.04, "  00L"}, {0.5, "  05R"}, {-12.34, " 123L"}, {-5000.0, "9999L"}};
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(2);
        u.nav.groundSpeed = 300.0;
        u.steering.crossTrack = c.crossTrack;
        u.steering.trackAngleError = -2.5;
        setDisplayMode(u, displayRow::FromSelector);
        EXPECT_EQ(left(u), c.text) << c.crossTrack;
        EXPECT_EQ(u.cdu.leftDisplay.dot[3], 1);  // D: reads 999.9R, 0.0L
        EXPECT_EQ(right(u), "3L");
    }
}

TEST(CduDisplayRows, TrackAngleErrorBelow75KnotsComesFromHeading) {
    InsUnit u = navigatingUnit(2);
    u.nav.groundSpeed = 74.9;
    u.sim.heading = 350.0;
    u.steering.desiredTrack = 10.0;  // -20, brought into -180..180
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(right(u), "20L");
}

TEST(CduDisplayRows, PositionsTruncateAndShowTheirHemisphere) {
    struct Case {
        double latitude, longitude;
        const char *lat, *lon;
        std::int32_t latSign, lonSign;
    } cases[] = {
        {-0.00001, 0.0, "00000", "000000", 2, 1},
        {0.0, -0.00001, "00000", "000000", 1, 2},
        {50.99999, -8.5, "50599", "008300", 1, 2},
        {-90.0, 180.0, "90000", "180000", 2, 1},
    };
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(3);
        u.positions.indicatedPosition = {c.latitude, c.longitude};
        setDisplayMode(u, displayRow::FromSelector);
        EXPECT_EQ(left(u), c.lat);
        EXPECT_EQ(right(u), c.lon);
        EXPECT_EQ(u.cdu.leftDisplay.sign, c.latSign);
        EXPECT_EQ(u.cdu.rightDisplay.sign, c.lonSign);
        EXPECT_EQ(u.cdu.leftDisplay.dot[1] + u.cdu.leftDisplay.dot[2], 2);
    }
}

// Near 180 the correction can carry the indicated position over it: POS shows the
// hemisphere the position lies in, and XTK, from the same position, sees it on the leg.
TEST(CduDisplayRows, PositionCarriedOver180ShowsTheOtherHemisphereAndAgreesWithCrossTrack) {
    const double justWest = 179.0 + 59.65 / 60.0;  // 179 59.65 E
    struct Case {
        const char* what;
        double simLongitude, correction;  // degrees
        const char* lon;
        std::int32_t lonSign;  // 1 E, 2 W
    } cases[] = {
        {"179 59.6 E", justWest, 0.0, "179596", 1},
        {"corrected east over 180", justWest, 0.01, "179597", 2},
        {"179 59.6 W", -justWest, 0.0, "179596", 2},
        {"corrected west over 180", -justWest, -0.01, "179597", 1},
    };
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(3);
        u.sim.latitude = 40.0;
        u.sim.longitude = c.simLongitude;
        u.nav.updateCorrection = {0.0, c.correction};
        storeWaypoint(u, 1, {40.0, 179.5});
        storeWaypoint(u, 2, {40.0, -179.5});
        u.cdu.fromTo.fromWaypoint = 1;
        u.cdu.fromTo.toWaypoint = 2;
        selectLeg(u, 1);
        positionStep(u);
        steeringValues(u);
        EXPECT_TRUE(onEarth(u.positions.indicatedPosition)) << c.what;
        setDisplayMode(u, displayRow::FromSelector);
        EXPECT_EQ(right(u), c.lon) << c.what;
        EXPECT_EQ(u.cdu.rightDisplay.sign, c.lonSign) << c.what;
        u.cdu.controls.dataSelector = 2;
        u.nav.groundSpeed = 300.0;
        setDisplayMode(u, displayRow::FromSelector);
        // The great circle of the leg runs a little north of 40 N: about 0.2 NM left of it here.
        EXPECT_TRUE(left(u) == "  02R" || left(u) == "  01R") << c.what << ": XTK " << left(u);
    }
    // The display itself shows a longitude past 180 where it lies.
    CduDisplay d;
    formatPosition(d, 180.0 + 0.35 / 60.0, true, false);
    EXPECT_EQ(std::string(d.text), "179596");
    EXPECT_EQ(d.sign, 2);
    formatPosition(d, -540.0 + 0.35 / 60.0, true, false);
    EXPECT_EQ(std::string(d.text), "179596");
    EXPECT_EQ(d.sign, 2);
}

TEST(CduDisplayRows, WaypointLettersOnlyForWaypointZeroOrAnEnteredWaypoint) {
    InsUnit u = navigatingUnit(4);
    u.steering.waypoints[0] = {50.0, 8.0};
    u.steering.waypoints[3] = {-10.5, -20.25};
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(left(u), "50000");
    EXPECT_EQ(u.cdu.leftDisplay.sign, 1);
    u.cdu.controls.waypointSelector = 3;
    refreshDisplays(u);
    EXPECT_EQ(left(u), "10300");
    EXPECT_EQ(u.cdu.leftDisplay.sign, 0);  // never entered: digits without letters
    u.steering.waypointValid[3] = 1;
    refreshDisplays(u);
    EXPECT_EQ(u.cdu.leftDisplay.sign, 2);
    EXPECT_EQ(right(u), "020150");
    EXPECT_EQ(u.cdu.rightDisplay.sign, 2);
}

TEST(CduDisplayRows, DmeModeAtSelectorZeroShowsStationOne) {
    InsUnit u = navigatingUnit(4);
    u.dme.dmeMode = 1;
    u.dme.dmeStationActive = 2;
    u.dmeTable.dmeStations[1] = {51.5, 7.25};
    u.dmeTable.dmeStationValid[1] = 1;
    u.positions.indicatedPosition = {51.5, 7.25};
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(left(u), "51300");
    EXPECT_EQ(right(u), "007150");
    EXPECT_STREQ(u.cdu.fromTo.text, " 2");
    EXPECT_EQ(u.cdu.fromTo.kind, 4);
    EXPECT_EQ(u.cdu.fromTo.blinkActive, 1);
    u.cdu.controls.dataSelector = 5;
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(left(u), "   0");  // distance to station 1, at it
    EXPECT_EQ(right(u), "");
}

TEST(CduDisplayRows, ElevationPageShowsThousandsOfFeetAndAnEmptyRight) {
    InsUnit u = navigatingUnit(4);
    u.dme.dmeElevationMode = 1;
    u.cdu.controls.waypointSelector = 4;
    u.dmeTable.dmeElevation[4] = 12;
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(left(u), "12");
    EXPECT_EQ(u.cdu.leftDisplay.sign, 1);
    EXPECT_EQ(right(u), "");
    EXPECT_EQ(u.cdu.rightDisplay.dot[1] + u.cdu.rightDisplay.dot[2], 0);
}

TEST(CduDisplayRows, TimeReads9999BelowTenKnotsSensedEvenWithADistance) {
    struct Case {
        double sensed, timeToGo;
        const char* text;
    } cases[] = {{9.9, 12.0, "9999"}, {10.0, 0.04, "00"}, {300.0, 0.5, "05"}, {300.0, 12.34, " 123"}};
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(5);
        u.sim.groundSpeed = c.sensed;
        u.nav.groundSpeed = 300.0;
        u.steering.legActive = 1;
        u.steering.distanceToWaypoint = 123.5;
        u.steering.timeToGo = c.timeToGo;
        setDisplayMode(u, displayRow::FromSelector);
        EXPECT_EQ(left(u), " 124");
        EXPECT_EQ(right(u), c.text) << c.sensed;
        EXPECT_EQ(u.cdu.rightDisplay.dot[2], 1);
    }
}

TEST(CduDisplayRows, WindIsShownOnlyInsideItsSpeedLimits) {
    struct Case {
        double groundSpeed, airspeed;
        bool shown;
    } cases[] = {{76.0, 115.0, true}, {76.0, 606.0, true}, {76.0, 605.99, true},
                 {76.0, 606.01, false}, {75.9, 300.0, false}, {200.0, 114.9, false}};
    for (const Case& c : cases) {
        InsUnit u = navigatingUnit(6);
        u.nav.groundSpeed = c.groundSpeed;
        u.sim.trueAirspeed = c.airspeed;
        u.sim.windDirection = 270.5;
        u.sim.windSpeed = 35.4;
        setDisplayMode(u, displayRow::FromSelector);
        EXPECT_EQ(left(u), c.shown ? "271" : "0") << c.airspeed;
        EXPECT_EQ(right(u), c.shown ? " 35" : "0") << c.airspeed;
        EXPECT_EQ(u.cdu.leftDisplay.dot[0], c.shown ? 1 : 0);
    }
}

TEST(CduDisplayRows, StatusShowsNavFlagCodeAndIndices) {
    InsUnit u = navigatingUnit(7);
    u.alignment.statusIndex = 3;
    u.alignment.navQuality = 5;
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(right(u), "1   35");
    u.codes.displayedCodeGroup = 6;
    u.codes.codeGroups[6].displayIndex = -1;
    refreshDisplays(u);
    EXPECT_EQ(right(u), "106 35");
    u.codes.codeGroups[6].entries[0].text[0] = '5';
    u.codes.codeGroups[6].entries[0].text[1] = '6';
    u.codes.codeGroups[6].displayIndex = 0;
    refreshDisplays(u);
    EXPECT_EQ(right(u), "156 35");
    u.cdu.lights.holdOn = 1;
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_EQ(left(u), "11 17");
}

TEST(CduDisplayRefresh, AnUnchangedValueIsNotRewrittenButANewRowAlwaysFormats) {
    InsUnit u = navigatingUnit(0);
    u.nav.groundSpeed = 300.0;
    u.nav.track = 90.0;
    setDisplayMode(u, displayRow::FromSelector);
    const std::uint32_t l = u.cdu.leftDisplay.changeCount, r = u.cdu.rightDisplay.changeCount;
    refreshDisplays(u);
    refreshDisplays(u);
    EXPECT_EQ(u.cdu.leftDisplay.changeCount, l);
    EXPECT_EQ(u.cdu.rightDisplay.changeCount, r);
    u.nav.track = 91.0;
    refreshDisplays(u);
    EXPECT_EQ(u.cdu.leftDisplay.changeCount, l + 1);
    EXPECT_EQ(left(u), " 910");
    // The heading row shows the same heading value as before, yet formats on entry.
    setDisplayMode(u, displayRow::HeadingDrift);
    EXPECT_EQ(u.cdu.leftDisplay.changeCount, l + 2);
}

TEST(CduDisplayRefresh, NoTextIsWiderThanItsDisplay) {
    InsUnit u = navigatingUnit(0);
    u.nav.groundSpeed = 1e12;
    u.history.longitudinalAcceleration = -1e12;
    u.steering.crossTrack = -1e12;
    u.steering.trackAngleError = -1e12;
    u.nav.driftAngle = -1e12;
    for (std::int32_t row = 0; row < displayRow::Count; ++row) {
        setDisplayMode(u, row);
        EXPECT_LE(std::strlen(u.cdu.leftDisplay.text), 5u) << displayRowName(row);
        EXPECT_LE(std::strlen(u.cdu.rightDisplay.text), 6u) << displayRowName(row);
    }
    setDisplayMode(u, displayRow::TrackGroundSpeed);
    EXPECT_EQ(right(u), "------");
}

TEST(CduLampCheck, WithHoldShowsVersionAndIdentificationAndLightsEverything) {
    InsSystem sys;
    InsUnit u = navigatingUnit(0);
    u.cdu.controls.brightness = 0;
    u.lamps.lampTest = 1;
    setDisplayMode(u, displayRow::TestMode);
    EXPECT_EQ(left(u), "88888");
    EXPECT_EQ(right(u), "888888");
    u.cdu.lights.holdOn = 1;
    refreshDisplays(u);  // HOLD toggled during the check formats again
    EXPECT_EQ(left(u), "20411");
    EXPECT_EQ(right(u), "000412");
    char ft[3];
    fromToText(u, ft);
    EXPECT_STREQ(ft, "88");
    for (CduLight l : {CduLight::Hold, CduLight::Remote, CduLight::Insert, CduLight::Alert, CduLight::Battery,
                       CduLight::LegChange, CduLight::Warning})
        EXPECT_EQ(lightPicture(sys, u, l), 4);
    u.lamps.lampTest = 0;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Hold), 4);   // HOLD is on
    EXPECT_EQ(lightPicture(sys, u, CduLight::Insert), -1);  // unlit lights not drawn at brightness 0
    u.cdu.controls.brightness = 4;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Insert), 3);
    EXPECT_EQ(brightnessColour(4), 0x50d2ffu);
    EXPECT_EQ(brightnessColour(9), 0x50d2ffu);
}

TEST(CduLights, WarningFollowsPowerFailureAndBatteryParallel) {
    InsSystem sys;
    InsUnit u = navigatingUnit(0);
    u.unitNumber = 3;
    u.power.acPower = 1;
    u.lamps.batteryLowLight = 1;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Warning), 4);
    sys.batteryParallel = 1;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Warning), -1);
    u.mode = ModeOff;
    u.power.powerState = PowerOffFailure;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Warning), 4);
    u.selector.modeKnob = ModeOff;
    EXPECT_EQ(lightPicture(sys, u, CduLight::Warning), -1);
    EXPECT_EQ(lightPicture(sys, u, CduLight::Hold), -1);  // a unit that is off is dark
}

TEST(CduFromTo, WaypointSelectorFlashesWhenItNamesTheActiveLeg) {
    InsUnit u = navigatingUnit(4);
    u.wallClock = 100;
    u.steering.legFrom = 0;
    u.steering.legTo = 2;
    u.cdu.controls.waypointSelector = 2;
    setDisplayMode(u, displayRow::FromSelector);
    EXPECT_STREQ(u.cdu.fromTo.text, "2");
    EXPECT_EQ(u.cdu.fromTo.kind, 3);
    EXPECT_EQ(u.cdu.fromTo.blinkActive, 1);
    u.cdu.controls.waypointSelector = 0;  // FROM 0 is the present position: no flash
    refreshDisplays(u);
    EXPECT_EQ(u.cdu.fromTo.blinkActive, 0);
    u.cdu.controls.dataSelector = 0;
    u.cdu.fromTo.toWaypoint = 2;
    refreshDisplays(u);
    EXPECT_STREQ(u.cdu.fromTo.text, "02");
    EXPECT_EQ(u.cdu.fromTo.kind, 1);
    u.cdu.fromTo.fromWaypoint = u.cdu.fromTo.toWaypoint = -1;
    refreshDisplays(u);
    EXPECT_STREQ(u.cdu.fromTo.text, "  ");
}

}  // namespace
