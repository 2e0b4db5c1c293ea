#include "world/aircraft/autopilot.h"

#include <algorithm>
#include <cmath>

#include "frame/tokens.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/atmosphere.h"

namespace aircraft {
namespace {

// Climbs at the take-off rate to the selected altitude, at least the go-around height up.
void startClimbOut(Aircraft& a) {
    a.autopilot.approach = {};
    a.verticalMode = VerticalMode::TakeoffGoAround;
    a.autopilot.altitudeFt =
        std::max(a.autopilot.altitudeFt, a.groundElevationFt + a.performance.goAroundHeightFt);
    const AirData air = airData(a);
    const double targetIndicated =
        isa::indicatedFromTrue(targetTrueAirspeed(a), air.pressurePa, air.temperatureK);
    if (targetIndicated < a.performance.climbOutKt)
        a.autopilot.speed = {SpeedKind::Indicated, a.performance.climbOutKt};
}

}  // namespace

bool anyEngineRunning(const Aircraft& a) {
    const int n = std::clamp(a.performance.engineCount, 0, static_cast<int>(a.engineRunning.size()));
    return std::any_of(a.engineRunning.begin(), a.engineRunning.begin() + n, [](bool r) { return r; });
}

bool selectHeading(Aircraft& a, double magneticHeading) {
    if (!std::isfinite(magneticHeading)) return false;
    const double h = normalizedDegrees(magneticHeading);
    a.autopilot.selectedHeading = h == 0.0 ? 360.0 : h;
    return true;
}

void setHeadingHold(Aircraft& a, bool on) { a.autopilot.headingHold = on; }

bool setAltitudeTarget(Aircraft& a, double feet) {
    if (!std::isfinite(feet)) return false;
    a.autopilot.altitudeFt = std::clamp(feet, LowestSelectableFt, HighestSelectableFt);
    a.verticalMode = VerticalMode::Altitude;
    a.autopilot.approach = {};
    return true;
}

bool setVerticalSpeedTarget(Aircraft& a, double feetPerMinute) {
    if (!std::isfinite(feetPerMinute)) return false;
    a.autopilot.verticalSpeedFpm = std::min(std::fabs(feetPerMinute), MaxVerticalSpeedFpm);
    a.verticalMode = VerticalMode::Altitude;
    a.autopilot.approach = {};
    return true;
}

bool setSpeedTarget(Aircraft& a, SpeedTarget target) {
    if (!std::isfinite(target.value) || target.value < 0.0) return false;
    const double limit = target.kind == SpeedKind::Indicated ? MaxIndicatedKt
                         : target.kind == SpeedKind::Mach    ? MaxMach
                                                             : MaxTrueKt;
    a.autopilot.speed = {target.kind, std::min(target.value, limit)};
    return true;
}

bool takeOffGoAround(Aircraft& a) {
    switch (a.phase) {
    case Phase::OnGround:
    case Phase::Rollout:
        if (!anyEngineRunning(a)) return false;
        a.systems.parkingBrake = false;
        a.systems.leftBrake = a.systems.rightBrake = 0.0;
        a.phase = Phase::TakeoffRoll;
        startClimbOut(a);
        return true;
    case Phase::TakeoffRoll:
        return false;
    case Phase::Airborne:
        startClimbOut(a);
        return true;
    }
    return false;
}

bool land(Aircraft& a) {
    if (a.phase != Phase::Airborne) return false;
    a.verticalMode = VerticalMode::Approach;
    return true;
}

bool approachRunway(Aircraft& a, GeoPoint threshold, double courseDeg, double elevationFt) {
    if (a.phase != Phase::Airborne) return false;
    if (!std::isfinite(threshold.latitude) || !std::isfinite(threshold.longitude) || !std::isfinite(courseDeg) ||
        !std::isfinite(elevationFt) || std::fabs(threshold.latitude) > 90.0)
        return false;
    a.autopilot.approach = {true, {threshold.latitude, normalizedLongitude(threshold.longitude)},
                            normalizedDegrees(courseDeg), elevationFt, false, false};
    a.verticalMode = VerticalMode::Altitude;
    a.groundElevationFt = elevationFt;
    a.autopilot.speed = {SpeedKind::Indicated, a.performance.approachKt};
    return true;
}

double glidePathAltitudeFt(const Aircraft& a, double distanceNm) {
    const Performance& p = a.performance;
    return a.autopilot.approach.elevationFt + p.thresholdCrossingFt +
           distanceNm * FeetPerNm * std::tan(p.glidePathDeg * DegToRad);
}

bool answerKeyEvent(Aircraft& a, std::uint32_t event, std::uint32_t value) {
    switch (event) {
    case frame::HeadingSelectKey:
        // Whole degrees, possibly negative: the 32-bit value read as signed.
        selectHeading(a, static_cast<double>(static_cast<std::int32_t>(value)));
        return true;
    case frame::HeadingHoldOnKey:
        setHeadingHold(a, true);
        return true;
    case frame::TakeoffGoAroundKey:
        takeOffGoAround(a);
        return true;
    default:
        return false;
    }
}

double targetTrueAirspeed(const Aircraft& a) {
    const SpeedTarget& t = a.autopilot.speed;
    if (t.kind == SpeedKind::True) return t.value;
    const double altitudeM = a.altitudeFt * MetresPerFoot;
    const double temperature = isa::temperature(altitudeM) + a.temperatureDeviation;
    if (t.kind == SpeedKind::Mach) return t.value * isa::speedOfSound(temperature) / MetresPerSecondPerKnot;
    return isa::trueFromIndicated(t.value, isa::pressure(altitudeM), temperature);
}

}  // namespace aircraft
