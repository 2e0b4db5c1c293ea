// The earth the aircraft flies over: a sphere on which one minute of arc is one nautical mile
// (as the navigation gauges measure it), with flat ground at one elevation. Positions are
// degrees, north and east positive; longitudes run from -180 up to 180.
//
// Reads and writes nothing outside its arguments.
#pragma once

namespace aircraft {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180.0;
constexpr double RadToDeg = 180.0 / Pi;

constexpr double EarthRadiusNm = 10800.0 / Pi;  // 60 NM a degree
constexpr double MetresPerNm = 1852.0;
constexpr double MetresPerFoot = 0.3048;
constexpr double FeetPerNm = MetresPerNm / MetresPerFoot;
constexpr double MetresPerSecondPerKnot = MetresPerNm / 3600.0;
constexpr double FeetPerSecondPerKnot = FeetPerNm / 3600.0;
constexpr double StandardGravity = 9.80665;  // m/s²

struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

// An angle brought into 0 <= a < 360.
double normalizedDegrees(double a);
// An angle brought into -180 < a <= 180.
double signedDegrees(double a);
// A longitude brought into -180 <= lon < 180.
double normalizedLongitude(double lon);

// Where a great circle leaving `from` on `courseDeg` is after `distanceNm`. The course the
// great circle has on arrival goes to `arrivalCourseDeg` when given; a step across a pole
// arrives on a course turned by about 180 degrees.
GeoPoint travel(GeoPoint from, double courseDeg, double distanceNm, double* arrivalCourseDeg = nullptr);

// The initial true course of the great circle from `from` to `to` (0 up to 360; 0 for one point).
double greatCircleCourse(GeoPoint from, GeoPoint to);
// Where `p` lies against the great-circle leg from `a` to `b`, NM: across the track (right
// positive), along it from `a` (negative before it), and the leg's length.
struct LegOffset {
    double acrossNm = 0.0, alongNm = 0.0, lengthNm = 0.0;
    bool before() const { return alongNm < 0.0; }
    bool past() const { return alongNm > lengthNm; }
};
LegOffset legOffset(GeoPoint p, GeoPoint a, GeoPoint b);
// How far `p` lies off that leg, NM: the distance to the nearer end when it lies before `a`
// or past `b`, otherwise across the track (never negative).
double distanceOffLegNm(GeoPoint p, GeoPoint a, GeoPoint b);

}  // namespace aircraft
