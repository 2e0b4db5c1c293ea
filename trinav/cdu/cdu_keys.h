// The keys and controls of a unit's CDU, as the worker, the CDU gauges and the PC keyboard
// deliver them, and the entry dialogues built from them.
//
// Reads and writes: the unit's CDU entry, switch-lights, controls and displays; the
// waypoint and DME station tables of the units with REMOTE on; the inserted position, HOLD
// state and manual update; the DME selection, error mode and codes an entry acts on; the
// system's `remoteKeyPending`.
#pragma once

#include <cstdint>

#include "trinav/unit/ins_system.h"
#include "trinav/unit/update_context.h"

namespace trinav {

// Keys: 0..9 digits, then these.
constexpr std::int32_t ClearKey = 20;
constexpr std::int32_t HoldKey = 30;
constexpr std::int32_t RemoteKey = 31;
constexpr std::int32_t InsertKey = 32;
constexpr std::int32_t LegChangeKey = 33;
// HOLD for every unit at once: a right click on any HOLD key, delivered by the worker.
constexpr std::int32_t HoldAllKey = 34;

// Where a key comes from: the compass letters of keys 2 and 8 differ.
enum class KeySource { Panel, PcKeyboard };

// Values of the entry mode (CduEntry::entryMode).
namespace entry {
constexpr std::int32_t None = 0, PositionLat = 1, PositionLon = 2, WaypointLat = 3, WaypointLon = 4,
                       StationLat = 5, StationLon = 6, StationElevation = 7, LegChange = 8, UpdateLat = 9,
                       UpdateLon = 10, ActionCode = 11, StationChoice = 12;
}

// Handles CDU key `key` of the unit.
void cduKey(InsSystem& sys, InsUnit& unit, std::int32_t key, const UpdateContext& ctx,
            KeySource source = KeySource::Panel);

// The rotary controls, the lever and the TEST key (delta +1 or -1).
void stepWaypointSelector(InsUnit& unit, std::int32_t delta);
void stepBrightness(InsUnit& unit, std::int32_t delta);
void stepDataSelector(InsUnit& unit, std::int32_t delta);
void setLegSwitching(InsUnit& unit, std::int32_t delta);  // +1 AUTO, -1 MAN
void pressTestKey(InsUnit& unit);
// The end of the lamp check (a drag or release of the TEST area after the press).
void releaseTestKey(InsUnit& unit);
// A right click on keypad key 3, 7 or 9 (a two-key chord), or on a HOLD key (hold-all).
void rightClickKey(InsSystem& sys, InsUnit& unit, std::int32_t key);

// Closes the entry in progress and returns the displays to the data selector.
void endEntry(InsUnit& unit);

// A keyed latitude (limit 90, DDMMT) or longitude (limit 180, DDDMMT) in degrees, stored so
// that it reads back as keyed; false for one beyond the limit. 60 minutes or more carry
// into the degrees once.
bool parseAngleEntry(const char* text, std::int32_t limit, std::int32_t hemisphere, double& degrees);

}  // namespace trinav
