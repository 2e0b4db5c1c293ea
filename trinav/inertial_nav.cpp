#include "trinav/inertial_nav.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "trinav/codes.h"
#include "trinav/error_modes.h"
#include "trinav/great_circle.h"
#include "trinav/numbers.h"
#include "trinav/random_source.h"

namespace trinav {

namespace {

// A fresh (GetTickCount modulo 1000 + 1) x 0.001.
double tickFraction() { return static_cast<double>(plat::clock().tickMs() % 1000u + 1u) * 0.001; }

void pickDriftRate(InsSystem& sys, InsUnit& unit) {
    int index = std::clamp(static_cast<int>(roundHalfAway(2.0 * tickFraction())), 0, 2);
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
            index = tickFraction() < 0.5 ? (index + 1) % 3 : (index + 2) % 3;
            plat::clock().sleepMs(5);
        }
        sys.driftRates[index].taken = 1;
    }
    double rate = sys.driftRates[index].rate;
    if (unit.statusIndex != 0) rate += unit.statusIndex * 0.01;
    rate += unit.operatingSeconds / 3600.0 * 0.0001;
    unit.driftRate = rate;
}

// A value already at its target is moved down by the step, so the caller must pass 0 then and
// never more than the gap; correctionStep caps both steps that way.
void moveToward(double& value, double target, double step) { value += target > value ? step : -step; }

}  // namespace

void setUpDrift(InsSystem& sys) {
    plat::Clock& c = plat::clock();
    std::int32_t base = static_cast<std::int32_t>(c.tickMs() % 360u);
    for (int tries = 0; base == 0; ++tries) {
        if (tries >= 1000) {
            base = 1;
            break;
        }
        c.sleepMs(10);
        base = static_cast<std::int32_t>(c.tickMs() % 360u);
    }
    std::int32_t spread = static_cast<std::int32_t>(c.tickMs() % 150u);
    if (spread < 50) spread += 50;
    std::int32_t second = base + spread;
    if (second > 360) second %= 360;
    std::int32_t third = base + spread + (360 - spread) / 2;
    if (third >= 361) third %= 360;
    sys.driftBearings[0] = base;
    sys.driftBearings[1] = second;
    sys.driftBearings[2] = third;

    const double r1 = randomNumber() * 0.001;
    const double r2 = randomNumber() * 0.001 * 0.5;
    const double a = r2 > r1 ? r1 + r2 : r1;
    const double cRate = r2;
    sys.driftRates[0] = {a, 0};
    sys.driftRates[1] = {(a - cRate) * 0.5 + cRate, 0};
    sys.driftRates[2] = {cRate, 0};
}

void driftStep(InsSystem& sys, InsUnit& unit) {
    if (unit.driftClock == 0) {
        unit.driftBearing = sys.driftBearings[slotOf(unit)];
        pickDriftRate(sys, unit);
        unit.driftClock = unit.simSeconds;
        return;
    }
    std::int64_t dt = secondsBetween(unit.simSeconds, unit.driftClock);
    if (dt == 0) return;
    if (dt > 2) dt += 1;
    // A clock that went back adds nothing; the drift goes on from the new time.
    if (dt > 0) unit.driftDistance += static_cast<double>(dt) * unit.driftRate;
    unit.driftClock = unit.simSeconds;
}

void keepInRange(Position& p) {
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return;
    // Over a pole the latitude folds back and the longitude turns by 180, which is why longitude
    // is wrapped last: 95, 10 becomes 85, 190 and then 85, -170.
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
    if (p.longitude > 180.0)
        p.longitude = std::fmod(p.longitude + 180.0, 360.0) - 180.0;
    else if (p.longitude < -180.0)
        p.longitude = std::fmod(p.longitude - 180.0, 360.0) + 180.0;
}

void positionStep(InsSystem& sys, InsUnit& unit) {
    (void)sys;
    Position p = Position{unit.sim.latitude, unit.sim.longitude} + unit.alignmentOffset;
    // An offset can carry the position over a pole before the drift moves it; asin in
    // movePosition would fold the latitude back but leave the longitude on the wrong side.
    keepInRange(p);
    movePosition(p, unit.driftBearing, unit.driftDistance);
    p = p + unit.positionError;
    keepInRange(p);
    unit.inertialPosition = p;
    const std::int32_t m = unit.errorMode;
    if (unit.correctionActive == 0 && ((m >= 8 && m <= 11) || m == 13 || m == 14))
        unit.updateCorrection = unit.correctionTarget;
    unit.indicatedPosition = unit.inertialPosition + unit.updateCorrection;
}

