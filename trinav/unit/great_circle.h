// Great-circle functions shared by the triple INS: distance, initial course, time to go,
// and moving a position along a bearing.
#pragma once

#include "trinav/unit/ins_unit.h"

namespace trinav {

constexpr double NmPerRadian = 3437.7467707849396;
constexpr double NmPerMetre = 0.0005399568034557236;  // 1852 m per NM
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
constexpr double Pi = 3.14159265358979323846;

// Great-circle distance from a to b, NM.
double gcDistance(Position a, Position b);
// Initial great-circle course from a to b, degrees 0..360.
double gcCourse(Position a, Position b);
// Minutes to go over `distance` NM at `speed` kt: 999.9 at 10 kt or less, never negative.
double timeToGoMinutes(double distance, double speed);
// Moves `position` `metres` along `bearing` (degrees). The longitude term is subtracted,
// so the east-west part of the move is mirrored; the drift bearings are random, so this
// only sets where a drift goes.
void movePosition(Position& position, double bearing, double metres);

}  // namespace trinav
