// The CDU keyboard: the start rules of the entry dialogues, the handler of each entry mode,
// the switch-lights, the two-key chords and the rotary controls.
//
// Reads and writes: the unit's CDU entry, controls, switch-lights, displays and key chord
// flags; the waypoint and DME station tables of this unit or of every unit with REMOTE on;
// inserted, inertial and indicated positions; the HOLD requests and manual update; the DME
// selection; the error mode; codes 02-63; the system's `remoteKeyPending`.
//
// Every handler runs under the three unit locks (worker.h), so a key never interleaves with
// another key or with a worker cycle, and a REMOTE copy reaches the other units safely.
#include "trinav/cdu/cdu_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "trinav/cdu/cdu_display.h"
#include "trinav/unit/codes.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/failures.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/numbers.h"
#include "trinav/unit/steering.h"

namespace trinav {

namespace {

constexpr std::int32_t SelectorPos = 3, SelectorWaypoint = 4, SelectorDistance = 5, SelectorStatus = 7;
constexpr std::int32_t MaxElevation = 15;

bool isDigit(std::int32_t key) { return key >= 0 && key <= 9; }
bool isNorthSouth(std::int32_t key) { return key == 2 || key == 8; }
bool isEastWest(std::int32_t key) { return key == 4 || key == 6; }

// The hemisphere of a compass key: 1 N/E, 2 S/W.
std::int32_t hemisphereOf(std::int32_t key, KeySource source) {
    switch (key) {
    case 2: return source == KeySource::Panel ? 1 : 2;
    case 8: return source == KeySource::Panel ? 2 : 1;
    case 4: return 2;
    case 6: return 1;
    default: return 0;
    }
}

bool knobAlignOrNav(const InsUnit& u) {
    return u.selector.modeKnob == ModeAlign || u.selector.modeKnob == ModeNav;
}

void resetField(EntryField& f, const char* text, std::int32_t digitCount) {
    f = EntryField{};
    std::snprintf(f.text, sizeof f.text, "%s", text);
    f.digitCount = digitCount;
    f.maxDigits = static_cast<std::int32_t>(std::strlen(text));
}

void showField(CduDisplay& d, const EntryField& f) {
    std::snprintf(d.text, sizeof d.text, "%s", f.text);
    d.changeCount += 1;
}

void entryDots(CduDisplay& d, bool degrees) {
    d.dot[0] = 0;
    d.dot[1] = degrees ? 1 : 0;
    d.dot[2] = degrees ? 1 : 0;
    d.dot[3] = 0;
}

// How the INPUT row prepares the field of each entry mode.
struct Preparation {
    std::int32_t mode;
    bool longitudeField;  // lonEntry on the right display, else latEntry on the left
    const char* text;
    std::int32_t digitCount;
    std::int32_t sign;
    bool degreeDots;  // B and C lit
};

constexpr Preparation preparations[] = {
    {entry::PositionLat, false, "00000", -1, 0, true},   {entry::WaypointLat, false, "00000", -1, 0, true},
    {entry::StationLat, false, "00000", -1, 0, true},    {entry::UpdateLat, false, "00000", -1, 0, true},
    {entry::PositionLon, true, "000000", -1, 0, true},   {entry::WaypointLon, true, "000000", -1, 0, true},
    {entry::StationLon, true, "000000", -1, 0, true},    {entry::UpdateLon, true, "000000", -1, 0, true},
    {entry::StationElevation, false, "00", -1, 1, true}, {entry::ActionCode, true, "000000", 0, 0, false},
};

// The INPUT row's preparation of the entry field.
void prepareEntry(InsUnit& unit) {
    Cdu& c = unit.cdu;
    for (const Preparation& p : preparations) {
        if (p.mode != c.entry.entryMode) continue;
        EntryField& f = p.longitudeField ? c.entry.lonEntry : c.entry.latEntry;
        CduDisplay& d = p.longitudeField ? c.rightDisplay : c.leftDisplay;
        resetField(f, p.text, p.digitCount);
        d.sign = p.sign;
        entryDots(d, p.degreeDots);
        showField(d, f);
        return;
    }
    c.leftDisplay.sign = c.rightDisplay.sign = 0;
    entryDots(c.leftDisplay, false);
    entryDots(c.rightDisplay, false);
}

void appendDigit(EntryField& f, std::int32_t digit, CduDisplay& d) {
    if (f.digitCount < 0 || f.digitCount >= f.maxDigits) return;
    const std::size_t n = std::strlen(f.text);
    if (n == 0) return;
    std::memmove(f.text, f.text + 1, n - 1);
    f.text[n - 1] = static_cast<char>('0' + digit);
    f.digitCount += 1;
    showField(d, f);
}

void startEditCopy(InsUnit& unit) {
    Cdu& c = unit.cdu;
    c.fromTo.nextDigitIsTo = 0;
    c.fromToEdit = c.fromTo;
    c.lights.legChangeActive = 1;
}

// The entry a key starts, or None.
std::int32_t startRule(const InsUnit& u, std::int32_t key) {
    const Cdu& c = u.cdu;
    const std::int32_t sel = c.controls.dataSelector;
    const bool hold = c.lights.holdOn != 0;
    if (key == LegChangeKey) return u.dme.dmeMode != 0 ? entry::StationChoice : entry::LegChange;
    if (sel == SelectorPos && isNorthSouth(key)) {
        const std::int32_t k = u.selector.modeKnob;
        const bool knobOn = k == ModeStandby || k == ModeAlign || k == ModeNav;
        if (!hold && knobOn && u.sim.onGround != 0) return entry::PositionLat;
        if (hold && u.mode == ModeNav) return entry::UpdateLat;
        return entry::None;
    }
    if (sel == SelectorWaypoint && knobAlignOrNav(u)) {
        if (u.dme.dmeMode == 0) {
            if (c.controls.waypointSelector == 0) return entry::None;
            if (isNorthSouth(key)) return entry::WaypointLat;
            if (isEastWest(key)) return entry::WaypointLon;
            return entry::None;
        }
        if (u.dme.dmeElevationMode != 0) return key == 2 ? entry::StationElevation : entry::None;
        if (isNorthSouth(key)) return entry::StationLat;
        if (isEastWest(key)) return entry::StationLon;
        return entry::None;
    }
    if (sel == SelectorStatus && isDigit(key) && u.mode == ModeNav) return entry::ActionCode;
    return entry::None;
}

// DME entries at waypoint selector 0 go to station 1, the station its pages show.
std::int32_t storeIndex(const InsUnit& u) {
    const std::int32_t s = std::clamp(u.cdu.controls.waypointSelector, 0, 9);
    return u.dme.dmeMode != 0 && s == 0 ? 1 : s;
}

// Stores a keyed coordinate (or elevation) in this unit, or in every unit with REMOTE on.
template <class F>
void storeToUnits(InsSystem& sys, InsUnit& unit, F&& store) {
    if (unit.cdu.lights.remoteOn == 0) {
        store(unit);
        return;
    }
    for (InsUnit& u : sys.units)
        if (u.cdu.lights.remoteOn != 0) store(u);
}

void storeCoordinate(InsSystem& sys, InsUnit& unit, bool longitude, double v) {
    const std::int32_t s = storeIndex(unit);
    const bool station = unit.dme.dmeMode != 0;
    storeToUnits(sys, unit, [&](InsUnit& u) {
        Position& p = station ? u.dmeTable.dmeStations[s] : u.steering.waypoints[s];
        (longitude ? p.longitude : p.latitude) = v;
        (station ? u.dmeTable.dmeStationValid[s] : u.steering.waypointValid[s]) = 1;
    });
}

bool parseField(const EntryField& f, std::int32_t limit, double& v) {
    return parseAngleEntry(f.text, limit, f.hemisphere, v);
}

// The hemisphere key while it is awaited, then the digits. False for any other key.
bool coordinateKey(EntryField& f, CduDisplay& d, std::int32_t key, KeySource source, bool latitude) {
    if ((latitude ? isNorthSouth(key) : isEastWest(key)) && f.digitCount == -1) {
        f.hemisphere = hemisphereOf(key, source);
        f.digitCount = 0;
        d.sign = f.hemisphere;
        return true;
    }
    if (!isDigit(key)) return false;
    appendDigit(f, key, d);
    return true;
}

void latitudeKey(InsSystem& sys, InsUnit& unit, std::int32_t key, KeySource source) {
    Cdu& c = unit.cdu;
    EntryField& f = c.entry.latEntry;
    const std::int32_t mode = c.entry.entryMode;
    if (coordinateKey(f, c.leftDisplay, key, source, true)) {
        return;
    } else if (key == ClearKey) {
        resetField(f, "00000", -1);
        endEntry(unit);
    } else if (key == InsertKey && c.lights.insertLight != 0) {
        if (mode == entry::PositionLat || mode == entry::UpdateLat) {
            c.entry.entryMode = mode == entry::PositionLat ? entry::PositionLon : entry::UpdateLon;
            prepareEntry(unit);
            return;
        }
        double v = 0.0;
        if (!parseField(f, 90, v)) return;
        storeCoordinate(sys, unit, false, v);
        endEntry(unit);
    }
}

void insertPosition(InsSystem& sys, InsUnit& unit, Position p) {
    unit.positions.insertedPosition = p;
    unit.positions.inertialPosition = p;
    unit.positions.indicatedPosition = p;
    unit.alignment.positionInserted = 1;
    if (unit.alignment.statusIndex < 6) {
        raiseCode(unit, Code::PositionFailure, CodeState::Active);
        positionFault(unit, Code::PositionFailure);
    } else if (unit.alignment.statusIndex == 6) {
        setErrorMode(sys, unit, row::Align6);
    }
}

void longitudeKey(InsSystem& sys, InsUnit& unit, std::int32_t key, KeySource source) {
    Cdu& c = unit.cdu;
    EntryField& f = c.entry.lonEntry;
    const std::int32_t mode = c.entry.entryMode;
    if (coordinateKey(f, c.rightDisplay, key, source, false)) {
        return;
    } else if (key == ClearKey) {
        if (mode == entry::PositionLon || mode == entry::UpdateLon) resetField(c.entry.latEntry, "00000", -1);
        resetField(f, "000000", -1);
        endEntry(unit);
    } else if (key == InsertKey && c.lights.insertLight != 0) {
        double lon = 0.0;
        if (!parseField(f, 180, lon)) return;
        if (mode == entry::WaypointLon || mode == entry::StationLon) {
            storeCoordinate(sys, unit, true, lon);
            endEntry(unit);
            return;
        }
        double lat = 0.0;
        if (!parseField(c.entry.latEntry, 90, lat)) return;
        if (mode == entry::PositionLon) {
            insertPosition(sys, unit, {lat, lon});
        } else {
            unit.nav.updatePosition = {lat, lon};
            unit.nav.updatePending = 1;
        }
        endEntry(unit);
    }
}

void elevationKey(InsSystem& sys, InsUnit& unit, std::int32_t key) {
    Cdu& c = unit.cdu;
    EntryField& f = c.entry.latEntry;
    if (f.digitCount == -1) {
        // The 2 that opened the entry.
        f.digitCount = 0;
    } else if (isDigit(key)) {
        appendDigit(f, key, c.leftDisplay);
    } else if (key == ClearKey) {
        resetField(f, "00", -1);
        endEntry(unit);
    } else if (key == InsertKey) {
        const long v = std::strtol(f.text, nullptr, 10);
        if (v < 0 || v > MaxElevation) return;
        const std::int32_t s = storeIndex(unit);
        storeToUnits(sys, unit, [&](InsUnit& u) { u.dmeTable.dmeElevation[s] = static_cast<std::int8_t>(v); });
        unit.dme.dmeElevationMode = 0;
        endEntry(unit);
    }
}

void legChangeKey(InsUnit& unit, std::int32_t key) {
    Cdu& c = unit.cdu;
    FromToDisplay& e = c.fromToEdit;
    if (isDigit(key)) {
        (e.nextDigitIsTo == 0 ? e.fromWaypoint : e.toWaypoint) = key;
        e.nextDigitIsTo = e.nextDigitIsTo == 0 ? 1 : 0;
    } else if (key == ClearKey) {
        endEntry(unit);
    } else if (key == InsertKey) {
        endEntry(unit);
        const std::uint32_t count = c.fromTo.changeCount;
        c.fromTo = e;
        c.fromTo.changeCount = count + 1;
        setLeg(unit, 0);
        refreshDisplays(unit);
    }
}

void clearDmeFields(InsUnit& unit) {
    DmeSelection& d = unit.dme;
    d.dmeStationActive = d.dmeStationPending = d.dmeStationSecond = d.dmeCheckTime = 0;
}

void actionCode(InsSystem& sys, InsUnit& unit) {
    const long n = std::strtol(unit.cdu.entry.lonEntry.text, nullptr, 10);
    if (n == 1) {
        clearDmeFields(unit);
        unit.nav.updateCorrection = {};
        unit.alignment.navQuality = NavQualityDegraded;
        setErrorMode(sys, unit, row::Mi5);
    } else if (n == 4) {
        chooseNavErrorMode(sys, unit);
    } else if (n == 5 && unit.alignment.errorMode != row::Mi5) {
        clearDmeFields(unit);
        setErrorMode(sys, unit, row::Mi5);
    }
}

void actionCodeKey(InsSystem& sys, InsUnit& unit, std::int32_t key) {
    Cdu& c = unit.cdu;
    if (isDigit(key)) {
        appendDigit(c.entry.lonEntry, key, c.rightDisplay);
    } else if (key == ClearKey) {
        resetField(c.entry.lonEntry, "000000", -1);
        endEntry(unit);
    } else if (key == InsertKey) {
        actionCode(sys, unit);
        endEntry(unit);
    }
}

void stationChoiceKey(InsUnit& unit, std::int32_t key, const UpdateContext& ctx) {
    if (key >= 1 && key <= 9) {
        unit.cdu.fromToEdit.toWaypoint = key;
    } else if (key == ClearKey) {
        endEntry(unit);
    } else if (key == InsertKey) {
        endEntry(unit);
        acceptDmeStation(unit, ctx.host);
    }
}

void holdKey(InsUnit& unit) {
    Navigation& n = unit.nav;
    CduSwitchLights& l = unit.cdu.lights;
    if (l.holdOn != 0 && n.updatePending != 0) {
        n.updatePending = 0;
        n.updateRequest = 1;
        return;
    }
    l.holdOn = l.holdOn != 0 ? 0 : 1;
    if (l.holdOn != 0 && unit.mode == ModeNav) {
        n.holdRequest = 1;
        return;
    }
    freezePositions(unit);
    setDisplayMode(unit, displayRow::FromSelector);
}

void noEntryKey(InsUnit& unit, std::int32_t key) {
    switch (key) {
    case HoldKey:
        holdKey(unit);
        break;
    case RemoteKey:
        unit.cdu.lights.remoteOn = unit.cdu.lights.remoteOn != 0 ? 0 : 1;
        break;
    case HoldAllKey:
        unit.cdu.lights.holdOn = 1;
        unit.nav.holdRequest = 1;
        break;
    default:
        break;
    }
}

void clearChords(InsUnit& unit) { std::memset(unit.cdu.keyDown, 0, sizeof unit.cdu.keyDown); }

}  // namespace

bool parseAngleEntry(const char* text, std::int32_t limit, std::int32_t hemisphere, double& degrees) {
    long n = std::strtol(text, nullptr, 10);
    if (n < 0) return false;
    const long tenths = n % 10;
    n /= 10;
    long minutes = n % 100;
    long deg = n / 100;
    if (minutes > 59) {
        deg += 1;
        minutes -= 60;
    }
    if (deg > limit || (deg == limit && (minutes != 0 || tenths != 0))) return false;
    double v = static_cast<double>(deg) + (static_cast<double>(minutes) + static_cast<double>(tenths) / 10.0) / 60.0;
    char want[16], got[16];
    std::snprintf(want, sizeof want, "%ld%02ld%01ld", deg, minutes, tenths);
    // Nudged up until the display's truncation reads the keyed digits back.
    for (int i = 0; i < 100; ++i) {
        const std::int32_t d = truncated(v);
        const double m = (v - d) * 60.0;
        const std::int32_t mi = truncated(m);
        std::snprintf(got, sizeof got, "%d%02d%01d", d, mi, truncated((m - mi) * 10.0));
        if (std::strcmp(want, got) == 0) break;
        v += 0.0001;
    }
    degrees = hemisphere == 2 ? -v : v;
    return true;
}

void endEntry(InsUnit& unit) {
    Cdu& c = unit.cdu;
    if (c.entry.entryMode == entry::LegChange || c.entry.entryMode == entry::StationChoice)
        c.lights.legChangeActive = 0;
    c.entry.entryMode = entry::None;
    c.lights.insertLight = 0;
    setDisplayMode(unit, displayRow::FromSelector);
}

void cduKey(InsSystem& sys, InsUnit& unit, std::int32_t key, const UpdateContext& ctx, KeySource source) {
    clearChords(unit);
    if (unit.power.powered == 0) return;
    Cdu& c = unit.cdu;
    if (c.entry.entryMode == entry::None) {
        const std::int32_t mode = startRule(unit, key);
        if (mode == entry::None) {
            noEntryKey(unit, key);
            return;
        }
        c.lights.insertLight = 1;
        if (mode == entry::LegChange || mode == entry::StationChoice) {
            startEditCopy(unit);
            if (mode == entry::StationChoice) c.fromToEdit.toWaypoint = unit.dme.dmeStationActive;
            c.entry.entryMode = mode;
            refreshDisplays(unit);
            return;  // the key that opens a leg change is not one of its digits
        }
        c.entry.entryMode = mode;
        setDisplayMode(unit, displayRow::Input + (c.lights.holdOn != 0 ? 1 : 0));
        prepareEntry(unit);
    }
    switch (c.entry.entryMode) {
    case entry::PositionLat:
    case entry::WaypointLat:
    case entry::StationLat:
    case entry::UpdateLat:
        latitudeKey(sys, unit, key, source);
        break;
    case entry::PositionLon:
    case entry::WaypointLon:
    case entry::StationLon:
    case entry::UpdateLon:
        longitudeKey(sys, unit, key, source);
        break;
    case entry::StationElevation:
        elevationKey(sys, unit, key);
        break;
    case entry::LegChange:
        legChangeKey(unit, key);
        break;
    case entry::ActionCode:
        actionCodeKey(sys, unit, key);
        break;
    case entry::StationChoice:
        stationChoiceKey(unit, key, ctx);
        break;
    default:
        break;
    }
    // The displays follow a leg being keyed (its distance, course and cross-track) at once.
    if (c.entry.entryMode == entry::LegChange || c.entry.entryMode == entry::StationChoice) refreshDisplays(unit);
}

void stepWaypointSelector(InsUnit& unit, std::int32_t delta) {
    std::int32_t& s = unit.cdu.controls.waypointSelector;
    s = delta > 0 ? (s >= 9 ? 0 : s + 1) : (s <= 0 ? 9 : s - 1);
}

void stepBrightness(InsUnit& unit, std::int32_t delta) {
    clearChords(unit);
    Cdu& c = unit.cdu;
    const std::int32_t b = std::clamp(c.controls.brightness + (delta > 0 ? 1 : -1), 0, 4);
    if (b == c.controls.brightness) return;
    c.controls.brightness = b;
    c.leftDisplay.changeCount += 1;
    c.rightDisplay.changeCount += 1;
    c.fromTo.changeCount += 1;
}

void stepDataSelector(InsUnit& unit, std::int32_t delta) {
    clearChords(unit);
    Cdu& c = unit.cdu;
    const bool entryOpen = c.entry.entryMode != entry::None;
    if (entryOpen) {
        if (c.entry.entryMode == entry::LegChange || c.entry.entryMode == entry::StationChoice)
            c.lights.legChangeActive = 0;
        c.entry.entryMode = entry::None;
        c.lights.insertLight = 0;
    }
    const std::int32_t before = c.controls.dataSelector;
    c.controls.dataSelector = std::clamp(before + (delta > 0 ? 1 : -1), 0, 7);
    const std::int32_t now = c.controls.dataSelector;
    if (now != SelectorWaypoint) unit.dme.dmeElevationMode = 0;
    if (now != SelectorWaypoint && now != SelectorDistance) unit.dme.dmeMode = 0;
    if (now != before || entryOpen) setDisplayMode(unit, displayRow::FromSelector);
}

void setLegSwitching(InsUnit& unit, std::int32_t delta) {
    clearChords(unit);
    unit.cdu.controls.manualLegMode = delta < 0 ? 1 : 0;
}

void pressTestKey(InsUnit& unit) {
    clearChords(unit);
    if (unit.power.computing == 0) return;
    if (unit.codes.displayedCodeGroup == 0 && unit.codes.malfunctionPresent == 0) {
        unit.lamps.lampTest = 1;
        setDisplayMode(unit, displayRow::TestMode);
        return;
    }
    stepCodeDisplay(unit);
}

void releaseTestKey(InsUnit& unit) {
    if (unit.lamps.lampTest == 0) return;
    unit.lamps.lampTest = 0;
    setDisplayMode(unit, displayRow::FromSelector);
}

void rightClickKey(InsSystem& sys, InsUnit& unit, std::int32_t key) {
    if (key == HoldKey) {
        sys.remoteKeyPending = 1;
        return;
    }
    if (key != 3 && key != 7 && key != 9) return;
    std::uint8_t* down = unit.cdu.keyDown;
    down[key] = down[key] != 0 ? 0 : 1;
    std::int32_t count = 0;
    for (int i = 0; i < 10; ++i) count += down[i] != 0 ? 1 : 0;
    if (count < 2) return;
    const bool three = down[3] != 0, seven = down[7] != 0, nine = down[9] != 0;
    clearChords(unit);
    const std::int32_t sel = unit.cdu.controls.dataSelector;
    if (three && nine) {
        if (unit.dme.dmeMode != 0 && sel == SelectorWaypoint) unit.dme.dmeElevationMode = 1;
    } else if (seven && nine) {
        const bool alignOrNav = unit.mode == ModeAlign || unit.mode == ModeNav;
        if (alignOrNav && (sel == SelectorWaypoint || sel == SelectorDistance) &&
            unit.cdu.entry.entryMode == entry::None && unit.cdu.lights.holdOn == 0)
            unit.dme.dmeMode = 1;
    }
}

}  // namespace trinav
