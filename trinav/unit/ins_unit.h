// The record of one navigation unit of the triple INS. Three of them live in the module's
// static storage (InsSystem, ins_system.h); the worker thread updates them and the gauge
// callbacks read them for display and post operator inputs into them.
//
// The record is built of sub-records by concern, plain structs that compare member by
// member. Each says how the unit reset (OFF entered from a running mode, unitReset in
// mode_selector.cpp) treats it: "cleared" sub-records are assigned whole, so a field added
// to one is reset without anyone remembering it; "kept" sub-records survive the reset (the
// knob, the battery, the stored controls, the DME station table, the failure state); a few
// say which of their fields the reset sets.
//
// Angles are degrees, positions latitude/longitude pairs (north and east positive),
// distances nautical miles, speeds knots. Times in sim seconds are whole seconds of the
// simulator clock (`simSeconds`); times in wall seconds are whole seconds of `time`
// (`wallClock`), kept in 64 bits so that they do not run out in 2038.
#pragma once

#include <cstdint>

#include "frame/longitude.h"
#include "trinav/unit/action_codes.h"

namespace trinav {

// A position, or an offset between two positions (differences of latitude and longitude,
// added component by component).
struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
    bool operator==(const Position&) const = default;
};

inline Position operator+(Position a, Position b) { return {a.latitude + b.latitude, a.longitude + b.longitude}; }
inline Position operator-(Position a, Position b) { return {a.latitude - b.latitude, a.longitude - b.longitude}; }
inline Position operator*(Position a, double f) { return {a.latitude * f, a.longitude * f}; }
// The offset that takes `from` to `to`: the difference of latitudes, and of longitudes the
// short way round (-180..180), so that two positions on either side of 180 lie close.
inline Position offsetBetween(Position from, Position to) {
    return {to.latitude - from.latitude, frame::longitudeDifference(from.longitude, to.longitude)};
}
// A position on the earth: finite, latitude -90..90, longitude -180..180.
inline bool onEarth(Position p) {
    return p.latitude >= -90.0 && p.latitude <= 90.0 && p.longitude >= -180.0 && p.longitude <= 180.0;
}

// Modes in knob order; the knob positions carry the same numbers.
enum Mode : std::int32_t { ModeOff = 0, ModeStandby = 1, ModeAlign = 2, ModeNav = 3, ModeAttitude = 4 };

// DME readings that are no distance: no reception, and a reading that is not a number.
constexpr double DmeNoReception = -1.0;
constexpr double DmeUnreadable = -2.0;

// Simulator values, read before the work of the current mode in every update. Cleared.
struct SimState {
    double windDirection = 0.0;
    double windSpeed = 0.0;
    double temperature = 0.0;        // degrees Celsius
    double magneticVariation = 0.0;  // west positive
    double latitude = 0.0;
    double longitude = 0.0;
    double heading = 0.0;            // true heading
    double groundSpeed = 0.0;        // knots, with the unit's groundSpeedError added
    double mach = 0.0;
    double trueAirspeed = 0.0;
    std::int32_t onGround = 0;
    double headingBug = 0.0;         // autopilot heading-select value
    double dmeDistance = -1.0;       // NM, DmeNoReception (always on unit 3) or DmeUnreadable
    bool operator==(const SimState&) const = default;
};

// ----- mode selector and power ---------------------------------------------------------------

// The MSU knob and the MSU gauge's place on the panel. Kept: the knob keeps its position
// whatever the unit does.
struct ModeSelector {
    std::int32_t msuConnected = 0;   // the MSU gauge is on an open panel window
    std::int32_t modeKnob = ModeOff;
    std::int32_t knobPulled = 0;
    std::int64_t knobPullTime = 0;   // wall second of the pull
    std::int64_t knobDelayUntil = 0;  // wall second at which a pending left turn takes effect
    bool operator==(const ModeSelector&) const = default;
};

// Values of `powerState`.
constexpr std::int32_t PowerOn = 1;
constexpr std::int32_t PowerOffLow = 0;       // off for low battery or the battery-parallel switch
constexpr std::int32_t PowerOffFailure = -1;  // off by a failure shutdown; no restart by itself

