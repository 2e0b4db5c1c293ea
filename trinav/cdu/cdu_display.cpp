// The CDU data display: the row table the data selector chooses, the formatting of every
// row, the FROM-TO display and the lights.
//
// Reads: the unit's navigation, steering, DME, code, lamp, power and CDU fields; the
// system's battery-parallel switch.
// Writes: the unit's CDU displays and row state, the FROM-TO kind, text and flashing.
//
// Every writer sets the text, sign and dots before it moves the change count, and runs
// under the unit's lock (worker.h), so the painting side never copies a half-written text.
#include "trinav/cdu/cdu_display.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/longitude.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/numbers.h"
#include "trinav/unit/steering.h"

namespace trinav {

namespace {

enum Side : int { Left = 0, Right = 1 };
enum Dot : int { A = 0, B = 1, C = 2, D = 3 };

constexpr const char* rowNames[displayRow::Count] = {
    "TK/GS",    "TK/GS-H",    "HDG/DA",   "HDG/DA-H",    "XTK/TKE",  "XTK/TKE-H",  "POS",
    "POS-H",    "WAYPT",      "WAYPT-H",  "DIS/TIME",    "DIS/TIME-H", "WIND",     "WIND-H",
    "DSRTK/STS", "DSRTK/STS-H", "TESTMODE", "TESTMODE-H", "INPUT",    "INPUT-H"};

// Rounded half away from zero into 32 bits.
std::int32_t rounded(double v) { return truncated(roundHalfAway(v)); }
// The magnitude of a stored integer, in a type that holds that of the most negative one.
long magnitude(std::int32_t v) { return std::labs(static_cast<long>(v)); }

CduDisplay& display(InsUnit& unit, int side) { return side == Left ? unit.cdu.leftDisplay : unit.cdu.rightDisplay; }

constexpr std::size_t LeftWidth = 5, RightWidth = 6;

// Writes a text into a display and moves its change count (the count last). A text wider
// than the display (a value no instrument reading gives) shows as dashes across it.
void writeText(CduDisplay& d, std::size_t width, const char* text) {
    if (std::strlen(text) <= width) {
        std::snprintf(d.text, sizeof d.text, "%s", text);
    } else {
        std::memset(d.text, '-', width);
        d.text[width] = '\0';
    }
    d.changeCount += 1;
}

template <class... Args>
void writeFormatted(CduDisplay& d, std::size_t width, const char* format, Args... args) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, args...);
    writeText(d, width, buf);
}

std::size_t widthOf(int side) { return side == Left ? LeftWidth : RightWidth; }

void clearDots(CduDisplay& d) {
    for (std::int32_t& dot : d.dot) dot = 0;
}

// True when side `side` may keep what it shows: the value and its source are the ones last
// formatted and the row has refreshed this side before. Otherwise remembers them.
bool unchanged(InsUnit& unit, int side, double value, std::int32_t source = 0) {
    CduRowState& r = unit.cdu.row;
    const auto s = static_cast<std::size_t>(side);
    if (r.modeRefreshCount[s] != 0 && r.lastValue[s] == value && r.lastSource[s] == source) return true;
    r.lastValue[s] = value;
    r.lastSource[s] = source;
    return false;
}

bool firstRefresh(const InsUnit& unit, int side) { return unit.cdu.row.modeRefreshCount[side] == 0; }

double wrap360(double v) {
    if (v < 0.0) v += 360.0;
    while (v > 360.0) v -= 360.0;
    return v;
}
double wrap180(double v) {
    if (v < -180.0) v += 360.0;
    if (v > 180.0) v -= 360.0;
    return v;
}

bool slow(const InsUnit& unit) { return unit.nav.groundSpeed < 75.0; }

bool windValid(const InsUnit& unit) {
    return unit.nav.groundSpeed >= 76.0 && unit.sim.trueAirspeed >= 115.0 && unit.sim.trueAirspeed <= 606.0;
}

bool knobNav(const InsUnit& unit) { return unit.selector.modeKnob == ModeNav; }

std::int32_t selectorWaypoint(const InsUnit& unit) { return std::clamp(unit.cdu.controls.waypointSelector, 0, 9); }
// The DME station the DME pages show: the selector's, station 1 at selector 0.
std::int32_t dmeShownStation(const InsUnit& unit) {
    const std::int32_t p = selectorWaypoint(unit);
    return p == 0 ? 1 : p;
}

