// What the configuration gauges do: "Config" names, loads and saves the state store;
// "NavModeTriple/Dual/Single" couple a unit to the autopilot; "UpdateFlags" shows the DME
// updating of units 1 and 2; "BatParallel" is the guarded battery-parallel switch; the two
// panel icons open and close a panel window.
//
// Reads: the units' autopilot coupling, DME station in use and lamp check. Writes: the
// system's `batteryParallel`, the units' powered-time accounts, the store (store.h), the
// coupling (steering.h). Fires: panel_window_toggle with the icon's window.
#pragma once

#include <cstdint>

#include "frame/host_link.h"
#include "trinav/unit/ins_system.h"
#include "trinav/unit/store.h"

namespace trinav {

// The module-wide state of the configuration gauges.
struct ConfigState {
    StoreFile store;
    std::int32_t storeLoaded = 0;
    std::int32_t batteryParallelGuardOpen = 0;
    std::int32_t msuPanelWindowId = 0, cduPanelWindowId = 0;
};

// "Config" at PreInstall: the store loaded once per module life, from the file its
// parameter string names. Takes the unit locks.
void installConfig(InsSystem& sys, ConfigState& config, const char* parameter);
// "Config" at Disconnect: the worker stopped (and waited for), the powered time of every
// unit added to its operating time, and the store saved. Takes the unit locks.
void disconnectConfig(InsSystem& sys, frame::HostLink& host, ConfigState& config);
// The powered-time accounts closed at each unit's last simulator second. Under the locks.
void closeOperatingTime(InsSystem& sys);

// A NavMode switch: 1 while the unit steers the autopilot.
std::int32_t navModeSwitch(const InsUnit& unit);
// An UpdateFlags light: 1 while the unit updates from a DME station or checks its lamps.
std::int32_t updatingLight(const InsUnit& unit);

// The BatParallel picture: 0 guard closed, 1 guard open and NORMAL, 2 guard open and ON.
std::int32_t batteryParallelPicture(const InsSystem& sys, const ConfigState& config);
// The guard: closing it returns the switch to NORMAL. Under the locks.
void clickBatteryParallelGuard(InsSystem& sys, ConfigState& config);
// The switch: ON only while the guard is open; NORMAL again from ON. Under the locks.
void clickBatteryParallelSwitch(InsSystem& sys, const ConfigState& config);

// A panel icon's parameter string: its panel window, or nullopt for none or one that is
// no decimal number of a window (which leaves the icon as it was).
std::optional<std::int32_t> panelWindowParameter(const char* parameter);
// A click on a panel icon: the window opened or closed; nothing for window 0.
void clickPanelIcon(frame::HostLink& host, std::int32_t panelWindowId);

}  // namespace trinav