// Aircraft power, the battery and the powered time. Kept, except that `powerState` goes
// back to PowerOffLow unless a failure switched the unit off.
struct PowerSupply {
    std::int32_t acPower = 0;    // aircraft power available this update
    std::int32_t powered = 0;    // the unit has power and is not OFF
    std::int32_t computing = 0;  // the navigation computer runs (STBY, ALIGN, NAV)
    std::int32_t powerState = PowerOffLow;
    // A unit without a saved state starts with the charge a new state store gives it.
    double batteryVolts = 28.0;
    std::int32_t batteryClock = 0;  // sim second of the last battery step
    std::int32_t operatingSeconds = 0, poweredSince = 0;
    // Set at load, cleared by the first update without aircraft power, which skips the discharge.
    std::int32_t firstDischargePending = 1;
    bool operator==(const PowerSupply&) const = default;
};

// The MSU and CDU lamps with their timers. Cleared.
struct Lamps {
    std::int32_t navReadyLight = 0;
    std::int64_t navReadyOffTime = 0;  // wall second after which NAV READY goes out
    std::int32_t batteryLowLight = 0;
    std::int32_t onBatteryLight = 0;
    std::int32_t batteryTest = 0, batteryTestTime = 0;
    std::int32_t alertLight = 0, alertFlashing = 0;
    std::int64_t alertFlashTime = 0;
    std::int32_t lampTest = 0;  // all lamps lit
    bool operator==(const Lamps&) const = default;
};

// ----- alignment -------------------------------------------------------------------------------

// The warm-up, the alignment, and the status index with the row of the error-mode table
// that moves it. Cleared: the status index and the navigation quality are 0 after a reset.
struct Alignment {
    std::int32_t standbyReadyTime = 0, standbyDone = 0;  // end of the warm-up (sim second); warm-up done
    std::int32_t positionInserted = 0, alignmentComplete = 0;
    Position alignStartPosition;  // true position when ALIGN was entered
    std::int32_t errorMode = 0;   // row of the error-mode table
    std::int32_t statusIndex = 0;  // alignment status / accuracy index 0..9
    double statusAccumulator = 0.0;
    std::int32_t statusAtLimit = 0, errorModeClock = 0;
    std::int32_t correctionActive = 0;  // the row's correction step is running
    std::int32_t navQuality = 0;        // 4 navigating normally, 5 degraded
    bool operator==(const Alignment&) const = default;
};

// ----- navigation --------------------------------------------------------------------------------

// Where the unit is. Kept, except that the indicated position falls back to the inertial one.
struct Positions {
    Position insertedPosition;   // as keyed in by the crew
    Position alignedPosition;    // held at the end of fine alignment and across power cycles
    Position inertialPosition;   // computed, before corrections
    Position indicatedPosition;  // shown and used for steering
    Position tripleMixPosition;  // the combined position of the three units
    bool operator==(const Positions&) const = default;
};

// The error model and what the navigation chain derives each update, with a manual position
// update in progress. Cleared.
struct Navigation {
    Position alignmentOffset;  // between inertial and true position, fixed at the end of alignment
    Position updateCorrection, correctionTarget;
    double updateExcess = 0.0;  // last correction distance reported as code 06-56
    std::int32_t driftClock = 0, driftBearing = 0;
    double driftDistance = 0.0, driftRate = 0.0;  // metres; metres per sim second
    double track = 0.0, groundSpeed = 0.0, driftAngle = 0.0, headwindComponent = 0.0;
    double residualGroundSpeed = 0.0;  // set after landing
    Position heldInertialPosition, heldIndicatedPosition, updatePosition;
    std::int32_t updatePending = 0, updateRequest = 0, holdRequest = 0;
    bool operator==(const Navigation&) const = default;
};

// What the unit has observed over time. Kept, but for the wind-shift detection
// (windShift, windShiftScore, windSampled), which the reset starts afresh.
struct History {
    std::int32_t navStartTime = 0;          // sim second at which NAV was entered
    double longitudinalAcceleration = 0.0;  // thousandths of g
    std::int32_t windShift = 0, windClock = 0;
    double lastWindDirection = 0.0, windShiftScore = 0.0;
    // 1 while lastWindDirection and windClock hold a sample of the unit's navigating
    // updates; the next sample after none is only kept, there being nothing to compare it with.
    std::int32_t windSampled = 0;
    // On-ground debouncing: stable value, start of a change, take-off marker, landing time.
    std::int32_t groundHistory[4] = {};
    bool operator==(const History&) const = default;
};

