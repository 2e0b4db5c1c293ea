// What the instruments measure of the aircraft, worked out from its state: the air around it
// (standard atmosphere with the aircraft's temperature deviation), its airspeeds and Mach
// number, its velocity over the ground (air vector plus wind in the air; along the heading
// on the ground), its height over the flat ground, and the slant range a DME receiver reads.
//
// Reads the aircraft record only.
#pragma once

#include "world/aircraft/aircraft.h"

namespace aircraft {

struct AirData {
    double temperatureK = 0.0;      // outside air
    double pressurePa = 0.0;        // static
    double speedOfSoundKt = 0.0;
    double trueAirspeedKt = 0.0;
    double indicatedKt = 0.0;
    double mach = 0.0;
    double groundSpeedKt = 0.0;
    double trackDeg = 0.0;          // true, 0 up to 360
    double northFps = 0.0, eastFps = 0.0, upFps = 0.0;  // velocity over the ground, feet per second
    double heightFt = 0.0;          // above the ground
    double magneticHeading = 0.0;   // 0 up to 360
};

AirData airData(const Aircraft& aircraft);

// Velocity of the air mass over the ground (where the wind blows to), knots north and east.
struct Velocity {
    double northKt = 0.0, eastKt = 0.0;
};
Velocity windVelocity(const Wind& wind);

// The slant range in NM from the aircraft to a station at `elevationFt` on the ground.
double slantRangeNm(const Aircraft& aircraft, GeoPoint station, double elevationFt);
// Great-circle distance between two points, NM.
double distanceNm(GeoPoint a, GeoPoint b);

}  // namespace aircraft
