/*
 * Routes a mouse area's control to the matching operation on the panel. The switch in `operate`
 * names the operation directly for knobs, switches and file actions, while the twelve coordinate
 * controls and the ten presets are decoded from their position in the enum. Reordering `Control`
 * within those two runs therefore changes what a click does without any compile error.
 */
#include "waynav/controls.h"

namespace waynav {

namespace {

// The stepping controls, from LatitudeDegreesDown on, in pairs of down and up.
void step(InsPanel& panel, Control control) {
    const auto i = static_cast<std::int32_t>(control) - static_cast<std::int32_t>(Control::LatitudeDegreesDown);
    // Offsets 0..5 are latitude and 6..11 longitude; within each six, pairs pick the size and odd
    // offsets step up. LongitudeMinutesUp has offset 9: longitude, size (9 % 6) / 2 = 1, up. The
    // cast relies on `StepSize` numbering degrees, minutes and tenths 0, 1, 2.
    const Coordinate coordinate = i < 6 ? Coordinate::Latitude : Coordinate::Longitude;
    const auto size = static_cast<StepSize>((i % 6) / 2);
    stepCoordinate(panel, coordinate, size, i % 2 == 0 ? StepDirection::Down : StepDirection::Up);
}

}  // namespace

// There is no default case, so a value outside the enum leaves the panel untouched. Because of
// `noexcept`, an exception escaping any operation, including load and save, would end the process.
void operate(InsPanel& panel, Control control) noexcept {
    switch (control) {
    case Control::ModePresentPosition: return selectMode(panel, 0);
    case Control::ModeWaypoint: return selectMode(panel, 1);
    case Control::ModeDistanceBearing: return selectMode(panel, 2);
    case Control::ModeSpeedTime: return selectMode(panel, 3);
    case Control::WaypointDown: return turnThumbwheel(panel, -1);
    case Control::WaypointUp: return turnThumbwheel(panel, 1);
    case Control::Coupling: return toggleCoupling(panel);
    case Control::Edit: return toggleEdit(panel);
    case Control::LatitudeDegreesDown:
    case Control::LatitudeDegreesUp:
    case Control::LatitudeMinutesDown:
    case Control::LatitudeMinutesUp:
    case Control::LatitudeTenthsDown:
    case Control::LatitudeTenthsUp:
    case Control::LongitudeDegreesDown:
    case Control::LongitudeDegreesUp:
    case Control::LongitudeMinutesDown:
    case Control::LongitudeMinutesUp:
    case Control::LongitudeTenthsDown:
    case Control::LongitudeTenthsUp: return step(panel, control);
    case Control::NorthSouth: return flipNorthSouth(panel);
    case Control::EastWest: return flipEastWest(panel);
    case Control::Blank: return toggleBlank(panel);
    case Control::Preset1:
    case Control::Preset2:
    case Control::Preset3:
    case Control::Preset4:
    case Control::Preset5:
    case Control::Preset6:
    case Control::Preset7:
    case Control::Preset8:
    case Control::Preset9:
    case Control::Preset10:
        return selectPreset(panel, static_cast<std::int32_t>(control) - static_cast<std::int32_t>(Control::Preset1) + 1);
    case Control::Insert: return insertPresentPosition(panel);
    case Control::RouteLabel: return toggleRouteLabel(panel);
    case Control::Load: return loadRoute(panel);
    case Control::Save: return saveRoute(panel);
    }
}

}  // namespace waynav
