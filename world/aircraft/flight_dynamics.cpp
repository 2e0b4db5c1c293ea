// How the aircraft moves in one step: the autopilot's three laws (heading by bank, speed by
// thrust, altitude by vertical speed), each a first-order response with a rate limit, then
// the motion over the sphere. On the ground the wheels hold it on its heading; the take-off
// roll, the lift-off, the touchdown and the rollout are the phases between.
//
// Reads and writes only the aircraft record.
#include <algorithm>
#include <cmath>

#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/atmosphere.h"
#include "world/aircraft/autopilot.h"

namespace aircraft {
namespace {

constexpr double MaxStepSeconds = 0.25;
constexpr double MaxAdvanceSeconds = 3600.0;

// Time constants of the responses (seconds) and their rate limits.
constexpr double RollTime = 0.5;
constexpr double HeadingGain = 0.2;  // degrees per second of turn for each degree to go
constexpr double SpeedTime = 6.0;
constexpr double AccelKtPerSec = 2.5, DecelKtPerSec = 2.0;
constexpr double TaxiAccelKtPerSec = 1.5, TaxiDecelKtPerSec = 3.0;
constexpr double AltitudeTime = 12.0;  // the capture: feet per second of climb for each 12 feet to go
constexpr double VerticalTime = 2.0, FlareTime = 0.7;
constexpr double VerticalAccelFpmPerSec = 400.0;
constexpr double PitchTime = 1.0, PitchRateDegPerSec = 3.0;
constexpr double LevelOffFt = 10.0;  // a climb-out within this of its altitude has levelled off
// On a runway's centreline: the track turns 40 degrees from the centreline's for each NM off
// it, at most 30; the glide path is held by a climb or descent of a foot per second for
// each 6 feet off it.
constexpr double CentrelineGainDegPerNm = 40.0, CentrelineInterceptDeg = 30.0;
constexpr double GlidePathTime = 6.0;
constexpr double GlidePathCaptureFt = 10.0;  // the path is taken from this below it

// value moved toward target by a first-order response of time constant `tau`, at most
// `maxRate` a second (both directions alike unless `maxFall` is given).
double approach(double value, double target, double tau, double maxRate, double h, double maxFall = -1.0) {
    const double step = (target - value) * (1.0 - std::exp(-h / tau));
    const double up = maxRate * h, down = (maxFall < 0.0 ? maxRate : maxFall) * h;
    return value + std::clamp(step, -down, up);
}

double metresPerSecond(double knots) { return knots * MetresPerSecondPerKnot; }

// Angle of attack of a delta wing: small at speed, large on the approach; more in a turn.
double angleOfAttack(double indicatedKt, double bankDeg) {
    const double v = std::max(indicatedKt, 100.0);
    const double loadFactor = 1.0 / std::max(0.2, std::cos(bankDeg * DegToRad));
    return std::clamp(3.5 * (300.0 / v) * (300.0 / v) * loadFactor, 0.0, 16.0);
}

// ----- the autopilot's laws -------------------------------------------------------------------

// A true airspeed held between the least flying speed and the most the aircraft may fly
// (indicated and Mach limits). The limits are worked out only when they bind: going from
// indicated to true airspeed takes a search above Mach 1, the other way does not.
double withinEnvelope(double trueKt, const Performance& p, double pressure, double temperature) {
    const double indicated = isa::indicatedFromTrue(trueKt, pressure, temperature);
    if (indicated < p.minimumFlyingKt) return isa::trueFromIndicated(p.minimumFlyingKt, pressure, temperature);
    double limited = trueKt;
    if (indicated > p.maxIndicatedKt) limited = isa::trueFromIndicated(p.maxIndicatedKt, pressure, temperature);
    const double machLimit = p.maxMach * isa::speedOfSound(temperature) / MetresPerSecondPerKnot;
    return std::min(limited, machLimit);
}

// Where the aircraft lies against the approach's runway centreline (before the threshold:
// along negative).
LegOffset centrelineOffset(const Aircraft& a) {
    const RunwayApproach& r = a.autopilot.approach;
    return legOffset(a.position, r.threshold, travel(r.threshold, r.courseDeg, 1.0));
}

// The bank that turns toward the selected heading, or once on a runway's centreline toward
// the track that brings it back onto it: a turn rate in proportion to the heading still to
// go, at most the standard rate and at most what the bank limit gives at this speed.
double commandedBank(const Aircraft& a) {
    const RunwayApproach& r = a.autopilot.approach;
    const bool centreline = r.armed && r.onCentreline;
    if (!a.autopilot.headingHold && !centreline) return 0.0;
    const Performance& p = a.performance;
    const double v = metresPerSecond(a.trueAirspeedKt);
    if (v < 1.0) return 0.0;
    double toGo = 0.0;
    if (centreline) {
        const double across = centrelineOffset(a).acrossNm;
        const double track = r.courseDeg - std::clamp(CentrelineGainDegPerNm * across, -CentrelineInterceptDeg,
                                                      CentrelineInterceptDeg);
        toGo = signedDegrees(track - airData(a).trackDeg);
    } else {
        toGo = signedDegrees(a.autopilot.selectedHeading + a.magneticVariation - a.trueHeading);
    }
    // A heading almost straight behind: keep turning the way the aircraft already banks
    // rather than reverse the turn over a degree or two.
    if (std::fabs(toGo) > 175.0 && std::fabs(a.bankDeg) > 1.0 && toGo * a.bankDeg < 0.0)
        toGo -= std::copysign(360.0, toGo);
    const double bankLimit = p.bankLimitDeg * DegToRad;
    const double maxRate = std::min(p.standardRateDegPerSec * DegToRad, StandardGravity * std::tan(bankLimit) / v);
    const double rate = std::clamp(HeadingGain * toGo * DegToRad, -maxRate, maxRate);
    return std::clamp(std::atan(rate * v / StandardGravity), -bankLimit, bankLimit) * RadToDeg;
}

// The sink rate of a descent at `rateFpm` that eases from the flare height toward
// `flareFpm` at the ground.
double flared(double rateFpm, double flareFpm, double heightFt, double flareHeightFt) {
    if (heightFt >= flareHeightFt) return rateFpm;
    const double flare = std::min(rateFpm, flareFpm);
    return flare + (rateFpm - flare) * std::max(0.0, heightFt) / flareHeightFt;
}

// The vertical speed the vertical mode asks for.
double commandedVerticalSpeed(const Aircraft& a, double heightFt) {
    const Performance& p = a.performance;
    const double rate = std::fabs(a.autopilot.verticalSpeedFpm);
    const double toGo = a.autopilot.altitudeFt - a.altitudeFt;
    const double capture = toGo / AltitudeTime * 60.0;
    switch (a.verticalMode) {
    case VerticalMode::Altitude:
        return std::clamp(capture, -rate, rate);
    case VerticalMode::TakeoffGoAround:
        return std::clamp(capture, -p.climbOutRateFpm, p.climbOutRateFpm);
    case VerticalMode::Approach:
        return -flared(p.approachRateFpm, p.flareRateFpm, heightFt, p.flareHeightFt);
    case VerticalMode::GlidePath: {
        // The descent the path takes at this ground speed, and the way back onto it.
        const double groundSpeedKt = airData(a).groundSpeedKt;
        const double pathRate = groundSpeedKt / 60.0 * FeetPerNm * std::tan(p.glidePathDeg * DegToRad);
        if (heightFt < p.runwayFlareHeightFt) return -flared(pathRate, p.flareRateFpm, heightFt, p.runwayFlareHeightFt);
        const double distance = -centrelineOffset(a).alongNm;
        return -pathRate + (glidePathAltitudeFt(a, distance) - a.altitudeFt) / GlidePathTime * 60.0;
    }
    }
    return 0.0;
}

// ----- one step -------------------------------------------------------------------------------

void fuelStep(Aircraft& a, double h) {
    const Performance& p = a.performance;
    const bool climbOut = a.phase == Phase::TakeoffRoll || a.verticalMode == VerticalMode::TakeoffGoAround;
    const double flow = climbOut ? p.takeoffFuelFlow : a.phase == Phase::Airborne ? p.cruiseFuelFlow : p.idleFuelFlow;
    const int n = std::clamp(p.engineCount, 0, static_cast<int>(a.engineRunning.size()));
    for (int i = 0; i < n; ++i) {
        if (!a.engineRunning[i]) continue;
        double burn = flow * h / 3600.0;
        const double fromMain = std::min(burn, std::max(0.0, a.fuel.mainTanksLb));
        a.fuel.mainTanksLb -= fromMain;
        burn -= fromMain;
        double& feed = a.fuel.feedTankLb[i];
        feed = std::max(0.0, feed - burn);
        if (feed <= 0.0 && a.fuel.mainTanksLb <= 0.0) a.engineRunning[i] = false;  // starved
    }
}

// An armed approach takes the centreline once within capture of it, coming toward the
// runway on this side of its threshold, and the glide path once the path comes down to it.
void captureApproach(Aircraft& a) {
    RunwayApproach& r = a.autopilot.approach;
    if (!r.armed || r.onGlidePath) return;
    const LegOffset o = centrelineOffset(a);
    if (!r.onCentreline) {
        const double trackOff = std::fabs(signedDegrees(airData(a).trackDeg - r.courseDeg));
        r.onCentreline = o.alongNm < 0.0 && std::fabs(o.acrossNm) <= a.performance.centrelineCaptureNm && trackOff < 90.0;
    }
    if (r.onCentreline && o.alongNm < 0.0 && a.altitudeFt >= glidePathAltitudeFt(a, -o.alongNm) - GlidePathCaptureFt) {
        r.onGlidePath = true;
        a.verticalMode = VerticalMode::GlidePath;
    }
}

void touchDown(Aircraft& a, const AirData& air) {
    a.touchdownRateFpm = a.verticalSpeedFpm;
    a.touchdownIndicatedKt = air.indicatedKt;
    a.touchdownPosition = a.position;
    // On a runway the wheels come down along its centreline's heading.
    if (a.autopilot.approach.armed) a.trueHeading = a.autopilot.approach.courseDeg;
    a.autopilot.approach = {};
    a.phase = Phase::Rollout;
    a.verticalMode = VerticalMode::Altitude;
    a.altitudeFt = a.groundElevationFt;
    a.verticalSpeedFpm = 0.0;
    a.bankDeg = 0.0;
    // The wheels take the part of the motion along the heading.
    a.groundRollKt = std::max(0.0, air.groundSpeedKt * std::cos((air.trackDeg - a.trueHeading) * DegToRad));
    a.autopilot.speed = {SpeedKind::True, 0.0};
    a.systems.leftBrake = a.systems.rightBrake = a.performance.autobrake;
}

void groundStep(Aircraft& a, double h) {
    const Performance& p = a.performance;
    const AirData air = airData(a);
    double pitchTarget = 0.0;
    switch (a.phase) {
    case Phase::TakeoffRoll:
        if (!anyEngineRunning(a)) {  // rejected: brake to a stop
            a.phase = Phase::Rollout;
            a.verticalMode = VerticalMode::Altitude;
            a.systems.leftBrake = a.systems.rightBrake = p.autobrake;
            break;
        }
        a.groundRollKt += p.takeoffAccelKtPerSec * h;
        if (air.indicatedKt >= p.rotateKt) pitchTarget = p.rotationPitchDeg;
        break;
    case Phase::Rollout:
        a.groundRollKt = std::max(0.0, a.groundRollKt - p.rolloutDecelKtPerSec * h);
        if (a.groundRollKt == 0.0) {
            a.phase = Phase::OnGround;
            a.systems.leftBrake = a.systems.rightBrake = 0.0;
        }
        break;
    default: {
        const bool held = a.systems.parkingBrake || a.systems.leftBrake > 0.1 || a.systems.rightBrake > 0.1 ||
                          !anyEngineRunning(a);
        const double taxi = held ? 0.0 : std::min(targetTrueAirspeed(a), p.maxTaxiKt);
        a.groundRollKt = approach(a.groundRollKt, taxi, SpeedTime / 2.0, TaxiAccelKtPerSec, h, TaxiDecelKtPerSec);
        break;
    }
    }
    a.pitchDeg = approach(a.pitchDeg, pitchTarget, PitchTime, PitchRateDegPerSec, h);
    a.bankDeg = 0.0;
    a.verticalSpeedFpm = 0.0;
    a.altitudeFt = a.groundElevationFt;
    a.position = travel(a.position, a.trueHeading, a.groundRollKt * h / 3600.0);

    if (a.phase == Phase::TakeoffRoll) {
        const AirData after = airData(a);
        if (after.indicatedKt >= p.liftOffKt) {
            a.phase = Phase::Airborne;
            a.trueAirspeedKt = after.trueAirspeedKt;
        }
    }
}

void airStep(Aircraft& a, double h) {
    const Performance& p = a.performance;
    const double altitudeM = a.altitudeFt * MetresPerFoot;
    const double temperature = isa::temperature(altitudeM) + a.temperatureDeviation;
    const double pressure = isa::pressure(altitudeM);

    // Bank, and the turn it makes: a coordinated turn at g tan(bank) / v.
    const double bankBefore = a.bankDeg;
    a.bankDeg = approach(a.bankDeg, commandedBank(a), RollTime, p.rollRateDegPerSec, h);
    const double v = metresPerSecond(a.trueAirspeedKt);
    const double meanBank = 0.5 * (bankBefore + a.bankDeg) * DegToRad;
    const double turn = v >= 1.0 ? StandardGravity * std::tan(meanBank) / v * RadToDeg * h : 0.0;
    const double headingBefore = a.trueHeading;
    a.trueHeading = normalizedDegrees(a.trueHeading + turn);

    // Speed: within the flight envelope whatever the target, never faster without an engine.
    const double target = withinEnvelope(targetTrueAirspeed(a), p, pressure, temperature);
    const double accel = anyEngineRunning(a) ? AccelKtPerSec : 0.0;
    a.trueAirspeedKt = approach(a.trueAirspeedKt, target, SpeedTime, accel, h, DecelKtPerSec);

    // Vertical speed, and the altitude it makes.
    const double heightFt = a.altitudeFt - a.groundElevationFt;
    const double vsBefore = a.verticalSpeedFpm;
    // A runway's flare is flown by the pitch, quicker than a climb or a descent.
    const bool flaring = a.verticalMode == VerticalMode::GlidePath && heightFt < p.runwayFlareHeightFt;
    a.verticalSpeedFpm = approach(a.verticalSpeedFpm, commandedVerticalSpeed(a, heightFt),
                                  flaring ? FlareTime : VerticalTime, VerticalAccelFpmPerSec, h);
    // Never steeper than the airspeed allows.
    const double tasFpm = a.trueAirspeedKt * FeetPerSecondPerKnot * 60.0;
    a.verticalSpeedFpm = std::clamp(a.verticalSpeedFpm, -tasFpm, tasFpm);
    a.altitudeFt += 0.5 * (vsBefore + a.verticalSpeedFpm) / 60.0 * h;

    // Over the ground along the track the air and the wind make, on the heading of mid-step.
    const double headingAfter = a.trueHeading;
    a.trueHeading = normalizedDegrees(headingBefore + 0.5 * turn);
    const AirData air = airData(a);
    a.trueHeading = headingAfter;
    double arrival = air.trackDeg;
    a.position = travel(a.position, air.trackDeg, air.groundSpeedKt * h / 3600.0, &arrival);
    // Over a pole north and south change places: the heading turns round with them.
    if (std::fabs(signedDegrees(arrival - air.trackDeg)) > 90.0) a.trueHeading = normalizedDegrees(a.trueHeading + 180.0);

    // Pitch: the flight path plus the angle of attack.
    const double path = std::atan2(a.verticalSpeedFpm / 60.0, std::max(1.0, air.groundSpeedKt * FeetPerSecondPerKnot));
    const double indicated = isa::indicatedFromTrue(a.trueAirspeedKt, pressure, temperature);
    a.pitchDeg = approach(a.pitchDeg, path * RadToDeg + angleOfAttack(indicated, a.bankDeg), PitchTime,
                          PitchRateDegPerSec, h);

    // The climb-out ends at the go-around height, or where it levels off below it; the
    // climb goes on at the selected rate.
    if (a.verticalMode == VerticalMode::TakeoffGoAround &&
        (a.altitudeFt - a.groundElevationFt >= p.goAroundHeightFt ||
         std::fabs(a.autopilot.altitudeFt - a.altitudeFt) < LevelOffFt))
        a.verticalMode = VerticalMode::Altitude;
    captureApproach(a);
    if (a.altitudeFt <= a.groundElevationFt) touchDown(a, airData(a));
}

void step(Aircraft& a, double h) {
    if (a.phase == Phase::Airborne)
        airStep(a, h);
    else
        groundStep(a, h);
    fuelStep(a, h);
}

}  // namespace

bool place(Aircraft& a, const Placement& p) {
    const bool finite = std::isfinite(p.position.latitude) && std::isfinite(p.position.longitude) &&
                        std::isfinite(p.altitudeFt) && std::isfinite(p.trueHeading) && std::isfinite(p.speedKt);
    if (!finite || std::fabs(p.position.latitude) > 90.0) return false;
    a.position = {p.position.latitude, normalizedLongitude(p.position.longitude)};
    a.trueHeading = normalizedDegrees(p.trueHeading);
    a.verticalSpeedFpm = 0.0;
    a.bankDeg = 0.0;
    a.touchdownRateFpm = 0.0;
    a.verticalMode = VerticalMode::Altitude;
    a.autopilot.approach = {};
    const double speed = std::max(0.0, p.speedKt);
    if (p.altitudeFt <= a.groundElevationFt) {
        a.phase = Phase::OnGround;
        a.altitudeFt = a.groundElevationFt;
        a.groundRollKt = std::min(speed, a.performance.maxTaxiKt);
        a.trueAirspeedKt = 0.0;
        a.pitchDeg = 0.0;
        a.autopilot.speed = {SpeedKind::True, a.groundRollKt};
    } else {
        a.phase = Phase::Airborne;
        a.altitudeFt = p.altitudeFt;
        a.groundRollKt = 0.0;
        a.trueAirspeedKt = std::min(speed, MaxTrueKt);
        a.autopilot.speed = {SpeedKind::True, a.trueAirspeedKt};
        a.pitchDeg = angleOfAttack(airData(a).indicatedKt, 0.0);
    }
    a.autopilot.altitudeFt = std::clamp(a.altitudeFt, LowestSelectableFt, HighestSelectableFt);
    selectHeading(a, airData(a).magneticHeading);
    return true;
}

void update(Aircraft& a, double seconds) {
    if (!(seconds > 0.0)) return;
    const double total = std::min(seconds, MaxAdvanceSeconds);
    const int steps = static_cast<int>(std::ceil(total / MaxStepSeconds));
    const double h = total / steps;
    const double end = a.simSeconds + total;  // not summed step by step
    for (int i = 0; i < steps; ++i) step(a, h);
    a.simSeconds = end;
}

void advanceTo(Aircraft& a, double simSeconds) {
    if (!(simSeconds > a.simSeconds)) return;
    const double seconds = simSeconds - a.simSeconds;
    update(a, seconds);
    if (seconds <= MaxAdvanceSeconds) a.simSeconds = simSeconds;  // exactly the host's time
}

}  // namespace aircraft