Position editWaypoint(const InsUnit& unit, std::int32_t n) {
    return unit.steering.waypoints[std::clamp(n, 0, 9)];
}

// ----- the rows -------------------------------------------------------------------------

void trackLeft(InsUnit& unit) {
    const bool useHeading = slow(unit);
    const double v = useHeading ? unit.sim.heading : wrap360(unit.nav.track);
    if (unchanged(unit, Left, v, useHeading ? 1 : 2)) return;
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%4ld", static_cast<long>(rounded(10.0 * v)));
}

void groundSpeedRight(InsUnit& unit) {
    const double v = std::max(unit.nav.groundSpeed, unit.nav.residualGroundSpeed);
    if (unchanged(unit, Right, v)) return;
    writeFormatted(unit.cdu.rightDisplay, RightWidth, "%4ld", static_cast<long>(rounded(v)));
}

void accelerationLeft(InsUnit& unit) {
    unit.cdu.leftDisplay.sign = unit.history.longitudinalAcceleration < 0.0 ? 1 : 0;
}

void accelerationRight(InsUnit& unit) {
    const double v = unit.history.longitudinalAcceleration;
    if (unchanged(unit, Right, v)) return;
    writeFormatted(unit.cdu.rightDisplay, RightWidth, "%ld", magnitude(rounded(v)));
}

void headingLeft(InsUnit& unit) {
    const double v = unit.sim.heading;
    if (unchanged(unit, Left, v)) return;
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%4ld", static_cast<long>(rounded(10.0 * v)));
}

// "0", or the magnitude with L (positive) or R (negative).
void writeLeftRight(CduDisplay& d, std::int32_t r, char positive, char negative) {
    if (r == 0)
        writeText(d, RightWidth, "0");
    else
        writeFormatted(d, RightWidth, "%ld%c", magnitude(r), r > 0 ? positive : negative);
}

void driftRight(InsUnit& unit) {
    const bool useZero = slow(unit);
    const double v = useZero ? 0.0 : unit.nav.driftAngle;
    if (unchanged(unit, Right, v, useZero ? 1 : 2)) return;
    if (useZero)
        writeText(unit.cdu.rightDisplay, RightWidth, "0");
    else
        writeLeftRight(unit.cdu.rightDisplay, rounded(v), 'L', 'R');
}

void crossTrackLeft(InsUnit& unit) {
    const bool keyed = unit.cdu.lights.legChangeActive != 0;
    const double v = keyed ? keyedLegValues(unit).crossTrack : unit.steering.crossTrack;
    if (unchanged(unit, Left, v, keyed ? 1 : 2)) return;
    std::int32_t x = rounded(10.0 * v);
    const long capped = std::min(magnitude(x), 9999L);
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%4.2ld%c", capped, x > 0 ? 'R' : 'L');
}

void trackErrorRight(InsUnit& unit) {
    const bool useHeading = slow(unit);
    const double flown = unit.cdu.lights.legChangeActive != 0 ? keyedLegValues(unit).trackAngleError
                                                               : unit.steering.trackAngleError;
    const double e = useHeading ? wrap180(unit.sim.heading - unit.steering.desiredTrack) : flown;
    if (unchanged(unit, Right, e, useHeading ? 1 : 2)) return;
    const std::int32_t r = rounded(e);
    writeFormatted(unit.cdu.rightDisplay, RightWidth, "%ld%c", magnitude(r), r > 0 ? 'R' : 'L');
}

void positionSide(InsUnit& unit, int side, double degrees, bool hide, bool always = false) {
    if (!always && unchanged(unit, side, degrees, hide ? 1 : 2)) return;
    formatPosition(display(unit, side), degrees, side == Right, hide);
}

void presentLeft(InsUnit& unit) { positionSide(unit, Left, unit.positions.indicatedPosition.latitude, false); }
void presentRight(InsUnit& unit) { positionSide(unit, Right, unit.positions.indicatedPosition.longitude, false); }

Position heldShown(const InsUnit& unit) {
    return unit.nav.updatePending != 0 ? unit.nav.updatePosition : unit.nav.heldIndicatedPosition;
}
void heldLeft(InsUnit& unit) {
    if (firstRefresh(unit, Left)) positionSide(unit, Left, heldShown(unit).latitude, false, true);
}
void heldRight(InsUnit& unit) {
    if (firstRefresh(unit, Right)) positionSide(unit, Right, heldShown(unit).longitude, false, true);
}