// ----- steering ----------------------------------------------------------------------------------

// The waypoint store, the leg being steered and its steering values, the autopilot
// coupling. Cleared: a reset forgets the waypoints 1..9 and uncouples the autopilot.
struct Steering {
    Position waypoints[10];  // 0 = present position at leg start
    std::uint8_t waypointValid[10] = {};
    std::int32_t legFrom = 0, legTo = 0, legActive = 0;
    std::int32_t autopilotCoupled = 0;
    std::int32_t legRestarted = 0;
    double legCourse = 0.0, desiredTrack = 0.0, bearingToWaypoint = 0.0, distanceToWaypoint = 0.0;
    double timeToGo = 0.0, trackAngleError = 0.0, crossTrack = 0.0, offLegAngle = 0.0, alongTrackAngle = 0.0;
    std::int32_t alongState = 0;
    double legDistance = 0.0;
    Position steeringPoint;
    std::int32_t intercepting = 0;
    double commandedCourse = 0.0;
    std::int32_t lastLegReached = 0;
    double headingCorrection = 0.0;
    std::int64_t blinkSecond = 0;      // wall second of the last FROM-TO blink phase change
    std::int64_t legSearchSecond = 0;  // wall second of the last search for a valid leg
    bool operator==(const Steering&) const = default;
};

// The DME stations keyed in by the crew, kept in the state store. Kept.
struct DmeStationTable {
    Position dmeStations[10];  // 1..9 used
    std::int8_t dmeElevation[10] = {};  // thousands of feet
    std::uint8_t dmeStationValid[10] = {};
    bool operator==(const DmeStationTable&) const = default;
};

// The DME pages of the CDU and the stations in use for updating. Cleared.
struct DmeSelection {
    std::int32_t dmeMode = 0, dmeElevationMode = 0;
    std::int32_t dmeStationActive = 0, dmeStationPending = 0, dmeStationSecond = 0, dmeCheckTime = 0;
    bool operator==(const DmeSelection&) const = default;
};

// ----- failures and codes ------------------------------------------------------------------------

// The failure tickets, the scheduled failures and a faulty unit's gross errors. Kept: the
// STBY entry and the switch-on while parked clear what they clear.
struct Failures {
    std::int32_t failureTicket1 = 0, failureTicket2 = 0, failureTicket3 = 0;
    std::int32_t shutdownFailureTime = 0, shutdownTime = 0, headingFailureTime = 0, headingBias = 0;
    std::int32_t positionFailureTime = 0, faultPending = 0, faultyUnitTime = 0;
    std::int64_t movingCheckTime = 0;  // wall second
    double groundSpeedError = 0.0;
    Position positionError;
    bool operator==(const Failures&) const = default;
};

// One action/malfunction code held in a group.
struct CodeEntry {
    char text[3] = {};        // the code as two digits
    std::uint8_t code = 0;
    CodeState state = CodeState::None;
    bool operator==(const CodeEntry&) const = default;
};

// One of the ten code groups (1..9 used).
struct CodeGroup {
    std::int32_t groupNumber = 0;  // 0 for a group never used
    char groupText[3] = {};
    CodeEntry entries[4] = {};
    std::int32_t count = 0;         // entries in use, 0..4
    std::int32_t displayIndex = -1;  // entry shown on the CDU, -1 for none
    bool operator==(const CodeGroup&) const = default;
};

// The action/malfunction codes. Cleared.
struct CodeStore {
    CodeGroup codeGroups[10];
    std::int32_t displayedCodeGroup = 0;
    std::int32_t malfunctionPresent = 0;   // a code outside group 3 is held (the CDU warning)
    std::int32_t malfunctionSeverity = 0;  // 0 none, 1 code held, 2 a state-3 code held
    bool operator==(const CodeStore&) const = default;
};

// ----- CDU ---------------------------------------------------------------------------------------

// The CDU knobs and switches, kept in the state store. Kept.
struct CduControls {
    std::int32_t brightness = 0, dataSelector = 0, manualLegMode = 0, waypointSelector = 0;
    bool operator==(const CduControls&) const = default;
};

// The HOLD, REMOTE and INSERT switch-lights and the light in the waypoint change key, with
// the states they show. Cleared.
struct CduSwitchLights {
    std::uint8_t holdOn = 0, remoteOn = 0, insertLight = 0, legChangeActive = 0;
    bool operator==(const CduSwitchLights&) const = default;
};

