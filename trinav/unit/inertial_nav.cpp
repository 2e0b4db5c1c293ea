#include "trinav/unit/inertial_nav.h"

#include "trinav/cdu/cdu_display.h"

#include <algorithm>
#include <cmath>

#include "frame/longitude.h"
#include "platform/clock.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/numbers.h"
#include "trinav/unit/random_source.h"

namespace trinav {

namespace {

constexpr double MaxDriftAngle = 45.0;          // degrees; beyond it code 02-42
constexpr double DriftAngleFromSpeed = 75.0;     // kt; slower, no drift angle
constexpr double KnotsToMetresPerSecond = 0.51440329218107;
constexpr double MetresPerSecondSquaredToMilliG = 101.93679918450562;
constexpr double WindShiftDegrees = 1.0;         // a change of direction that counts
constexpr double WindShiftSetScore = 10.0;
constexpr double WindShiftClearScore = -30.0;

// A fresh (GetTickCount modulo 1000 + 1) x 0.001.
double tickFraction(frame::HostLink& host) { return static_cast<double>(host.tickMs() % 1000u + 1u) * 0.001; }

void pickDriftRate(InsSystem& sys, InsUnit& unit, frame::HostLink& host) {
    int index = std::clamp(static_cast<int>(roundHalfAway(2.0 * tickFraction(host))), 0, 2);
    const bool anyFree = std::any_of(std::begin(sys.driftRates), std::end(sys.driftRates),
                                     [](const DriftRateChoice& c) { return c.taken == 0; });
    // A unit realigned while the other two keep their choices finds all three taken; it
    // shares the choice it started at.
    if (anyFree) {
        for (int tries = 0; sys.driftRates[index].taken != 0; ++tries) {
            if (tries >= 1000) {
                index = static_cast<int>(std::find_if(std::begin(sys.driftRates), std::end(sys.driftRates),
                                                      [](const DriftRateChoice& c) { return c.taken == 0; }) -
                                         std::begin(sys.driftRates));
                break;
            }
            index = tickFraction(host) < 0.5 ? (index + 1) % 3 : (index + 2) % 3;
            plat::clock().sleepMs(5);
        }
        sys.driftRates[index].taken = 1;
    }
    double rate = sys.driftRates[index].rate;
    if (unit.alignment.statusIndex != 0) rate += unit.alignment.statusIndex * 0.01;
    rate += unit.power.operatingSeconds / 3600.0 * 0.0001;
    unit.nav.driftRate = rate;
}

void moveToward(double& value, double target, double step) { value += target > value ? step : -step; }

}  // namespace

void setUpDrift(InsSystem& sys, frame::HostLink& host) {
    plat::Clock& c = plat::clock();
    std::int32_t base = static_cast<std::int32_t>(host.tickMs() % 360u);
    for (int tries = 0; base == 0; ++tries) {
        if (tries >= 1000) {
            base = 1;
            break;
        }
        c.sleepMs(10);
        base = static_cast<std::int32_t>(host.tickMs() % 360u);
    }
    std::int32_t spread = static_cast<std::int32_t>(host.tickMs() % 150u);
    if (spread < 50) spread += 50;
    std::int32_t second = base + spread;
    if (second > 360) second %= 360;
    std::int32_t third = base + spread + (360 - spread) / 2;
    if (third >= 361) third %= 360;
    sys.driftBearings[0] = base;
    sys.driftBearings[1] = second;
    sys.driftBearings[2] = third;

    const double r1 = randomNumber(sys) * 0.001;
    const double r2 = randomNumber(sys) * 0.001 * 0.5;
    const double a = r2 > r1 ? r1 + r2 : r1;
    const double cRate = r2;
    sys.driftRates[0] = {a, 0};
    sys.driftRates[1] = {(a - cRate) * 0.5 + cRate, 0};
    sys.driftRates[2] = {cRate, 0};
}

void driftStep(InsSystem& sys, InsUnit& unit, frame::HostLink& host) {
    Navigation& n = unit.nav;
    if (n.driftClock == 0) {
        n.driftBearing = sys.driftBearings[slotOf(unit)];
        pickDriftRate(sys, unit, host);
        n.driftClock = unit.simSeconds;
        return;
    }
    std::int64_t dt = secondsBetween(unit.simSeconds, n.driftClock);
    if (dt == 0) return;
    if (dt > 2) dt += 1;
    // A clock that went back adds nothing; the drift goes on from the new time.
    if (dt > 0) n.driftDistance += static_cast<double>(dt) * n.driftRate;
    n.driftClock = unit.simSeconds;
}

void keepInRange(Position& p) {
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return;
    if (p.latitude > 90.0 || p.latitude < -90.0) {
        double lat = std::fmod(p.latitude, 360.0);
        if (lat > 180.0) lat -= 360.0;
        if (lat < -180.0) lat += 360.0;
        if (lat > 90.0) {
            lat = 180.0 - lat;
            p.longitude += 180.0;
        } else if (lat < -90.0) {
            lat = -180.0 - lat;
            p.longitude += 180.0;
        }
        p.latitude = lat;
    }
    p.longitude = frame::wrappedLongitude(p.longitude);
}

void positionStep(InsUnit& unit) {
    Navigation& n = unit.nav;
    Position p = Position{unit.sim.latitude, unit.sim.longitude} + n.alignmentOffset;
    // An offset can carry the position over a pole before the drift moves it; asin in
    // movePosition would fold the latitude back but leave the longitude on the wrong side.
    keepInRange(p);
    movePosition(p, n.driftBearing, n.driftDistance);
    p = p + unit.failures.positionError;
    keepInRange(p);
    unit.positions.inertialPosition = p;
    if (unit.alignment.correctionActive == 0 && row::correctsAtOnce(unit.alignment.errorMode))
        n.updateCorrection = n.correctionTarget;
    // The correction can carry the position over 180 (or a pole): what the unit shows and
    // steers by stays on the globe too.
    Position indicated = unit.positions.inertialPosition + n.updateCorrection;
    keepInRange(indicated);
    unit.positions.indicatedPosition = indicated;
}

void correctionStep(InsSystem& sys, InsUnit& unit) {
    Navigation& n = unit.nav;
    const double m = sys.errorModes[std::clamp(unit.alignment.errorMode, 0, ErrorModeCount - 1)].correctionRate;
    const Position e = n.updateCorrection - n.correctionTarget;
    const double eLat = std::fabs(e.latitude), eLon = std::fabs(e.longitude);
    if (!std::isfinite(eLat) || !std::isfinite(eLon) || (eLat <= m && eLon <= m)) {
        n.updateCorrection = n.correctionTarget;
        unit.alignment.correctionActive = 0;
        return;
    }
    const double larger = std::max(eLat, eLon), smaller = std::min(eLat, eLon);
    const double largeStep = std::min(m, larger);
    const double smallStep = std::min(m * (smaller / larger), smaller);
    const bool latLarger = eLat >= eLon;
    moveToward(n.updateCorrection.latitude, n.correctionTarget.latitude, latLarger ? largeStep : smallStep);
    moveToward(n.updateCorrection.longitude, n.correctionTarget.longitude, latLarger ? smallStep : largeStep);
}

void freezePositions(InsUnit& unit) {
    Navigation& n = unit.nav;
    if (unit.cdu.lights.holdOn != 0) {
        n.heldInertialPosition = unit.positions.inertialPosition;
        n.heldIndicatedPosition = unit.positions.indicatedPosition;
    } else {
        n.heldInertialPosition = {};
        n.heldIndicatedPosition = {};
    }
}

double correctionLimit(const InsUnit& unit) {
    return 3.0 + 3.0 * (static_cast<double>(secondsBetween(unit.simSeconds, unit.history.navStartTime)) / 3600.0);
}

void applyManualUpdate(InsSystem& sys, InsUnit& unit) {
    Navigation& n = unit.nav;
    if (n.updateRequest != 0) {
        n.updateRequest = 0;
        n.updateCorrection = offsetBetween(n.heldInertialPosition, n.updatePosition);
        n.updatePending = 0;
        unit.cdu.lights.holdOn = 0;
        const Position produced = unit.positions.inertialPosition + n.updateCorrection;
        // A plausible update restores the accuracy index; the row's state is recomputed below.
        if (gcDistance(unit.positions.inertialPosition, produced) <= correctionLimit(unit)) {
            unit.alignment.statusIndex = 1;
            unit.alignment.statusAccumulator = 1.0;
        }
        setErrorMode(sys, unit, row::Recompute);
        freezePositions(unit);
        setDisplayMode(unit, displayRow::FromSelector);
    }
    if (n.holdRequest != 0) {
        n.holdRequest = 0;
        freezePositions(unit);
        setDisplayMode(unit, displayRow::FromSelector);
    }
}

void correctionConsistencyCheck(InsUnit& unit) {
    Navigation& n = unit.nav;
    const double d = gcDistance(unit.positions.inertialPosition, unit.positions.indicatedPosition);
    const double limit = correctionLimit(unit);
    if (d > limit && d > n.updateExcess) {
        raiseCode(unit, Code::CorrectionExcess, CodeState::Active);
        n.updateExcess = d;
    } else if (d <= limit && n.updateExcess != 0.0) {
        setCodeState(unit, Code::CorrectionExcess, CodeState::Recorded);
        n.updateExcess = 0.0;
    }
}

void trackAndWindStep(InsUnit& unit) {
    Navigation& n = unit.nav;
    const double wd = unit.sim.windDirection * DegToRad, h = unit.sim.heading * DegToRad;
    n.groundSpeed = unit.sim.groundSpeed;
    n.headwindComponent = std::cos(wd - h) * unit.sim.windSpeed;
    double drift = 0.0;
    if (n.groundSpeed > DriftAngleFromSpeed) {
        // A crosswind stronger than the ground speed would take asin out of its domain.
        drift = std::asin(std::clamp(std::sin(h - wd) * unit.sim.windSpeed / n.groundSpeed, -1.0, 1.0));
    }
    n.track = std::fmod(drift + h, 2.0 * Pi) * RadToDeg;
    n.driftAngle = -drift * RadToDeg;
    if (std::fabs(n.driftAngle) > MaxDriftAngle) raiseCode(unit, Code::DriftAngleExcess, CodeState::Active);
}

void unsteadyWindStep(InsUnit& unit) {
    History& w = unit.history;
    if (w.windSampled == 0) {
        w.windSampled = 1;
        w.windClock = unit.simSeconds;
        w.lastWindDirection = unit.sim.windDirection;
        return;
    }
    if (secondsBetween(unit.simSeconds, w.windClock) < 1) return;
    // From 359 to 1 the wind has moved by 2 degrees, not by 358.
    const double c = std::fabs(std::remainder(unit.sim.windDirection - w.lastWindDirection, 360.0));
    w.windClock = unit.simSeconds;
    if (c >= WindShiftDegrees) {
        if (w.windShift == 0) {
            w.windShiftScore = w.windShiftScore < 0.0 ? c : w.windShiftScore + c;
            if (w.windShiftScore >= WindShiftSetScore) w.windShift = 1;
        }
    } else if (w.windShift == 1) {
        w.windShiftScore = w.windShiftScore > 0.0 ? -1.0 : w.windShiftScore - 1.0;
        if (w.windShiftScore <= WindShiftClearScore) {
            w.windShift = 0;
            w.windShiftScore = 0.0;
        }
    } else {
        w.windShiftScore = 0.0;
    }
    w.lastWindDirection = unit.sim.windDirection;
}

void forgetWindSample(InsUnit& unit) { unit.history.windSampled = 0; }

void resetUnsteadyWind(InsUnit& unit) {
    History& w = unit.history;
    w.windShift = 0;
    w.windShiftScore = 0.0;
    w.windSampled = 0;
}

void accelerationStep(InsSystem& sys, InsUnit& unit) {
    AccelerationHistory& hist = sys.acceleration[slotOf(unit)];
    if (hist.second == -1) {
        hist = {unit.simSeconds, unit.sim.trueAirspeed};
        return;
    }
    const std::int64_t dt = secondsBetween(unit.simSeconds, hist.second);
    if (dt == 0) return;
    double dv = unit.sim.trueAirspeed - hist.airspeed;
    hist = {unit.simSeconds, unit.sim.trueAirspeed};
    if (dt > 1) dv /= static_cast<double>(dt);
    unit.history.longitudinalAcceleration = dv * KnotsToMetresPerSecond * MetresPerSecondSquaredToMilliG;
}

}  // namespace trinav