void elevationLeft(InsUnit& unit) {
    const std::int32_t p = selectorWaypoint(unit);
    const double v = unit.dmeTable.dmeElevation[p];
    CduDisplay& d = unit.cdu.leftDisplay;
    d.sign = 1;
    d.dot[A] = 0;
    d.dot[B] = 1;
    d.dot[C] = 1;
    d.dot[D] = 0;
    if (unchanged(unit, Left, v, 3)) return;
    writeFormatted(d, LeftWidth, "%d", static_cast<int>(unit.dmeTable.dmeElevation[p]));
}

void elevationRight(InsUnit& unit) {
    CduDisplay& d = unit.cdu.rightDisplay;
    d.sign = 0;
    clearDots(d);
    if (unchanged(unit, Right, 0.0, 3)) return;
    writeText(d, RightWidth, "");
}

// The point the WAYPT page shows with its hiding rule; in DME mode a station.
void waypointOrStation(const InsUnit& unit, Position& p, bool& hide, std::int32_t& source) {
    if (unit.dme.dmeMode != 0) {
        const std::int32_t s = dmeShownStation(unit);
        p = unit.dmeTable.dmeStations[s];
        hide = unit.dmeTable.dmeStationValid[s] == 0;
        source = 100 + s;
    } else {
        const std::int32_t n = selectorWaypoint(unit);
        p = unit.steering.waypoints[n];
        hide = n != 0 && unit.steering.waypointValid[n] == 0;
        source = n;
    }
}

void waypointSide(InsUnit& unit, int side) {
    if (unit.dme.dmeElevationMode != 0) {
        side == Left ? elevationLeft(unit) : elevationRight(unit);
        return;
    }
    Position p;
    bool hide = false;
    std::int32_t source = 0;
    waypointOrStation(unit, p, hide, source);
    const double v = side == Left ? p.latitude : p.longitude;
    // The source carries the hiding, so that a waypoint keyed in shows its letters at once.
    if (unchanged(unit, side, v, source * 2 + (hide ? 1 : 0))) return;
    formatPosition(display(unit, side), v, side == Right, hide);
}

void waypointLeft(InsUnit& unit) { waypointSide(unit, Left); }
void waypointRight(InsUnit& unit) { waypointSide(unit, Right); }

void heldInertialSide(InsUnit& unit, int side) {
    if (unit.dme.dmeElevationMode != 0 || unit.dme.dmeMode != 0) {
        waypointSide(unit, side);
        return;
    }
    const Position p = unit.nav.heldInertialPosition;
    positionSide(unit, side, side == Left ? p.latitude : p.longitude, false);
}
void heldInertialLeft(InsUnit& unit) { heldInertialSide(unit, Left); }
void heldInertialRight(InsUnit& unit) { heldInertialSide(unit, Right); }

double shownDistance(InsUnit& unit) {
    const Steering& s = unit.steering;
    const Position here = unit.positions.indicatedPosition;
    const bool leg = unit.cdu.lights.legChangeActive != 0, dme = unit.dme.dmeMode != 0;
    if (leg && dme) return gcDistance(here, unit.dmeTable.dmeStations[selectorWaypoint(unit)]);
    if (leg) {
        const double d = std::min(gcDistance(editWaypoint(unit, unit.cdu.fromToEdit.fromWaypoint),
                                             editWaypoint(unit, unit.cdu.fromToEdit.toWaypoint)),
                                  9999.0);
        unit.cdu.legPairResult.distance = d;
        return d;
    }
    if (dme) {
        const std::int32_t st = dmeShownStation(unit);
        return unit.dmeTable.dmeStationValid[st] == 0 ? 0.0 : gcDistance(here, unit.dmeTable.dmeStations[st]);
    }
    const bool navUnaligned = unit.mode == ModeNav && unit.alignment.alignmentComplete == 0;
    if (unit.selector.modeKnob != ModeAlign && !navUnaligned && s.legActive != 0) return s.distanceToWaypoint;
    return gcDistance(s.waypoints[std::clamp(s.legFrom, 0, 9)], s.waypoints[std::clamp(s.legTo, 0, 9)]);
}