// One numeric CDU display (the left one is 5 characters wide, the right one 6).
struct CduDisplay {
    char text[8] = {};
    std::int32_t sign = 0;  // 0 none, 1 N or E, 2 S or W
    std::int32_t dot[4] = {};
    std::uint32_t changeCount = 0;
    bool operator==(const CduDisplay&) const = default;
};

// The FROM-TO display and the leg it names.
struct FromToDisplay {
    std::int32_t kind = 0;
    char text[3] = {};
    std::int32_t blinkActive = 0;
    std::uint32_t blinkTick = 0;
    std::uint32_t legAlertTick = 0;
    std::int32_t blinkPhaseOff = 0;
    std::int32_t legAwaited = 0;
    std::int32_t waypointBlink = 0;
    std::int32_t dmeBlink = 0;
    std::uint32_t changeCount = 0;
    std::int32_t fromWaypoint = 0;  // 0 = present position
    std::int32_t toWaypoint = 0;
    std::int32_t nextDigitIsTo = 0;
    bool operator==(const FromToDisplay&) const = default;
};

// One keyed number: latitude (also DME elevation) or longitude (also action code). The
// text keeps the length of its initial text; digits enter from the right.
struct EntryField {
    char text[8] = {};
    std::int32_t hemisphere = 0;   // 0 none, 1 N/E, 2 S/W
    std::int32_t digitCount = 0;   // -1 while the hemisphere key is awaited
    std::int32_t maxDigits = 0;
    double value = 0.0;            // degrees, negative S and W
    bool operator==(const EntryField&) const = default;
};

// The CDU keyboard entry in progress (`entryMode` is the input mode, 0 none).
struct CduEntry {
    std::int32_t entryMode = 0;
    EntryField latEntry, lonEntry;
    bool operator==(const CduEntry&) const = default;
};

// The data-selector row the displays follow and what each side last formatted, so that an
// unchanged value is not formatted again. Index 0 is the left display, 1 the right one.
struct CduRowState {
    std::int32_t displayMode = 0;         // row of the display-mode table
    std::uint32_t modeRefreshCount[2] = {};  // refreshes of each side since the row was entered
    double lastValue[2] = {-9999999999.9, -9999999999.9};
    std::int32_t lastSource[2] = {-8888, -8888};  // which source the value came from
    std::int32_t windFlashOn = 0;         // the wind-shift flash is in its lit half
    bool operator==(const CduRowState&) const = default;
};

// Distance and course between two chosen waypoints, for display.
struct LegPairResult {
    double distance = 0.0;
    double course = 0.0;
    bool operator==(const LegPairResult&) const = default;
};

// The control/display unit. Its controls, held keys and the last leg-pair result are kept;
// its switch-lights and entry are cleared; its displays are reset as at OFF entry
// (resetCduDisplays, mode_selector.cpp), which keeps their change counts counting.
struct Cdu {
    CduControls controls;
    CduSwitchLights lights;
    CduDisplay leftDisplay, rightDisplay;
    FromToDisplay fromTo, fromToEdit;  // fromTo holds fromWaypoint and toWaypoint
    std::uint8_t keyDown[10] = {};     // keys held for two-key combinations
    CduEntry entry;
    LegPairResult legPairResult;
    CduRowState row;
    bool operator==(const Cdu&) const = default;
};

// ----- the unit ------------------------------------------------------------------------------------

struct InsUnit {
    std::int32_t unitNumber = 0;  // 1, 2 or 3
    std::int32_t mode = ModeOff;  // current mode
    std::int64_t wallClock = 0;   // `time` at the start of each update
    std::int32_t simSeconds = 0;  // simulator clock in whole seconds (token 0x25C)
    std::int32_t storeHeaderB = 0;  // copy of the state store's second header word; 10 after a reset
    SimState sim;

    ModeSelector selector;
    PowerSupply power;
    Lamps lamps;
    Alignment alignment;
    Positions positions;
    Navigation nav;
    History history;
    Steering steering;
    DmeStationTable dmeTable;
    DmeSelection dme;
    Failures failures;
    CodeStore codes;
    Cdu cdu;
    bool operator==(const InsUnit&) const = default;
};

}  // namespace trinav
