// The panel's controls: the knob and switches at any time, the editing keys only while
// the edit switch is on, the stepping and hemisphere rules, presets and the insert key.
#include "waynav/controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "waynav/displays.h"
#include "waynav/ins_panel.h"
#include "waynav/route_file.h"
#include "working_folder.h"

namespace {

using namespace waynav;

constexpr Control EditingControls[] = {
    Control::LatitudeDegreesDown, Control::LatitudeDegreesUp, Control::LatitudeMinutesDown,
    Control::LatitudeMinutesUp, Control::LatitudeTenthsDown, Control::LatitudeTenthsUp,
    Control::LongitudeDegreesDown, Control::LongitudeDegreesUp, Control::LongitudeMinutesDown,
    Control::LongitudeMinutesUp, Control::LongitudeTenthsDown, Control::LongitudeTenthsUp,
    Control::NorthSouth, Control::EastWest, Control::Preset1, Control::Preset2, Control::Preset3,
    Control::Preset4, Control::Preset5, Control::Preset6, Control::Preset7, Control::Preset8,
    Control::Preset9, Control::Preset10, Control::Insert, Control::Load, Control::Save,
};

// A panel editing waypoint `w`.
InsPanel editing(std::int32_t w = 1) {
    InsPanel p;
    p.waypointNumber = w;
    operate(p, Control::Edit);
    return p;
}

using EditKeys = waynavtest::WorkingFolder;

TEST_F(EditKeys, WithTheEditSwitchOffEveryEditingKeyDoesNothing) {
    InsPanel p;
    p.waypointNumber = 3;
    p.present = {10, 20};
    p.loadLamp = 1;  // as a toggle of the edit switch could not leave it, but the keys must not touch it
    for (Control c : EditingControls) {
        const InsPanel before = p;
        operate(p, c);
        EXPECT_TRUE(before == p) << static_cast<int>(c);
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST(Controls, TheKnobAndTheEditSwitch) {
    InsPanel p;
    operate(p, Control::ModeSpeedTime);
    ASSERT_EQ(p.displayMode, 3);
    operate(p, Control::Edit);  // on in mode 3: the knob goes to 1
    EXPECT_EQ(p.editSwitch, 1);
    EXPECT_EQ(p.displayMode, 1);

    p.loadLamp = 1;
    p.saveLamp = 1;
    operate(p, Control::ModeWaypoint);  // mode 1 keeps the edit switch and the lamps
    EXPECT_EQ(p.editSwitch, 1);
    EXPECT_EQ(p.loadLamp, 1);
    for (Control c : {Control::ModePresentPosition, Control::ModeDistanceBearing, Control::ModeSpeedTime}) {
        InsPanel q = p;
        operate(q, c);
        EXPECT_EQ(q.editSwitch, 0) << static_cast<int>(c);
        EXPECT_EQ(q.loadLamp + q.saveLamp, 0) << static_cast<int>(c);
    }

    operate(p, Control::Edit);  // off: the lamps go out, the knob stays
    EXPECT_EQ(p.editSwitch, 0);
    EXPECT_EQ(p.loadLamp + p.saveLamp, 0);
    EXPECT_EQ(p.displayMode, 1);
}

TEST(Controls, SwitchesToggleAndTheThumbwheelSteps) {
    InsPanel p;
    for (auto [control, value] : {std::pair{Control::Coupling, &InsPanel::couplingSwitch},
                                  {Control::Blank, &InsPanel::blankSwitch},
                                  {Control::RouteLabel, &InsPanel::routeLabelSwitch}}) {
        operate(p, control);
        EXPECT_EQ(p.*value, 1);
        operate(p, control);
        EXPECT_EQ(p.*value, 0);
    }
    p.waypointNumber = 1;
    operate(p, Control::WaypointDown);
    EXPECT_EQ(p.waypointNumber, 0);  // kept to 1 at the next frame
    operate(p, Control::WaypointUp);
    operate(p, Control::WaypointUp);
    EXPECT_EQ(p.waypointNumber, 2);
}

// Each stepping key on the TO waypoint (4): its latitude or longitude before and after.
TEST(Stepping, DegreesMinutesAndTenthsOnEitherSideOfTheSplits) {
    constexpr double Minute = 0.0166666, Tenth = 0.00166666;
    struct Case {
        Control control;
        double before, after;
    } cases[] = {
        {Control::LatitudeDegreesDown, 0.5, 0.5},    // a northern latitude under the step stays
        {Control::LatitudeDegreesDown, -0.5, 0.5},   // a southern one lands in the north
        {Control::LatitudeDegreesUp, -20.3, -21.3},
        {Control::LatitudeDegreesUp, 20.3, 21.3},
        {Control::LatitudeDegreesDown, 20.3, 19.3},
        {Control::LatitudeDegreesUp, 0, 0},          // 0 never moves
        {Control::LatitudeDegreesDown, 0, 0},
        {Control::LatitudeMinutesUp, 51.5, 51.5 + Minute},
        {Control::LatitudeMinutesDown, -51.5, -51.5 + Minute},
        {Control::LatitudeTenthsDown, 51.5, 51.5 - Tenth},
        {Control::LongitudeDegreesUp, 179.5, 179.5},  // east is not raised past 180
        {Control::LongitudeDegreesDown, 350, 351},    // 10 W down: 9 W
        {Control::LongitudeDegreesUp, 350, 349},      // 10 W up: 11 W
        {Control::LongitudeDegreesUp, 10, 11},
        {Control::LongitudeDegreesUp, 180, 180},      // 180 does not move
        {Control::LongitudeDegreesDown, 180, 180},
        {Control::LongitudeDegreesDown, 0.5, -0.5},   // folded to 360 by the waypoint display
        {Control::LongitudeMinutesDown, 10, 10 - Minute},
        {Control::LongitudeTenthsUp, 200, 200 - Tenth},
    };
    for (const Case& c : cases) {
        const bool latitude = c.control <= Control::LatitudeTenthsUp;
        InsPanel p = editing(4);
        double& value = latitude ? p.route[3].latitude : p.route[3].longitude;
        value = c.before;
        const Position other = p.route[3];
        operate(p, c.control);
        EXPECT_DOUBLE_EQ(value, c.after) << c.before << " " << static_cast<int>(c.control);
        EXPECT_EQ(latitude ? p.route[3].longitude : p.route[3].latitude, latitude ? other.longitude : other.latitude);
        EXPECT_EQ(p.routeNumber, CustomRoute);
        EXPECT_STREQ(routeLabel(p.routeNumber), "CUSTOM ROUTE");
    }
}

TEST(Stepping, TheHemisphereKeys) {
    InsPanel p = editing(5);
    p.route[4] = {0, 10};
    char text[16];

    operate(p, Control::NorthSouth);
    EXPECT_DOUBLE_EQ(p.route[4].latitude, 0.000001);
    latitudeText(p.route[4].latitude, text);
    EXPECT_STREQ(text, "00\xB0" "00.0 N");
    operate(p, Control::NorthSouth);
    EXPECT_DOUBLE_EQ(p.route[4].latitude, 0);
    latitudeText(p.route[4].latitude, text);
    EXPECT_STREQ(text, "00\xB0" "00.0 s");

    operate(p, Control::EastWest);
    EXPECT_DOUBLE_EQ(p.route[4].longitude, 350.000001);
    waypointLongitudeText(p.route[4].longitude, text);
    EXPECT_STREQ(text, "009\xB0" "59.9 w");  // 10 W less a millionth, in 59.9 minutes a degree
    EXPECT_EQ(p.routeNumber, CustomRoute);
}

TEST(Presets, SelectingOneCopiesItsWaypointsAndLabel) {
    InsPanel p = editing();
    p.route[0] = {1, 2};
    p.loadLamp = 1;
    operate(p, Control::Preset3);
    EXPECT_EQ(p.routeNumber, 3);
    EXPECT_STREQ(routeLabel(p.routeNumber), "LHR TO BARBADOS");
    EXPECT_EQ(p.route[14], (Position{12.987, 300.184}));
    EXPECT_EQ(p.route[0], (Position{51.453, 359.122}));
    EXPECT_EQ(p.loadLamp + p.saveLamp, 0);

    const char* labels[] = {"CUSTOM ROUTE",   "LHR TO JFK",      "JFK TO LHR",     "LHR TO BARBADOS",
                            "BARBADOS TO LHR", "LHR TO CAIRO",    "CAIRO TO LHR",   "LHR TO KEFLAVIK",
                            "KEFLAVIK TO LHR", "LHR TO BAHRAIN", "BAHRAIN TO LHR"};
    for (std::int32_t k = 0; k <= PresetCount; ++k) {
        EXPECT_STREQ(routeLabel(k), labels[k]);
        EXPECT_LE(std::strlen(labels[k]), static_cast<std::size_t>(RouteLabelChars));
    }
    EXPECT_EQ(presetRoute(10).waypoints[14], (Position{51.441, 359.937}));
    EXPECT_EQ(presetRoute(7).waypoints[0], (Position{51.518, 359.33}));
    // Every preset waypoint lies within the route's ranges.
    for (std::int32_t k = 1; k <= PresetCount; ++k)
        for (const Position& w : presetRoute(k).waypoints)
            EXPECT_TRUE(isRouteLatitude(w.latitude) && isRouteLongitude(w.longitude)) << k;
}

TEST(Insert, ThePresentPositionGoesOnTheRoutesEastScale) {
    InsPanel p = editing(6);
    p.saveLamp = 1;
    p.present = {40.64, -73.78};
    operate(p, Control::Insert);
    EXPECT_DOUBLE_EQ(p.route[5].latitude, 40.64);
    EXPECT_DOUBLE_EQ(p.route[5].longitude, 360 - 73.78);
    EXPECT_EQ(p.routeNumber, CustomRoute);
    EXPECT_EQ(p.saveLamp, 0);

    p.present = {-33.9, 151.2};
    operate(p, Control::Insert);
    EXPECT_EQ(p.route[5], (Position{-33.9, 151.2}));

    // A reading outside the ranges leaves the entry.
    p.present = {std::numeric_limits<double>::quiet_NaN(), 190};
    operate(p, Control::Insert);
    EXPECT_EQ(p.route[5], (Position{-33.9, 151.2}));
}

}  // namespace
