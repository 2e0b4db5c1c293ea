#include "world/aircraft/air_data.h"

#include <cmath>

#include "world/aircraft/atmosphere.h"

namespace aircraft {

Velocity windVelocity(const Wind& wind) {
    const double to = wind.directionDeg * DegToRad;
    return {-wind.speedKt * std::cos(to), -wind.speedKt * std::sin(to)};
}

AirData airData(const Aircraft& a) {
    AirData d;
    const double altitudeM = a.altitudeFt * MetresPerFoot;
    d.temperatureK = isa::temperature(altitudeM) + a.temperatureDeviation;
    d.pressurePa = isa::pressure(altitudeM);
    d.speedOfSoundKt = isa::speedOfSound(d.temperatureK) / MetresPerSecondPerKnot;
    d.heightFt = a.altitudeFt - a.groundElevationFt;
    d.magneticHeading = normalizedDegrees(a.trueHeading - a.magneticVariation);

    const double heading = a.trueHeading * DegToRad;
    const Velocity wind = windVelocity(a.wind);
    double northKt, eastKt;
    if (onGround(a)) {
        // The wheels hold it on its heading; the air streams past at ground speed less the wind.
        northKt = a.groundRollKt * std::cos(heading);
        eastKt = a.groundRollKt * std::sin(heading);
        d.trueAirspeedKt = std::hypot(northKt - wind.northKt, eastKt - wind.eastKt);
        d.upFps = 0.0;
    } else {
        d.trueAirspeedKt = a.trueAirspeedKt;
        const double tasFps = a.trueAirspeedKt * FeetPerSecondPerKnot;
        d.upFps = a.verticalSpeedFpm / 60.0;
        // The climb takes its share of the airspeed; the rest goes along the heading.
        const double horizontalFps = std::sqrt(std::fmax(0.0, tasFps * tasFps - d.upFps * d.upFps));
        const double horizontalKt = horizontalFps / FeetPerSecondPerKnot;
        northKt = horizontalKt * std::cos(heading) + wind.northKt;
        eastKt = horizontalKt * std::sin(heading) + wind.eastKt;
    }
    d.northFps = northKt * FeetPerSecondPerKnot;
    d.eastFps = eastKt * FeetPerSecondPerKnot;
    d.groundSpeedKt = std::hypot(northKt, eastKt);
    d.trackDeg = d.groundSpeedKt > 0.0 ? normalizedDegrees(std::atan2(eastKt, northKt) * RadToDeg)
                                       : normalizedDegrees(a.trueHeading);
    d.mach = d.speedOfSoundKt > 0.0 ? d.trueAirspeedKt / d.speedOfSoundKt : 0.0;
    d.indicatedKt = isa::indicatedFromTrue(d.trueAirspeedKt, d.pressurePa, d.temperatureK);
    return d;
}

double distanceNm(GeoPoint a, GeoPoint b) {
    const double lat1 = a.latitude * DegToRad, lat2 = b.latitude * DegToRad;
    const double sLat = std::sin((lat2 - lat1) / 2.0);
    const double sLon = std::sin((b.longitude - a.longitude) * DegToRad / 2.0);
    const double h = sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLon * sLon;
    return 2.0 * std::asin(std::sqrt(std::fmin(1.0, h))) * EarthRadiusNm;
}

double slantRangeNm(const Aircraft& a, GeoPoint station, double elevationFt) {
    const double ground = distanceNm(a.position, station);
    const double above = (a.altitudeFt - elevationFt) / FeetPerNm;
    return std::hypot(ground, above);
}

}  // namespace aircraft
