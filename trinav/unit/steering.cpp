#include "trinav/unit/steering.h"

#include <algorithm>
#include <cmath>

#include "frame/longitude.h"
#include "frame/tokens.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/numbers.h"

namespace trinav {

namespace {

constexpr double SwitchWindowMinutes = 4.0;  // leg switching looks this far ahead
constexpr double AlertWindowSeconds = 120.0;
constexpr double AlertGroundSpeed = 250.0;
constexpr double BaseLeadSeconds = 10.0;
constexpr double SteeringMinimumSpeed = 50.0;
constexpr double RestartTrackError = 8.0;

// asin and acos of an argument that rounding may take a hair past +-1.
double safeAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
double safeAcos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

// An angle difference brought into -180..180.
double signedAngle(double a) {
    if (!std::isfinite(a)) return 0.0;
    a = std::fmod(a, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a < -180.0) a += 360.0;
    return a;
}

// The lead time for a turn of `turn` degrees: 10 s, plus half a second per degree beyond 10.
double leadSeconds(double turn) { return turn > 10.0 ? (turn - 10.0) * 0.5 + BaseLeadSeconds : BaseLeadSeconds; }

std::int32_t nextWaypoint(std::int32_t n) { return n + 1 > 9 ? 1 : n + 1; }

bool validWaypoint(const Steering& s, std::int32_t n) { return n >= 0 && n <= 9 && s.waypointValid[n] != 0; }

const Position& waypoint(const Steering& s, std::int32_t n) { return s.waypoints[std::clamp(n, 0, 9)]; }

void refreshBlink(InsUnit& unit) {
    FromToDisplay& f = unit.cdu.fromTo;
    f.blinkActive = f.legAwaited;
    if (f.blinkActive == 0) f.blinkPhaseOff = 0;
    f.changeCount += 1;
}

void uncouple(InsUnit& unit) {
    unit.steering.autopilotCoupled = 0;
    if (codeState(unit, Code::AutopilotHeadingError) != CodeState::None)
        setCodeState(unit, Code::AutopilotHeadingError, CodeState::Recorded);
}

// The point `angle` radians from `from` along the great circle of initial course `course`.
Position alongCircle(Position from, double course, double angle) {
    const double latF = from.latitude * DegToRad, lonF = from.longitude * DegToRad;
    const double c = course * DegToRad;
    const double lat = safeAsin(std::sin(latF) * std::cos(angle) + std::cos(latF) * std::sin(angle) * std::cos(c));
    const double lon =
        frame::floorModulo(lonF + std::atan2(std::sin(c) * std::sin(angle) * std::cos(latF),
                                             std::cos(angle) - std::sin(latF) * std::sin(lat)) + Pi,
                           2.0 * Pi) - Pi;
    return {lat * RadToDeg, lon * RadToDeg};
}

// The cross-track correction, turning toward the leg.
double crossTrackCorrection(const Steering& s) {
    const double x = std::fabs(s.crossTrack);
    double a = std::fabs(s.offLegAngle);
    if (a > 90.0) a = 180.0 - a;
    double c;
    if (x < 0.06)
        c = 0.0;
    else if (x < 0.5)
        c = x * 10.0;
    else if (x < 2.0)
        c = 7.5;
    else if (a < 5.0)
        c = 10.0;
    else
        c = a;
    return s.offLegAngle >= 0.0 ? -c : c;
}

}  // namespace

void setLeg(InsUnit& unit, std::int32_t how) {
    Steering& s = unit.steering;
    s.legFrom = std::clamp(unit.cdu.fromTo.fromWaypoint, 0, 9);
    s.legTo = std::clamp(unit.cdu.fromTo.toWaypoint, 0, 9);
    if (s.legFrom != 0) {
        s.legRestarted = 0;
    } else if (how != 1) {
        s.waypoints[0] = unit.positions.indicatedPosition;
        if (how == 0) s.legRestarted = 0;
    }
    s.legCourse = gcCourse(s.waypoints[s.legFrom], s.waypoints[s.legTo]);
    s.legDistance = gcDistance(s.waypoints[s.legFrom], s.waypoints[s.legTo]);
    s.intercepting = 0;
    s.alongState = 0;
    unit.lamps.alertLight = 0;
    unit.lamps.alertFlashing = 0;
    unit.lamps.alertFlashTime = 0;
    s.lastLegReached = 0;
}

void selectLeg(InsUnit& unit, std::int32_t first) {
    Steering& s = unit.steering;
    FromToDisplay& f = unit.cdu.fromTo;
    if (first == 1) {
        if (validWaypoint(s, f.fromWaypoint) && validWaypoint(s, f.toWaypoint)) {
            s.legActive = 1;
            f.legAwaited = 0;
            setLeg(unit, +1);
        } else {
            s.legActive = 0;
            f.legAwaited = 1;
        }
    } else if (s.legActive != 0) {
        f.fromWaypoint = f.toWaypoint;
        f.toWaypoint = nextWaypoint(f.toWaypoint);
        setLeg(unit, 0);
    } else {
        std::int32_t to = -1;
        if (f.fromWaypoint != 0 && validWaypoint(s, f.fromWaypoint))
            to = f.fromWaypoint;
        else if (f.toWaypoint != 0 && validWaypoint(s, f.toWaypoint))
            to = f.toWaypoint;
        if (to > 0) {
            f.fromWaypoint = 0;
            f.toWaypoint = to;
            s.legActive = 1;
            f.legAwaited = 0;
            setLeg(unit, 0);
        } else if (f.fromWaypoint == 9 || f.toWaypoint == 9) {
            f.fromWaypoint = 0;
            f.toWaypoint = 1;
        } else if (f.fromWaypoint < f.toWaypoint) {
            f.fromWaypoint += 2;
            if (f.fromWaypoint > 9) f.fromWaypoint -= 9;
        } else {
            f.toWaypoint += 2;
            if (f.toWaypoint > 9) f.toWaypoint -= 9;
        }
    }
    refreshBlink(unit);
}

void steeringTimers(InsUnit& unit) {
    Lamps& l = unit.lamps;
    if (l.alertFlashing != 0 && unit.wallClock != l.alertFlashTime) {
        l.alertLight = l.alertLight != 0 ? 0 : 1;
        l.alertFlashTime = unit.wallClock;
    }
    Steering& s = unit.steering;
    FromToDisplay& f = unit.cdu.fromTo;
    if (f.blinkActive != 0 && unit.wallClock != s.blinkSecond) {
        f.blinkPhaseOff = f.blinkPhaseOff != 0 ? 0 : 1;
        f.changeCount += 1;
        s.blinkSecond = unit.wallClock;
    }
    if (f.legAwaited != 0 && unit.wallClock - s.legSearchSecond > 1) {
        s.legSearchSecond = unit.wallClock;
        selectLeg(unit, 0);
    }
}

namespace {

// Where `here` stands to the leg from -> to of initial course `legCourse`.
struct LegGeometry {
    double crossTrack = 0.0, alongTrackAngle = 0.0, offLegAngle = 0.0;
    std::int32_t alongState = 0;
    double desiredTrack = 0.0;
    Position steeringPoint;
};

LegGeometry legGeometry(Position here, Position from, Position to, double legCourse, double legDistance) {
    LegGeometry g;
    const double b = gcCourse(from, here);
    const double d = gcDistance(from, here) / NmPerRadian;
    const double a = b - legCourse;
    const double xt = safeAsin(std::sin(d) * std::sin(a * DegToRad));
    g.crossTrack = xt * NmPerRadian;
    // 90 degrees off the leg's great circle every point of it is as far: half way round.
    const double cosXt = std::cos(xt);
    g.alongTrackAngle = cosXt > 0.0 ? safeAcos(std::cos(d) / cosXt) : Pi / 2.0;
    g.offLegAngle = signedAngle(a);
    if (std::fabs(g.offLegAngle) > 90.0)
        g.alongState = -1;
    else if (g.alongTrackAngle * NmPerRadian > legDistance)
        g.alongState = 1;
    else
        g.alongState = 0;

    if (g.alongState == -1) {
        g.desiredTrack = legCourse;
        g.steeringPoint = from;
    } else if (g.alongState == 1) {
        g.desiredTrack = legCourse;
        g.steeringPoint = to;
    } else {
        const Position p = alongCircle(from, legCourse, g.alongTrackAngle);
        g.desiredTrack = gcCourse(p, to);
        g.steeringPoint = p;
    }
    return g;
}

}  // namespace

void steeringValues(InsUnit& unit) {
    Steering& s = unit.steering;
    const Position here = unit.positions.indicatedPosition;
    const Position from = waypoint(s, s.legFrom), to = waypoint(s, s.legTo);

    s.bearingToWaypoint = gcCourse(here, to);
    s.distanceToWaypoint = gcDistance(here, to);
    s.timeToGo = timeToGoMinutes(s.distanceToWaypoint, unit.nav.groundSpeed);

    const LegGeometry g = legGeometry(here, from, to, s.legCourse, s.legDistance);
    s.crossTrack = g.crossTrack;
    s.alongTrackAngle = g.alongTrackAngle;
    s.offLegAngle = g.offLegAngle;
    s.alongState = g.alongState;
    s.desiredTrack = g.desiredTrack;
    s.steeringPoint = g.steeringPoint;
    s.trackAngleError = signedAngle(unit.nav.track - s.desiredTrack);
}

KeyedLegValues keyedLegValues(const InsUnit& unit) {
    const Steering& s = unit.steering;
    const Position from = waypoint(s, unit.cdu.fromToEdit.fromWaypoint), to = waypoint(s, unit.cdu.fromToEdit.toWaypoint);
    const LegGeometry g =
        legGeometry(unit.positions.indicatedPosition, from, to, gcCourse(from, to), gcDistance(from, to));
    return {g.crossTrack, signedAngle(unit.nav.track - g.desiredTrack)};
}

void legSwitching(InsUnit& unit) {
    Steering& s = unit.steering;
    Lamps& l = unit.lamps;
    if (!(s.timeToGo < SwitchWindowMinutes) || s.lastLegReached != 0) return;
    const double t = s.timeToGo * 60.0;
    double lead = BaseLeadSeconds;
    const std::int32_t next = nextWaypoint(s.legTo);
    const bool hasNext = unit.cdu.controls.manualLegMode == 0 && validWaypoint(s, next);
    if (hasNext) {
        double turn = std::fabs(gcCourse(waypoint(s, s.legTo), waypoint(s, next)) - s.desiredTrack);
        if (turn > 180.0) turn = 360.0 - turn;
        lead = leadSeconds(turn);
    }
    if (t > AlertWindowSeconds) return;
    l.alertLight = unit.nav.groundSpeed >= AlertGroundSpeed ? 1 : 0;
    if (!(t <= lead || s.alongState == 1)) return;
    if (hasNext) {
        selectLeg(unit, 0);
    } else if (l.alertFlashing == 0) {
        l.alertLight = 1;
        l.alertFlashing = 1;
        l.alertFlashTime = unit.wallClock;
        s.lastLegReached = 1;
    }
}

void autopilotSteering(InsUnit& unit) {
    Steering& s = unit.steering;
    s.headingCorrection = 0.0;
    if (!(unit.nav.groundSpeed > SteeringMinimumSpeed)) return;
    const double b = gcCourse(unit.positions.indicatedPosition, s.steeringPoint);
    const double turn = std::fabs(signedAngle(s.desiredTrack - unit.nav.track));
    const double threshold = leadSeconds(turn);
    const double t = timeToGoMinutes(std::fabs(s.crossTrack), unit.nav.groundSpeed) * 60.0;
    if (t <= threshold) {
        s.intercepting = 0;
        s.commandedCourse = s.bearingToWaypoint;
        s.headingCorrection = crossTrackCorrection(s);
        if (s.legFrom == 0 && std::fabs(s.trackAngleError) <= RestartTrackError && s.legRestarted == 0) {
            s.legRestarted = 1;
            setLeg(unit, -1);
        }
    } else {
        s.intercepting = 1;
        s.commandedCourse = b;
    }
}

void headingOutput(InsUnit& unit, frame::HostLink& host) {
    const Steering& s = unit.steering;
    const double h = unit.nav.driftAngle + unit.sim.magneticVariation + s.headingCorrection + s.commandedCourse;
    // Nothing to fly without a heading: an input that is not a number sends nothing.
    if (!std::isfinite(h)) return;
    double n = roundHalfAway(h);
    if (n < 0.0) n += 360.0;
    // Far outside one turn (a commanded course gone astray): brought into 0..360 all the same.
    if (n < 0.0 || n > 360.0) n = std::fmod(n, 360.0);
    if (n < 0.0) n += 360.0;
    // North is heading 360: the autopilot's selector runs 1..360. A selector reading 0 is
    // taken as north too, so that north is not sent again every update.
    if (n == 0.0) n = 360.0;
    if (n == unit.sim.headingBug || (n == 360.0 && unit.sim.headingBug == 0.0)) return;
    const double value = n + unit.failures.headingBias;
    host.triggerKeyEvent(frame::HeadingSelectKey,
                         static_cast<std::uint32_t>(truncated(value < 0.0 ? value + 360.0 : value)));
    if (unit.failures.headingBias != 0) {
        const CodeGroup& g = unit.codes.codeGroups[Code::AutopilotHeadingError.group()];
        const bool held = g.count > 0 && g.entries[0].code == Code::AutopilotHeadingError.number() &&
                          g.entries[0].state == CodeState::Active;
        if (!held) raiseCode(unit, Code::AutopilotHeadingError, CodeState::Active);
    }
}

void toggleAutopilotCoupling(InsSystem& sys, InsUnit& unit) {
    if (unit.steering.autopilotCoupled != 0) {
        uncouple(unit);
        return;
    }
    if (unit.selector.msuConnected == 0 || unit.power.powered == 0 || unit.power.computing == 0 || unit.mode != ModeNav)
        return;
    for (InsUnit& u : sys.units)
        if (u.steering.autopilotCoupled != 0) uncouple(u);
    unit.steering.autopilotCoupled = 1;
}

void uncoupleAutopilot(InsUnit& unit) {
    if (unit.steering.autopilotCoupled != 0) uncouple(unit);
}

bool storeWaypoint(InsUnit& unit, std::int32_t n, Position p) {
    if (n < 1 || n > 9) return false;
    if (!onEarth(p)) return false;
    unit.steering.waypoints[n] = p;
    unit.steering.waypointValid[n] = 1;
    return true;
}

}  // namespace trinav