void distanceLeft(InsUnit& unit) {
    const double v = shownDistance(unit);
    if (unchanged(unit, Left, v)) return;
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%4d", static_cast<int>(rounded(v)));
}

void timeRight(InsUnit& unit) {
    CduDisplay& d = unit.cdu.rightDisplay;
    if (unit.dme.dmeMode != 0) {
        d.sign = 0;
        clearDots(d);
        if (unchanged(unit, Right, 0.0, 1)) return;
        writeText(d, RightWidth, "");
        return;
    }
    // The time display is in minutes and tenths in every other case; row 11 lights no dot
    // on entry, so the dot is set here.
    d.dot[C] = 1;
    if (unit.sim.groundSpeed < 10.0) {
        if (unchanged(unit, Right, 0.0, 2)) return;
        writeText(d, RightWidth, "9999");
        return;
    }
    const double minutes = unit.cdu.lights.legChangeActive != 0
                               ? timeToGoMinutes(unit.cdu.legPairResult.distance, unit.nav.groundSpeed)
                               : unit.steering.timeToGo;
    if (unchanged(unit, Right, minutes, 3)) return;
    const std::int32_t t = rounded(10.0 * minutes);
    if (t == 0)
        writeText(d, RightWidth, "00");
    else if (t < 10)
        writeFormatted(d, RightWidth, "0%1ld", static_cast<long>(t));
    else
        writeFormatted(d, RightWidth, "%4ld", static_cast<long>(t));
}

void invalidWind(InsUnit& unit, int side) {
    CduDisplay& d = display(unit, side);
    d.sign = 0;
    clearDots(d);
    if (unchanged(unit, side, 0.0, 1)) return;
    writeText(d, widthOf(side), "0");
}

void windLeft(InsUnit& unit) {
    if (!windValid(unit)) return invalidWind(unit, Left);
    unit.cdu.leftDisplay.dot[A] = 1;
    const double v = unit.sim.windDirection;
    if (unchanged(unit, Left, v, 2)) return;
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%3ld", static_cast<long>(rounded(v)));
}

void windRight(InsUnit& unit) {
    if (!windValid(unit)) return invalidWind(unit, Right);
    const double v = unit.sim.windSpeed;
    if (unchanged(unit, Right, v, 2)) return;
    writeFormatted(unit.cdu.rightDisplay, RightWidth, "%3ld", static_cast<long>(rounded(v)));
}

void windShiftLeft(InsUnit& unit) {
    CduDisplay& d = unit.cdu.leftDisplay;
    if (!windValid(unit)) {
        d.sign = 0;
        if (unchanged(unit, Left, 0.0, 1)) return;
        writeText(d, LeftWidth, "");
        return;
    }
    d.sign = unit.nav.headwindComponent >= 0.0 ? 1 : 2;
    std::int32_t on = 0;
    if (unit.history.windShift != 0) on = (unit.wallClock % 2) == 0 ? 1 : 0;
    // The flash changes with the wall-clock second.
    if (unchanged(unit, Left, static_cast<double>(on), 2)) return;
    unit.cdu.row.windFlashOn = on;
    writeText(d, LeftWidth, on != 0 ? "88888" : "");
}

void alongWindRight(InsUnit& unit) {
    if (!windValid(unit)) return invalidWind(unit, Right);
    const double v = static_cast<double>(magnitude(truncated(unit.nav.headwindComponent)));
    if (unchanged(unit, Right, v, 2)) return;
    writeFormatted(unit.cdu.rightDisplay, RightWidth, "%ld", static_cast<long>(v));
}

void desiredTrackLeft(InsUnit& unit) {
    const bool leg = unit.cdu.lights.legChangeActive != 0;
    const double v = leg ? gcCourse(editWaypoint(unit, unit.cdu.fromToEdit.fromWaypoint),
                                    editWaypoint(unit, unit.cdu.fromToEdit.toWaypoint))
                         : unit.steering.desiredTrack;
    if (unchanged(unit, Left, v, leg ? 1 : 2)) return;
    writeFormatted(unit.cdu.leftDisplay, LeftWidth, "%ld", static_cast<long>(rounded(v)));
}

char digit(std::int32_t v) { return static_cast<char>('0' + std::clamp(v, 0, 9)); }

