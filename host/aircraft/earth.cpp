#include "host/aircraft/earth.h"

#include <cmath>

namespace aircraft {

double normalizedDegrees(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0.0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;  // -1e-17 + 360 rounds to 360
}

double signedDegrees(double a) {
    double r = normalizedDegrees(a);
    return r > 180.0 ? r - 360.0 : r;
}

double normalizedLongitude(double lon) {
    double r = normalizedDegrees(lon + 180.0) - 180.0;
    return r < -180.0 ? -180.0 : r;
}

GeoPoint travel(GeoPoint from, double courseDeg, double distanceNm, double* arrivalCourseDeg) {
    const double d = distanceNm / EarthRadiusNm;
    const double c = courseDeg * DegToRad;
    const double lat1 = from.latitude * DegToRad, lon1 = from.longitude * DegToRad;
    const double sinLat2 = std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(c);
    const double lat2 = std::asin(std::fmax(-1.0, std::fmin(1.0, sinLat2)));
    double dLon, arrival;
    if (std::cos(lat1) < 1e-12) {
        // At a pole every way is south (or north), and the course is taken from the meridian
        // the point stands on, as just before it: from the north pole the course 0 goes on
        // down the meridian opposite.
        const bool north = lat1 > 0.0;
        dLon = north ? Pi - c : c;
        arrival = north ? Pi : 0.0;
    } else {
        dLon = std::atan2(std::sin(c) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * sinLat2);
        // The course at the far end: the reverse of the course from there back, turned round.
        arrival = std::atan2(std::sin(-dLon) * std::cos(lat1),
                             std::cos(lat2) * std::sin(lat1) - std::sin(lat2) * std::cos(lat1) * std::cos(dLon)) + Pi;
    }
    if (arrivalCourseDeg) *arrivalCourseDeg = normalizedDegrees(arrival * RadToDeg);
    return {lat2 * RadToDeg, normalizedLongitude((lon1 + dLon) * RadToDeg)};
}

}  // namespace aircraft
