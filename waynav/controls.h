// What each mouse area of the "Kesto INS" panel does: one control per area, in the order
// of the gauge's mouse list.
//
// Reads and writes what the operations of ins_panel.h do (load and save: "Kesto_INS.dat").
#pragma once

#include <cstdint>

#include "waynav/ins_panel.h"

namespace waynav {

enum class Control : std::int32_t {
    ModePresentPosition,  // knob to 0; edit switch and lamps off
    ModeWaypoint,         // knob to 1
    ModeDistanceBearing,  // knob to 2; edit switch and lamps off
    ModeSpeedTime,        // knob to 3; edit switch and lamps off
    WaypointDown,
    WaypointUp,
    Coupling,
    Edit,
    LatitudeDegreesDown,
    LatitudeDegreesUp,
    LatitudeMinutesDown,
    LatitudeMinutesUp,
    LatitudeTenthsDown,
    LatitudeTenthsUp,
    LongitudeDegreesDown,
    LongitudeDegreesUp,
    LongitudeMinutesDown,
    LongitudeMinutesUp,
    LongitudeTenthsDown,
    LongitudeTenthsUp,
    NorthSouth,
    EastWest,
    Blank,
    Preset1,  // Preset1 + k - 1 selects preset k
    Preset2,
    Preset3,
    Preset4,
    Preset5,
    Preset6,
    Preset7,
    Preset8,
    Preset9,
    Preset10,
    Insert,
    RouteLabel,
    Load,
    Save,
};

// The control's operation on the panel.
void operate(InsPanel& panel, Control control) noexcept;

}  // namespace waynav