// Status: NAV flag, the displayed code group or code, a blank, status index, quality.
void statusRight(InsUnit& unit) {
    char s[7] = "0     ";
    s[0] = knobNav(unit) && unit.mode == ModeNav ? '1' : '0';
    const CodeStore& c = unit.codes;
    if (c.displayedCodeGroup >= 1 && c.displayedCodeGroup <= 9) {
        const CodeGroup& g = c.codeGroups[c.displayedCodeGroup];
        if (g.displayIndex >= 0 && g.displayIndex < 4) {
            s[1] = g.entries[g.displayIndex].text[0];
            s[2] = g.entries[g.displayIndex].text[1];
        } else {
            s[1] = digit(c.displayedCodeGroup / 10);
            s[2] = digit(c.displayedCodeGroup % 10);
        }
        if (s[1] == '\0') s[1] = ' ';
        if (s[2] == '\0') s[2] = ' ';
    }
    s[4] = digit(unit.alignment.statusIndex);
    s[5] = digit(unit.alignment.navQuality);
    if (std::strcmp(s, unit.cdu.rightDisplay.text) == 0 && !firstRefresh(unit, Right)) return;
    writeText(unit.cdu.rightDisplay, RightWidth, s);
}

void staticStatusLeft(InsUnit& unit) {
    if (firstRefresh(unit, Left)) writeText(unit.cdu.leftDisplay, LeftWidth, "11 17");
}

// The lamp check formats again when HOLD changes.
void testSide(InsUnit& unit, int side) {
    const bool hold = unit.cdu.lights.holdOn != 0;
    if (unchanged(unit, side, hold ? 1.0 : 0.0, 4)) return;
    CduDisplay& d = display(unit, side);
    if (!hold)
        writeText(d, widthOf(side), side == Left ? "88888" : "888888");
    else if (side == Left)
        writeFormatted(d, LeftWidth, "%01.1d%02.2d%02.2d", SoftwareVersion[0], SoftwareVersion[1], SoftwareVersion[2]);
    else
        writeFormatted(d, RightWidth, "%06.6d", IdentificationNumber);
}
void testLeft(InsUnit& unit) { testSide(unit, Left); }
void testRight(InsUnit& unit) { testSide(unit, Right); }

void nothing(InsUnit&) {}

struct RowRoutines {
    std::uint8_t leftDots;  // bit 0 A .. bit 3 D
    std::uint8_t rightDots;
    void (*left)(InsUnit&);
    void (*right)(InsUnit&);
};

constexpr std::uint8_t dA = 1, dB = 2, dC = 4, dD = 8;

constexpr RowRoutines rows[displayRow::Count] = {
    {dA | dC, 0, trackLeft, groundSpeedRight},
    {0, 0, accelerationLeft, accelerationRight},
    {dA | dC, dA, headingLeft, driftRight},
    {dA | dC, dA, headingLeft, driftRight},
    {dD, dA, crossTrackLeft, trackErrorRight},
    {dD, dA, crossTrackLeft, trackErrorRight},
    {dB | dC, dB | dC, presentLeft, presentRight},
    {dB | dC, dB | dC, heldLeft, heldRight},
    {dB | dC, dB | dC, waypointLeft, waypointRight},
    {dB | dC, dB | dC, heldInertialLeft, heldInertialRight},
    {0, dC, distanceLeft, timeRight},
    {0, 0, distanceLeft, timeRight},
    {dA, 0, windLeft, windRight},
    {0, 0, windShiftLeft, alongWindRight},
    {dA, 0, desiredTrackLeft, statusRight},
    {0, 0, staticStatusLeft, statusRight},
    {dB | dC, dB | dC, testLeft, testRight},
    {dB | dC, dB | dC, testLeft, testRight},
    {0, 0, nothing, nothing},
    {0, 0, nothing, nothing},
};

void lightDots(CduDisplay& d, std::uint8_t bits) {
    for (int i = 0; i < 4; ++i) d.dot[i] = (bits >> i) & 1u;
}

// ----- FROM-TO ------------------------------------------------------------------------

