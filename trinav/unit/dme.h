// DME position updating and the triple mix: the plausibility check of a DME reading against
// the station table, station acceptance, the choice among the DME and triple-mix rows of
// the error-mode table, the correction target those rows move toward, and the position
// combined from the three units.
//
// Reads: the DME station table, the unit's indicated and inertial positions, its DME reading
// (SimState), token 0x49 (altitude, metres), the other units' selections and rows.
// Writes: the DME selections, the error-mode row, correctionTarget, tripleMixPosition.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// Results of dmeCheck.
constexpr std::int32_t DmeAgrees = 1;
constexpr std::int32_t DmeNoReading = 0;   // no reception, station within 200 NM
constexpr std::int32_t DmeDisagrees = -1;  // disagrees, out of range, or no check possible

// Which station dmeCheck looks at.
enum DmeWhich : std::int32_t { DmeShown = 0, DmeActive = 1, DmeSecond = 2, DmePending = 3 };

// Readings at or beyond this are no DME distance (the receivers end far below it), NM.
constexpr double DmeImplausibleRange = 1000.0;

void clearDmeSelections(InsUnit& unit);
std::int32_t dmeCheck(const InsUnit& unit, std::int32_t which, frame::HostLink& host);
// The crew inserts the station shown in the FROM-TO edit record for updating.
void acceptDmeStation(InsUnit& unit, frame::HostLink& host);
// Timer step: the 4-second confirmation of a pending station.
void dmeAcceptanceTimer(InsUnit& unit, frame::HostLink& host);
// Every NAV update: the DME, DME-aided or unaided row of the unit.
void updateModeSelection(InsSystem& sys, InsUnit& unit, frame::HostLink& host);
// The end of row 12's wait (status-index step): what unit 3 goes on to.
void dmeWaitEnded(InsSystem& sys, InsUnit& unit);
// Once per worker pass after unit 3's update, while neither unit 1 nor 2 updates from a DME.
void tripleMix(InsSystem& sys);
// The mixed position of three positions; p1 when the triangle is degenerate.
Position mixedPosition(Position p1, Position p2, Position p3);

// Stores DME station n (1..9) with its elevation in thousands of feet, as the crew would key
// it in; false, with nothing stored, for a number, position or elevation out of range.
bool storeDmeStation(InsUnit& unit, std::int32_t n, Position p, std::int32_t elevation);

}  // namespace trinav
