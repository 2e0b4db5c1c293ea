// The state of the "Kesto INS" panel and what its switches, knob, thumbwheel and keys do.
// The switches, lamps, knob and thumbwheel are the values of the elements that show them
// (the module hands each back from its element's callback); the route, its number and the
// present position are the module's own.
//
// The knob, thumbwheel, coupling, edit, blank and route-label controls work at any time;
// the editing keys (stepping, hemispheres, presets, insert, load, save) only while the
// edit switch is on.
//
// Reads and writes "Kesto_INS.dat" in the working folder (load and save, route_file.h);
// registers and withdraws "Ins.Var1".
#pragma once

#include <cstdint>

#include "frame/host_link.h"
#include "waynav/route.h"
#include "waynav/route_edit.h"

namespace waynav {

struct InsPanel {
    Route route = presetRoute(1).waypoints;  // ActiveRoute
    std::int32_t routeNumber = 1;            // 0: custom, 1..10: the preset last selected
    double waypointNumber = 0;               // the TO waypoint; 1..15 once a frame has run
    double displayMode = 0;                  // the knob, 0..3
    double couplingSwitch = 0;
    double editSwitch = 0;
    double blankSwitch = 0;
    double routeLabelSwitch = 0;
    double loadLamp = 0;
    double saveLamp = 0;
    Position present{};                      // the last host reading, longitude -180..180
    std::int32_t milesToGo = 0;              // the storage published as "Ins.Var1"
    bool operator==(const InsPanel&) const = default;
};

constexpr const char* MilesToGoName = "Ins.Var1";

// The TO waypoint's number kept to 1..15 (a thumbwheel click may leave 0 or 16 until the
// next frame; it reads as the nearest waypoint).
std::int32_t waypointIndex(double waypointNumber) noexcept;
Position& toWaypoint(InsPanel& panel) noexcept;

// "Ins.Var1": registered at install, withdrawn at kill.
void publishMilesToGo(InsPanel& panel, frame::HostLink& host) noexcept;
void withdrawMilesToGo(frame::HostLink& host) noexcept;

// ----- controls that work at any time -----------------------------------------------------------
// The knob: mode 1 (waypoint) leaves the edit switch and the lamps as they are; modes 0, 2
// and 3 turn them off.
void selectMode(InsPanel& panel, std::int32_t mode) noexcept;
// The thumbwheel: one waypoint down (-1) or up (+1); the next frame keeps it to 1..15.
void turnThumbwheel(InsPanel& panel, std::int32_t step) noexcept;
void toggleCoupling(InsPanel& panel) noexcept;
// On: the knob goes to mode 1. Off: the load and save lamps go out.
void toggleEdit(InsPanel& panel) noexcept;
void toggleBlank(InsPanel& panel) noexcept;
void toggleRouteLabel(InsPanel& panel) noexcept;

// ----- editing keys: nothing unless the edit switch is on ---------------------------------------
void stepCoordinate(InsPanel& panel, Coordinate c, StepSize size, StepDirection direction) noexcept;
void flipNorthSouth(InsPanel& panel) noexcept;
void flipEastWest(InsPanel& panel) noexcept;
void selectPreset(InsPanel& panel, std::int32_t k) noexcept;
// The last present position into the TO waypoint, its longitude on the route's 0..360
// scale. A present position outside the valid ranges (or not a number) leaves the
// waypoint's entry unchanged.
void insertPresentPosition(InsPanel& panel) noexcept;
// The load lamp toggles and the save lamp goes out; the file's values replace the route's
// (route_file.h), and the route becomes the custom one. A missing file changes nothing
// but the lamps.
void loadRoute(InsPanel& panel) noexcept;
// The save lamp toggles and the load lamp goes out; the route replaces the file whole. A
// failed save leaves the file as it was and the save lamp out.
void saveRoute(InsPanel& panel) noexcept;

// ----- blanking -------------------------------------------------------------------------------
// Every display, switch, lamp and route key hides while the blank switch is on.
constexpr bool blanked(const InsPanel& panel) { return panel.blankSwitch == 1; }
// The route label shows only with its switch on and the panel not blanked.
constexpr bool routeLabelShown(const InsPanel& panel) { return panel.routeLabelSwitch == 1 && !blanked(panel); }
// A route key's picture: 1 (lit) when it names the route number.
constexpr double routeKeyPicture(const InsPanel& panel, std::int32_t k) { return panel.routeNumber == k ? 1 : 0; }

}  // namespace waynav