void evaluateFlashing(InsUnit& unit) {
    FromToDisplay& f = unit.cdu.fromTo;
    std::int32_t active = 0;
    if (knobNav(unit)) {
        if (f.kind == 3) active = f.waypointBlink;
        if (f.kind == 4) active = f.dmeBlink;
        if (f.kind == 6) active = f.legAwaited;
    }
    if (active != 0 && f.blinkActive == 0) {
        f.blinkTick = static_cast<std::uint32_t>(unit.wallClock);
        f.legAlertTick = static_cast<std::uint32_t>(unit.wallClock);
        unit.steering.blinkSecond = unit.wallClock;
    }
    f.blinkActive = active;
    if (active == 0) f.blinkPhaseOff = 0;
}

void setKind(InsUnit& unit, std::int32_t kind) {
    if (unit.cdu.fromTo.kind == kind) return;
    unit.cdu.fromTo.kind = kind;
    evaluateFlashing(unit);
}

char waypointChar(std::int32_t n) { return n < 0 || n > 9 ? ' ' : digit(n); }

void setText2(char (&text)[3], char a, char b) {
    text[0] = a;
    text[1] = b;
    text[2] = '\0';
}

}  // namespace

const char* displayRowName(std::int32_t row) { return row >= 0 && row < displayRow::Count ? rowNames[row] : ""; }

std::uint32_t brightnessColour(std::int32_t brightness) { return brightnessColours[std::clamp(brightness, 0, 4)]; }

void formatPosition(CduDisplay& d, double v, bool longitude, bool hide) {
    if (!std::isfinite(v)) v = 0.0;
    // A longitude past 180 is shown where it lies, in the other hemisphere.
    v = longitude ? frame::wrappedLongitude(v) : std::clamp(v, -180.0, 180.0);
    if (hide) {
        d.sign = 0;
    } else if (v < 0.0) {
        d.sign = 2;
        v = -v;
    } else {
        d.sign = 1;
    }
    // A hidden negative value shows its magnitude: the display has no minus sign.
    v = std::abs(v);
    const std::int32_t deg = truncated(v);
    const double minutes = (v - deg) * 60.0;
    const std::int32_t m = truncated(minutes);
    const std::int32_t t = truncated((minutes - m) * 10.0);
    writeFormatted(d, longitude ? RightWidth : LeftWidth, longitude ? "%03.3d%02.2d%01.1d" : "%02.2d%02.2d%01.1d", deg, m, t);
}

void setDisplayMode(InsUnit& unit, std::int32_t row) {
    Cdu& cdu = unit.cdu;
    if (row < 0 || row >= displayRow::Count)
        row = 2 * std::clamp(cdu.controls.dataSelector, 0, 7) + (cdu.lights.holdOn != 0 ? 1 : 0);
    // Row 13's exit and entry clear the wind-shift flash.
    cdu.row.windFlashOn = 0;
    cdu.row.displayMode = row;
    cdu.row.modeRefreshCount[0] = cdu.row.modeRefreshCount[1] = 0;
    if (row < displayRow::Input) {
        cdu.leftDisplay.sign = cdu.rightDisplay.sign = 0;
        lightDots(cdu.leftDisplay, rows[row].leftDots);
        lightDots(cdu.rightDisplay, rows[row].rightDots);
        if (row == displayRow::TrackGroundSpeed + 1) writeText(cdu.leftDisplay, LeftWidth, "");
    }
    refreshDisplays(unit);
}

void refreshDisplays(InsUnit& unit) {
    CduRowState& r = unit.cdu.row;
    const RowRoutines& routines = rows[std::clamp(r.displayMode, 0, displayRow::Count - 1)];
    routines.left(unit);
    r.modeRefreshCount[0] += 1;
    routines.right(unit);
    r.modeRefreshCount[1] += 1;
    updateFromToDisplay(unit);
}

