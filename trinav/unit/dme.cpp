#include "trinav/unit/dme.h"

#include <algorithm>
#include <cmath>

#include "frame/longitude.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/sim_state.h"

namespace trinav {

namespace {

constexpr double ReceptionRange = 200.0;     // NM: a silent station nearer than this is only parked
constexpr double AgreementWindow = 5.0;      // NM
constexpr double NmPerFoot = 0.00016457883368150322;
constexpr double FeetPerMetre = 3.28084;
constexpr double TargetFilterStep = 0.05;
constexpr std::int32_t ConfirmationSeconds = 4;

std::int32_t stationOf(const InsUnit& unit, std::int32_t which) {
    switch (which) {
    case DmeShown:
        return unit.cdu.fromToEdit.toWaypoint;
    case DmeActive:
        return unit.dme.dmeStationActive;
    case DmeSecond:
        return unit.dme.dmeStationSecond;
    case DmePending:
        return unit.dme.dmeStationPending;
    default:
        return 0;
    }
}

// One step of the correction target toward the true position's offset from the inertial one.
void targetFilterStep(InsUnit& unit) {
    const Position truth{unit.sim.latitude, unit.sim.longitude};
    Position& t = unit.nav.correctionTarget;
    t = t + (offsetBetween(unit.positions.inertialPosition, truth) - t) * TargetFilterStep;
}

std::int32_t activeStationsOfUnits1And2(const InsSystem& sys) {
    return (sys.units[0].dme.dmeStationActive != 0 ? 1 : 0) + (sys.units[1].dme.dmeStationActive != 0 ? 1 : 0);
}

// What a unit's row becomes when its own station is lost: the partner's single row when the
// partner updates alone, else unaided.
std::int32_t afterLoss(std::int32_t m, std::int32_t own, std::int32_t other, std::int32_t partnerMode) {
    if (m != own && m != row::DualDme) return m;
    return partnerMode == other ? other : row::FakeMi4;
}

void dmeSelection(InsSystem& sys, InsUnit& u, frame::HostLink& host) {
    const bool first = u.unitNumber == 1;
    const std::int32_t own = first ? row::SingleDme1 : row::SingleDme2;
    const std::int32_t other = first ? row::SingleDme2 : row::SingleDme1;
    const std::int32_t partnerMode = sys.units[first ? 1 : 0].alignment.errorMode;
    std::int32_t m = u.alignment.errorMode;
    DmeSelection& d = u.dme;

    if (d.dmeStationActive != 0 || d.dmeStationSecond != 0) {
        const std::int32_t r = dmeCheck(u, d.dmeStationSecond != 0 ? DmeSecond : DmeActive, host);
        if (r == DmeAgrees) {
            if (d.dmeStationSecond != 0) {
                d.dmeStationActive = d.dmeStationSecond;
                d.dmeStationSecond = 0;
            }
            if (m != own && m != row::DualDme) m = partnerMode == other ? row::DualDme : own;
        } else if (r == DmeNoReading) {
            if (d.dmeStationSecond == 0) {
                d.dmeStationSecond = d.dmeStationActive;
                d.dmeStationActive = 0;
                m = afterLoss(m, own, other, partnerMode);
            }
        } else {
            clearDmeSelections(u);
            m = afterLoss(m, own, other, partnerMode);
        }
    }
    if (partnerMode == other || partnerMode == row::DualDme) {
        if (m == own)
            m = row::DualDme;
        else if (m != row::DualDme && m != other)
            m = other;
    } else {
        if (m == row::DualDme)
            m = own;
        else if (m == other)
            m = row::FakeMi4;
    }
    if (m != u.alignment.errorMode) setErrorMode(sys, u, m);
}

void unit3Selection(InsSystem& sys, InsUnit& u) {
    const std::int32_t n = activeStationsOfUnits1And2(sys);
    const std::int32_t m = u.alignment.errorMode;
    if (n == 0) {
        if (m == row::DmeIns3W || m == row::DmeIns3S || m == row::DmeIns3D) {
            clearDmeSelections(u);
            setErrorMode(sys, u, row::FakeMi4);
        }
    } else if (n == 1) {
        if (m == row::DmeIns3D)
            setErrorMode(sys, u, row::DmeIns3S);
        else if (m != row::DmeIns3W && m != row::DmeIns3S)
            setErrorMode(sys, u, row::DmeIns3W);
    } else {
        if (m == row::DmeIns3S)
            setErrorMode(sys, u, row::DmeIns3D);
        else if (m != row::DmeIns3W && m != row::DmeIns3D)
            setErrorMode(sys, u, row::DmeIns3W);
    }
    const std::int32_t now = u.alignment.errorMode;
    if ((now == row::DmeIns3S || now == row::DmeIns3D) && u.dme.dmeStationActive == 0) targetFilterStep(u);
}

bool canMix(const InsSystem& sys) {
    if (sys.connectedMsuCount != 3) return false;
    return std::all_of(std::begin(sys.units), std::end(sys.units), [](const InsUnit& u) {
        return u.power.powered != 0 && u.codes.malfunctionPresent == 0 && u.mode == ModeNav;
    });
}

// acos and asin that note an argument outside -1..1 (or not a number) instead of giving NaN.
struct Checked {
    bool outside = false;
    double acos(double x) {
        if (!(x >= -1.0 && x <= 1.0)) {
            outside = true;
            return 0.0;
        }
        return std::acos(x);
    }
    double asin(double x) {
        if (!(x >= -1.0 && x <= 1.0)) {
            outside = true;
            return 0.0;
        }
        return std::asin(x);
    }
};

double angleBetween(double a, double b) {
    double d = std::fabs(a - b);
    if (d > 180.0) d = 360.0 - d;
    return d;
}

}  // namespace

void clearDmeSelections(InsUnit& unit) {
    DmeSelection& d = unit.dme;
    d.dmeStationActive = d.dmeStationPending = d.dmeStationSecond = d.dmeCheckTime = 0;
}

std::int32_t dmeCheck(const InsUnit& unit, std::int32_t which, frame::HostLink& host) {
    const std::int32_t s = stationOf(unit, which);
    if (unit.unitNumber == 3 || unit.alignment.navQuality != NavQualityNormal || s < 1 || s > 9 ||
        unit.dmeTable.dmeStationValid[s] == 0)
        return DmeDisagrees;
    const double c = gcDistance(unit.positions.indicatedPosition, unit.dmeTable.dmeStations[s]);
    const double reading = unit.sim.dmeDistance;
    if (reading == DmeNoReception) return c <= ReceptionRange ? DmeNoReading : DmeDisagrees;
    // Any other negative, an unreadable or an absurd reading agrees with no station.
    if (!(reading >= 0.0 && reading < DmeImplausibleRange)) return DmeDisagrees;
    const double feet = readFinite(host, token::Altitude, 0.0) * FeetPerMetre;
    const double h = (feet - unit.dmeTable.dmeElevation[s] * 1000.0) * NmPerFoot;
    const double k = std::sqrt(c * c + h * h) - c;
    return std::fabs(c - (reading - k)) < AgreementWindow ? DmeAgrees : DmeDisagrees;
}

void acceptDmeStation(InsUnit& unit, frame::HostLink& host) {
    if (dmeCheck(unit, DmeShown, host) != DmeAgrees) return;
    clearDmeSelections(unit);
    unit.dme.dmeStationPending = unit.cdu.fromToEdit.toWaypoint;
    unit.dme.dmeCheckTime = unit.simSeconds + ConfirmationSeconds;
}

void dmeAcceptanceTimer(InsUnit& unit, frame::HostLink& host) {
    DmeSelection& d = unit.dme;
    if (d.dmeCheckTime == 0 || unit.simSeconds < d.dmeCheckTime) return;
    d.dmeCheckTime = 0;
    if (dmeCheck(unit, DmePending, host) == DmeAgrees) d.dmeStationActive = d.dmeStationPending;
    d.dmeStationPending = 0;
}

void updateModeSelection(InsSystem& sys, InsUnit& unit, frame::HostLink& host) {
    if (unit.alignment.navQuality == NavQualityDegraded) {
        setErrorMode(sys, unit, row::Mi5);
        return;
    }
    if (unit.alignment.navQuality != NavQualityNormal) return;
    if (unit.unitNumber == 3) {
        unit3Selection(sys, unit);
        return;
    }
    const std::int32_t m = unit.alignment.errorMode;
    if (activeStationsOfUnits1And2(sys) != 0 || m == row::SingleDme1 || m == row::SingleDme2 || m == row::DualDme) {
        dmeSelection(sys, unit, host);
        const std::int32_t now = unit.alignment.errorMode;
        if (now == row::SingleDme1 || now == row::SingleDme2 || now == row::DualDme) targetFilterStep(unit);
    } else if (unit.dme.dmeStationSecond != 0) {
        const std::int32_t r = dmeCheck(unit, DmeSecond, host);
        if (r == DmeAgrees)
            dmeSelection(sys, unit, host);
        else if (r == DmeDisagrees)
            clearDmeSelections(unit);
    }
}

void dmeWaitEnded(InsSystem& sys, InsUnit& unit) {
    const std::int32_t n = activeStationsOfUnits1And2(sys);
    if (n == 1) {
        setErrorMode(sys, unit, row::DmeIns3S);
    } else if (n == 2) {
        setErrorMode(sys, unit, row::DmeIns3D);
    } else {
        clearDmeSelections(unit);
        setErrorMode(sys, unit, row::FakeMi4);
    }
}

Position mixedPosition(Position p1, Position p2, Position p3) {
    Checked k;
    const double a = gcDistance(p2, p3) / NmPerRadian, b = gcDistance(p1, p3) / NmPerRadian,
                 c = gcDistance(p1, p2) / NmPerRadian;
    double A = k.acos((std::cos(a) - std::cos(b) * std::cos(c)) / (std::sin(b) * std::sin(c)));
    double B = k.acos((std::cos(b) - std::cos(c) * std::cos(a)) / (std::sin(c) * std::sin(a)));
    if (A >= Pi) A = Pi - A;
    if (B >= Pi) B = Pi - B;
    const double G = k.acos(std::cos(c) * std::sin(A / 2) * std::sin(B / 2) - std::cos(A / 2) * std::cos(B / 2));
    const double D = std::atan2(std::sin(c) * std::sin(A / 2) * std::sin(B / 2), std::cos(G) * std::cos(A / 2) + std::cos(B / 2));

    const double t12 = gcCourse(p1, p2), t13 = gcCourse(p1, p3);
    double e = t13 - t12;
    if (e < 0.0) e += 360.0;
    double q = std::fmod(t12 + e / 2.0, 360.0);
    if (angleBetween(t12, q) > angleBetween(t12, t13)) {
        q -= 180.0;
        if (q < 0.0) q += 360.0;
    }
    const double lat1 = p1.latitude * DegToRad, lon1 = p1.longitude * DegToRad, qr = q * DegToRad;
    const double lat = k.asin(std::sin(lat1) * std::cos(D) + std::cos(lat1) * std::sin(D) * std::cos(qr));
    double lon = lon1;
    if (std::cos(lat) != 0.0)
        lon = frame::floorModulo(k.asin(std::sin(qr) / std::cos(lat) * std::sin(D)) + lon1 + Pi, 2.0 * Pi) - Pi;
    const Position mixed{lat * RadToDeg, lon * RadToDeg};
    if (k.outside || !std::isfinite(mixed.latitude) || !std::isfinite(mixed.longitude)) return p1;
    return mixed;
}

void tripleMix(InsSystem& sys) {
    if (!canMix(sys)) {
        for (InsUnit& u : sys.units)
            if (u.alignment.errorMode == row::TripleMix) setErrorMode(sys, u, row::FakeMi4);
        return;
    }
    for (InsUnit& u : sys.units)
        if (u.alignment.errorMode == row::FakeMi4) setErrorMode(sys, u, row::TripleMix);
    const Position mixed = mixedPosition(sys.units[0].positions.inertialPosition, sys.units[1].positions.inertialPosition,
                                         sys.units[2].positions.inertialPosition);
    for (InsUnit& u : sys.units) {
        u.positions.tripleMixPosition = mixed;
        if (u.alignment.errorMode == row::TripleMix) u.nav.correctionTarget = offsetBetween(u.positions.inertialPosition, mixed);
    }
}

bool storeDmeStation(InsUnit& unit, std::int32_t n, Position p, std::int32_t elevation) {
    if (n < 1 || n > 9 || elevation < -128 || elevation > 127) return false;
    if (!onEarth(p)) return false;
    unit.dmeTable.dmeStations[n] = p;
    unit.dmeTable.dmeElevation[n] = static_cast<std::int8_t>(elevation);
    unit.dmeTable.dmeStationValid[n] = 1;
    return true;
}

}  // namespace trinav
