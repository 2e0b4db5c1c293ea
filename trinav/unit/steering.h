// Leg steering and waypoint sequencing: the leg set-up, the steering values of every
// navigating update, the automatic leg switch with the ALERT lamp, the autopilot coupling
// and the heading the coupled unit commands.
//
// Reads: the unit's waypoints, indicated position, track, ground speed, drift angle,
// magnetic variation and heading-select value (its SimState).
// Writes: the steering sub-record, the ALERT lamp, the FROM-TO leg and its blink state, code
// 03-25. Fires key event 0x101FA (autopilot selected heading, degrees 1..360).
#pragma once

#include <cstdint>

#include "frame/tokens.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// A time to go with no estimate (ground speed 10 kt or less), minutes.
constexpr double NoTimeEstimate = 999.9;

// Sets up the leg fromWaypoint -> toWaypoint. how: +1 NAV entry, 0 a normal change, -1 a
// restart from the present position.
void setLeg(InsUnit& unit, std::int32_t how);
// Validates the shown leg (first = 1, NAV entry) or advances / searches for one (first = 0).
void selectLeg(InsUnit& unit, std::int32_t first);

// Timer step: ALERT flashing at 1 Hz on wall seconds, the FROM-TO blink and the 2-second
// search for a valid leg.
void steeringTimers(InsUnit& unit);
// Course, desired track, bearing, distance and time to the TO waypoint, cross track, track
// angle error and along-track state (navigation chain).
void steeringValues(InsUnit& unit);
// The cross-track distance and track angle error of the leg being keyed in (the FROM and TO
// of the CDU's working copy), for the XTK/TKE display during a leg change.
struct KeyedLegValues {
    double crossTrack = 0.0, trackAngleError = 0.0;
};
KeyedLegValues keyedLegValues(const InsUnit& unit);
// The leg switch and ALERT, when the time to go is below 4 minutes and the last leg is not
// reached.
void legSwitching(InsUnit& unit);
// The commanded course and correction of the coupled unit, then the heading event.
void autopilotSteering(InsUnit& unit);
void headingOutput(InsUnit& unit, frame::HostLink& host);

// Couples the unit to the autopilot (uncoupling any other), or uncouples it.
void toggleAutopilotCoupling(InsSystem& sys, InsUnit& unit);
// Uncouples a coupled unit, setting its held code 03-25 to state 1 (leaving NAV).
void uncoupleAutopilot(InsUnit& unit);

// Stores waypoint n (1..9) as the crew would key it in; false, with nothing stored, for a
// number or position out of range (latitude -90..90, longitude -180..180, finite).
bool storeWaypoint(InsUnit& unit, std::int32_t n, Position p);

}  // namespace trinav
