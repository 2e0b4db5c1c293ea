#include "trinav/unit/great_circle.h"

#include <cmath>

#include "frame/longitude.h"

namespace trinav {

double gcDistance(Position a, Position b) {
    const double lat1 = a.latitude * DegToRad, lat2 = b.latitude * DegToRad;
    const double lon1 = a.longitude * DegToRad, lon2 = b.longitude * DegToRad;
    const double sLat = std::sin((lat1 - lat2) / 2.0);
    const double sLon = std::sin((lon1 - lon2) / 2.0);
    const double h = sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLon * sLon;
    // Rounding can take h a hair past 1 for antipodal points; asin would give NaN there.
    return 2.0 * std::asin(std::sqrt(std::fmin(h, 1.0))) * NmPerRadian;
}

double gcCourse(Position a, Position b) {
    const double lat1 = a.latitude * DegToRad, lat2 = b.latitude * DegToRad;
    const double dlon = (b.longitude - a.longitude) * DegToRad;
    const double c = std::atan2(std::sin(dlon) * std::cos(lat2),
                                std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
    double deg = std::fmod(c, 2.0 * Pi) * RadToDeg;
    if (deg < 0.0) deg += 360.0;
    return deg;
}

double timeToGoMinutes(double distance, double speed) {
    if (!(speed > 10.0)) return 999.9;
    double t = distance / speed * 60.0;
    if (t < 0.0) return 0.0;
    if (!(t < 999.9)) return 999.9;
    return t;
}

void movePosition(Position& position, double bearing, double metres) {
    const double d = metres * NmPerMetre / NmPerRadian;
    const double b = bearing * DegToRad;
    const double lat1 = position.latitude * DegToRad, lon1 = position.longitude * DegToRad;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(b));
    const double lon2 = frame::floorModulo(
        (lon1 - std::atan2(std::sin(b) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2))) + Pi,
        2.0 * Pi) - Pi;
    position.latitude = lat2 * RadToDeg;
    position.longitude = lon2 * RadToDeg;
}

}  // namespace trinav