void updateFromToDisplay(InsUnit& unit) {
    Cdu& cdu = unit.cdu;
    FromToDisplay& f = cdu.fromTo;
    FromToDisplay& e = cdu.fromToEdit;
    const std::int32_t selector = cdu.controls.dataSelector;
    const std::int32_t p = selectorWaypoint(unit);
    if (cdu.entry.entryMode == 8) {
        setText2(e.text, waypointChar(e.fromWaypoint), waypointChar(e.toWaypoint));
        e.changeCount += 1;
        setKind(unit, 2);
        return;
    }
    if (cdu.entry.entryMode == 12) {
        if (f.kind != 7) e.toWaypoint = unit.dme.dmeStationActive;
        setText2(e.text, ' ', waypointChar(e.toWaypoint));
        e.changeCount += 1;
        setKind(unit, 7);
        return;
    }
    constexpr std::int32_t WaypointPosition = 4, DistancePosition = 5;
    if (unit.dme.dmeMode != 0 && (selector == WaypointPosition || selector == DistancePosition)) {
        setText2(f.text, ' ', waypointChar(unit.dme.dmeStationActive));
        const bool wasOff = f.dmeBlink == 0;
        f.dmeBlink = 1;
        if (wasOff) evaluateFlashing(unit);
        setKind(unit, 4);
    } else if (selector == WaypointPosition) {
        setText2(f.text, digit(p), '\0');
        if (knobNav(unit)) {
            setKind(unit, 3);
            const Steering& s = unit.steering;
            const std::int32_t blink = (p == s.legTo || (p == s.legFrom && s.legFrom != 0)) ? 1 : 0;
            if (blink != f.waypointBlink) {
                f.waypointBlink = blink;
                evaluateFlashing(unit);
            }
        } else {
            setKind(unit, 5);
        }
    } else {
        setText2(f.text, waypointChar(f.fromWaypoint), waypointChar(f.toWaypoint));
        if (knobNav(unit) && f.legAwaited != 0) {
            setKind(unit, 6);
        } else {
            if (f.kind != 1) f.waypointBlink = 0;
            setKind(unit, 1);
        }
    }
    // The leg search (selectLeg) sets the flashing from legAwaited alone; the kind decides.
    evaluateFlashing(unit);
    f.changeCount += 1;
}

const FromToDisplay& shownFromTo(const InsUnit& unit) {
    const std::int32_t m = unit.cdu.entry.entryMode;
    return m == 8 || m == 12 ? unit.cdu.fromToEdit : unit.cdu.fromTo;
}

void fromToText(const InsUnit& unit, char (&out)[3]) {
    const FromToDisplay& f = shownFromTo(unit);
    if (unit.lamps.lampTest != 0)
        setText2(out, '8', '8');
    else if (f.blinkActive != 0 && f.blinkPhaseOff != 0)
        out[0] = '\0';
    else
        std::snprintf(out, sizeof out, "%.2s", f.text);
}

bool cduLit(const InsUnit& unit) { return unit.power.powerState == PowerOn && unit.power.powered != 0; }

namespace {

std::int32_t unlit(const InsUnit& unit) {
    const std::int32_t b = std::clamp(unit.cdu.controls.brightness, 0, 4);
    return b == 0 ? -1 : b - 1;
}

std::int32_t warningPicture(const InsSystem& sys, const InsUnit& unit) {
    const PowerSupply& pw = unit.power;
    const bool batteryDead = pw.acPower == 0 && pw.batteryVolts < 6.0;
    if (unit.mode == ModeOff) {
        const bool failed = pw.powerState == PowerOffFailure && unit.selector.modeKnob != ModeOff && !batteryDead;
        return failed ? 4 : -1;
    }
    if (batteryDead) return -1;
    if ((unit.codes.malfunctionPresent != 0 || unit.lamps.lampTest != 0) && pw.powered != 0) return 4;
    if (unit.lamps.batteryLowLight == 0) return pw.powered == 0 ? -1 : unlit(unit);
    return unit.unitNumber == 3 && sys.batteryParallel != 0 ? -1 : 4;
}

}  // namespace

std::int32_t lightPicture(const InsSystem& sys, const InsUnit& unit, CduLight light) {
    if (light == CduLight::Warning) return warningPicture(sys, unit);
    if (!cduLit(unit)) return -1;
    const CduSwitchLights& l = unit.cdu.lights;
    bool on = unit.lamps.lampTest != 0;
    switch (light) {
    case CduLight::Hold: on = on || l.holdOn != 0; break;
    case CduLight::Remote: on = on || l.remoteOn != 0; break;
    case CduLight::Insert: on = on || l.insertLight != 0; break;
    case CduLight::Alert: on = on || unit.lamps.alertLight != 0; break;
    case CduLight::Battery: on = on || unit.lamps.onBatteryLight != 0 || unit.lamps.batteryTest != 0; break;
    case CduLight::LegChange: on = on || l.legChangeActive != 0; break;
    case CduLight::Warning: break;
    }
    return on ? 4 : unlit(unit);
}

}  // namespace trinav