void correctionStep(InsSystem& sys, InsUnit& unit) {
    const double m = sys.errorModes[std::clamp(unit.errorMode, 0, 15)].correctionRate;
    const Position e = unit.updateCorrection - unit.correctionTarget;
    const double eLat = std::fabs(e.latitude), eLon = std::fabs(e.longitude);
    if (!std::isfinite(eLat) || !std::isfinite(eLon) || (eLat <= m && eLon <= m)) {
        unit.updateCorrection = unit.correctionTarget;
        unit.correctionActive = 0;
        return;
    }
    const double larger = std::max(eLat, eLon), smaller = std::min(eLat, eLon);
    const double largeStep = std::min(m, larger);
    const double smallStep = std::min(m * (smaller / larger), smaller);
    const bool latLarger = eLat >= eLon;
    moveToward(unit.updateCorrection.latitude, unit.correctionTarget.latitude, latLarger ? largeStep : smallStep);
    moveToward(unit.updateCorrection.longitude, unit.correctionTarget.longitude, latLarger ? smallStep : largeStep);
}

void freezePositions(InsUnit& unit) {
    if (unit.holdOn != 0) {
        unit.heldInertialPosition = unit.inertialPosition;
        unit.heldIndicatedPosition = unit.indicatedPosition;
    } else {
        unit.heldInertialPosition = {};
        unit.heldIndicatedPosition = {};
    }
}

double correctionLimit(const InsUnit& unit) {
    return 3.0 + 3.0 * (static_cast<double>(secondsBetween(unit.simSeconds, unit.navStartTime)) / 3600.0);
}

void applyManualUpdate(InsSystem& sys, InsUnit& unit) {
    if (unit.updateRequest != 0) {
        unit.updateRequest = 0;
        unit.updateCorrection = unit.updatePosition - unit.heldInertialPosition;
        unit.updatePending = 0;
        unit.holdOn = 0;
        const Position produced = unit.inertialPosition + unit.updateCorrection;
        // A plausible update restores the accuracy index; the row's state is recomputed below.
        if (gcDistance(unit.inertialPosition, produced) <= correctionLimit(unit)) {
            unit.statusIndex = 1;
            unit.statusAccumulator = 1.0;
        }
        setErrorMode(sys, unit, -1);
        freezePositions(unit);
        // The CDU display returns to its data selector here once the CDU joins.
    }
    if (unit.holdRequest != 0) {
        unit.holdRequest = 0;
        freezePositions(unit);
    }
}

void correctionConsistencyCheck(InsUnit& unit) {
    const double d = gcDistance(unit.inertialPosition, unit.indicatedPosition);
    const double limit = correctionLimit(unit);
    if (d > limit && d > unit.updateExcess) {
        raiseCode(unit, 2, 6, 56);
        unit.updateExcess = d;
    } else if (d <= limit && unit.updateExcess != 0.0) {
        setCodeState(unit, 6, 56, 1);
        unit.updateExcess = 0.0;
    }
}

void trackAndWindStep(InsUnit& unit) {
    const double wd = unit.sim.windDirection * DegToRad, h = unit.sim.heading * DegToRad;
    unit.groundSpeed = unit.sim.groundSpeed;
    unit.headwindComponent = std::cos(wd - h) * unit.sim.windSpeed;
    double drift = 0.0;
    if (unit.groundSpeed > 75.0) {
        // A crosswind stronger than the ground speed would take asin out of its domain.
        drift = std::asin(std::clamp(std::sin(h - wd) * unit.sim.windSpeed / unit.groundSpeed, -1.0, 1.0));
    }
    unit.track = std::fmod(drift + h, 2.0 * Pi) * RadToDeg;
    unit.driftAngle = -drift * RadToDeg;
    if (std::fabs(unit.driftAngle) > 45.0) raiseCode(unit, 2, 2, 42);
}

void unsteadyWindStep(InsUnit& unit) {
    if (secondsBetween(unit.simSeconds, unit.windClock) < 1) return;
    const double c = std::fabs(unit.sim.windDirection - unit.lastWindDirection);
    unit.windClock = unit.simSeconds;
    if (c >= 1.0) {
        if (unit.windShift == 0) {
            unit.windShiftScore = unit.windShiftScore < 0.0 ? c : unit.windShiftScore + c;
            if (unit.windShiftScore >= 10.0) unit.windShift = 1;
        }
    } else if (unit.windShift == 1) {
        unit.windShiftScore = unit.windShiftScore > 0.0 ? -1.0 : unit.windShiftScore - 1.0;
        if (unit.windShiftScore <= -30.0) {
            unit.windShift = 0;
            unit.windShiftScore = 0.0;
        }
    } else {
        unit.windShiftScore = 0.0;
    }
    unit.lastWindDirection = unit.sim.windDirection;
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
    unit.longitudinalAcceleration = dv * 0.51440329218107 * 101.93679918450562;
}

}  // namespace trinav
