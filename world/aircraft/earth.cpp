#include "world/aircraft/earth.h"

#include <cmath>

#include "frame/longitude.h"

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
    const double r = frame::wrappedLongitude(lon);
    return r == 180.0 ? -180.0 : r;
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

namespace {

// Central angle between two points, radians (haversine).
double centralAngle(GeoPoint a, GeoPoint b) {
    const double lat1 = a.latitude * DegToRad, lat2 = b.latitude * DegToRad;
    const double sLat = std::sin((lat2 - lat1) / 2.0);
    const double sLon = std::sin((b.longitude - a.longitude) * DegToRad / 2.0);
    const double h = sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLon * sLon;
    return 2.0 * std::asin(std::sqrt(std::fmin(1.0, h)));
}

}  // namespace

double greatCircleCourse(GeoPoint from, GeoPoint to) {
    const double lat1 = from.latitude * DegToRad, lat2 = to.latitude * DegToRad;
    const double dLon = (to.longitude - from.longitude) * DegToRad;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    if (x == 0.0 && y == 0.0) return 0.0;
    return normalizedDegrees(std::atan2(y, x) * RadToDeg);
}

LegOffset legOffset(GeoPoint p, GeoPoint a, GeoPoint b) {
    const double ap = centralAngle(a, p), ab = centralAngle(a, b);
    const double angle = (greatCircleCourse(a, p) - greatCircleCourse(a, b)) * DegToRad;
    const double across = std::asin(std::fmax(-1.0, std::fmin(1.0, std::sin(ap) * std::sin(angle))));
    double along = std::acos(std::fmax(-1.0, std::fmin(1.0, std::cos(ap) / std::cos(across))));
    if (std::cos(angle) < 0.0) along = -along;
    return {across * EarthRadiusNm, along * EarthRadiusNm, ab * EarthRadiusNm};
}

double distanceOffLegNm(GeoPoint p, GeoPoint a, GeoPoint b) {
    const LegOffset o = legOffset(p, a, b);
    if (o.before()) return centralAngle(a, p) * EarthRadiusNm;
    if (o.past()) return centralAngle(b, p) * EarthRadiusNm;
    return std::fabs(o.acrossNm);
}

}  // namespace aircraft
