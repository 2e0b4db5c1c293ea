/*
 * Carries out the panel's controls by changing one InsPanel record, which the elements and the
 * per-frame steps then read. The editing keys return at once unless the edit switch is 1, and
 * otherwise work on the panel's own copy of the route. They reach the TO waypoint through
 * toWaypoint, so a thumbwheel number that no frame has clamped yet still lands on a real entry. A
 * change of route also sets the route number, which decides the lit route key and the label.
 */
#include "waynav/ins_panel.h"

#include "frame/readings.h"
#include "waynav/route_file.h"

namespace waynav {

namespace {

// Anything but exactly 1 becomes 1, so a switch holds 0 or 1 after its first press.
constexpr double toggled(double v) { return v == 1 ? 0 : 1; }

void lampsOut(InsPanel& panel) {
    panel.loadLamp = 0;
    panel.saveLamp = 0;
}

constexpr bool editing(const InsPanel& panel) { return panel.editSwitch == 1; }

}  // namespace

std::int32_t waypointIndex(double waypointNumber) noexcept {
    const std::int32_t w = frame::truncated(waypointNumber, 1);
    return w < 1 ? 1 : w > WaypointCount ? WaypointCount : w;
}

// The clamp gives 1..15, so the index stays within 0..14. The reference points into the panel's
// route: writing through it edits the route itself.
Position& toWaypoint(InsPanel& panel) noexcept { return panel.route[waypointIndex(panel.waypointNumber) - 1]; }

void publishMilesToGo(InsPanel& panel, frame::HostLink& host) noexcept {
    // The host is given the field's address, so the panel must stay in place until
    // withdrawMilesToGo.
    host.registerVarByName(&panel.milesToGo, MilesToGoName);
}
void withdrawMilesToGo(frame::HostLink& host) noexcept { host.unregisterVarByName(MilesToGoName); }

// ----- controls that work at any time -----------------------------------------------------------
void selectMode(InsPanel& panel, std::int32_t mode) noexcept {
    panel.displayMode = mode;
    if (mode != 1) {
        panel.editSwitch = 0;
        lampsOut(panel);
    }
}

void turnThumbwheel(InsPanel& panel, std::int32_t step) noexcept { panel.waypointNumber += step; }

void toggleCoupling(InsPanel& panel) noexcept { panel.couplingSwitch = toggled(panel.couplingSwitch); }

void toggleEdit(InsPanel& panel) noexcept {
    panel.editSwitch = toggled(panel.editSwitch);
    if (editing(panel))
        panel.displayMode = 1;
    else
        lampsOut(panel);
}

void toggleBlank(InsPanel& panel) noexcept { panel.blankSwitch = toggled(panel.blankSwitch); }
void toggleRouteLabel(InsPanel& panel) noexcept { panel.routeLabelSwitch = toggled(panel.routeLabelSwitch); }

// ----- editing keys -----------------------------------------------------------------------------
void stepCoordinate(InsPanel& panel, Coordinate c, StepSize size, StepDirection direction) noexcept {
    if (!editing(panel)) return;
    Position& p = toWaypoint(panel);
    // The steps have no upper limit of their own: 89.5 raised by a degree is stored as 90.5.
    if (c == Coordinate::Latitude)
        p.latitude = latitudeStepped(p.latitude, stepOf(size), direction);
    else
        p.longitude = longitudeStepped(p.longitude, stepOf(size), direction);
    panel.routeNumber = CustomRoute;
}

void flipNorthSouth(InsPanel& panel) noexcept {
    if (!editing(panel)) return;
    Position& p = toWaypoint(panel);
    // The flip adds 0.000001, so 51.45 becomes -51.449999 and a second flip brings back 51.45.
    p.latitude = northSouthFlipped(p.latitude);
    panel.routeNumber = CustomRoute;
}

void flipEastWest(InsPanel& panel) noexcept {
    if (!editing(panel)) return;
    Position& p = toWaypoint(panel);
    p.longitude = eastWestFlipped(p.longitude);
    panel.routeNumber = CustomRoute;
}

void selectPreset(InsPanel& panel, std::int32_t k) noexcept {
    // presetRoute answers a bad k with preset 1, so without this test the route and its number
    // could disagree.
    if (!editing(panel) || k < 1 || k > PresetCount) return;
    panel.route = presetRoute(k).waypoints;
    panel.routeNumber = k;
    lampsOut(panel);
}

void insertPresentPosition(InsPanel& panel) noexcept {
    if (!editing(panel)) return;
    panel.routeNumber = CustomRoute;
    lampsOut(panel);
    Position& p = toWaypoint(panel);
    // Latitude and longitude are judged separately, so one can be taken while the other is
    // refused.
    if (isRouteLatitude(panel.present.latitude)) p.latitude = panel.present.latitude;
    const double east = panel.present.longitude;
    // The route counts east from 0 to 360: -0.5 is stored as 359.5.
    if (east >= -180 && east < 0)
        p.longitude = east + 360;
    else if (east >= 0 && east <= 180)
        p.longitude = east;
}

void loadRoute(InsPanel& panel) noexcept {
    if (!editing(panel)) return;
    panel.loadLamp = toggled(panel.loadLamp);
    panel.saveLamp = 0;
    if (loadRouteFile(panel.route)) panel.routeNumber = CustomRoute;
}

void saveRoute(InsPanel& panel) noexcept {
    if (!editing(panel)) return;
    panel.saveLamp = toggled(panel.saveLamp);
    panel.loadLamp = 0;
    if (!saveRouteFile(panel.route)) panel.saveLamp = 0;
}

}  // namespace waynav
