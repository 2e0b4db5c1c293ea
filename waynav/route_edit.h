// The waypoint editing steps: a latitude or longitude stepped by a degree, a minute or a
// tenth of a minute, and the hemisphere flips.
//
// Reads and writes only the values it is given.
#pragma once

namespace waynav {

enum class Coordinate { Latitude, Longitude };
enum class StepSize { Degrees, Minutes, Tenths };
enum class StepDirection { Down, Up };

constexpr double stepOf(StepSize size) {
    switch (size) {
    case StepSize::Degrees: return 1;
    case StepSize::Minutes: return 0.0166666;
    case StepSize::Tenths: return 0.00166666;
    }
    return 0;
}

// Down shrinks the magnitude shown with N or S, up grows it: a northern latitude smaller
// than the step does not move down, 0 never moves, and a southern latitude smaller than the
// step lands on the northern side going down.
constexpr double latitudeStepped(double latitude, double s, StepDirection direction) {
    if (direction == StepDirection::Down) {
        if (latitude > 0) latitude -= s;
        if (latitude < 0) latitude += s;
    } else {
        if (latitude > 0) latitude += s;
        if (latitude < 0) latitude -= s;
    }
    return latitude;
}

// Compared with 180, the split between east and west: down shrinks the east or west value
// shown, up grows it; an east value is not raised past 180, 180 itself does not move, and
// an east value stepped below 0 goes negative (the waypoint display folds it to 360).
constexpr double longitudeStepped(double longitude, double s, StepDirection direction) {
    if (direction == StepDirection::Down) {
        if (longitude < 180) longitude -= s;
        if (longitude > 180) longitude += s;
    } else {
        if (longitude < 180) longitude += s;
        if (longitude > 180) longitude -= s;
    }
    return longitude;
}

constexpr double northSouthFlipped(double latitude) { return -latitude + 0.000001; }
constexpr double eastWestFlipped(double longitude) { return 360.000001 - longitude; }

}  // namespace waynav
