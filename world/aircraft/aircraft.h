// The simulated aircraft that panelhost flies: where it is, how it moves, what its autopilot
// is asked to do, and the switches and radios its gauges read. Plain data here; `update`
// advances it by a time step it is given (deterministically: the same steps give the same
// flight), autopilot.h sets its targets and answers its key events, air_data.h derives what
// the instruments measure, and aircraft_tokens.h turns all of it into host tokens.
//
// Units: degrees (latitude north and longitude east positive, longitude -180 up to 180;
// headings true unless named magnetic; magnetic variation east positive), feet, knots, feet
// per minute, seconds. Signs: pitch nose up positive, bank right wing down positive.
//
// Reads and writes nothing outside the record it is given.
#pragma once

#include <array>

#include "world/aircraft/earth.h"

namespace aircraft {

// What the speed target holds: indicated airspeed (knots), true airspeed (knots) or Mach.
enum class SpeedKind { Indicated, True, Mach };

struct SpeedTarget {
    SpeedKind kind = SpeedKind::True;
    double value = 0.0;
};

// An approach to a runway as its landing system guides it: the runway's centreline (the
// localiser) and a glide path down to its threshold. Armed, the aircraft flies the selected
// heading and altitude until it comes within capture of the centreline, then follows it;
// once on the centreline it follows the glide path from where the path comes down to it.
struct RunwayApproach {
    bool armed = false;
    GeoPoint threshold;
    double courseDeg = 0.0;    // true: the runway's heading
    double elevationFt = 0.0;  // of the threshold
    bool onCentreline = false, onGlidePath = false;
};

// What the autopilot flies to.
struct Autopilot {
    double selectedHeading = 360.0;   // magnetic, 1 to 360: the heading-select value
    bool headingHold = false;         // turn to the selected heading (otherwise wings level)
    double altitudeFt = 0.0;          // selected altitude
    double verticalSpeedFpm = 2000.0; // the rate it climbs or descends at to reach it (0 to 8000)
    SpeedTarget speed;
    RunwayApproach approach;
};

enum class Phase {
    OnGround,     // standing or taxiing
    TakeoffRoll,  // accelerating to lift-off, rotating from the rotation speed
    Airborne,
    Rollout,      // braking to a stop after touchdown (or a rejected take-off)
};

enum class VerticalMode {
    Altitude,         // to the selected altitude at the selected rate
    TakeoffGoAround,  // climbing out at the take-off rate to the selected altitude
    Approach,         // descending at the approach rate to the ground, flaring before touchdown
    GlidePath,        // down a runway's glide path, flaring before touchdown
};

struct Wind {
    double directionDeg = 0.0;  // true, where it blows from
    double speedKt = 0.0;
};

// Fuel in pounds: each engine draws from its own feed tank, which the main tanks keep full
// while they hold fuel.
struct Fuel {
    std::array<double, 4> feedTankLb{8000.0, 8000.0, 8000.0, 8000.0};
    double mainTanksLb = 120000.0;
};

// Switches, lamps and radios that the gauges read and the flight does not move by itself,
// in the host's units where they have no other (the gauges take them as they are).
struct Systems {
    bool electricalPower = true;  // the instrument buses and the brake lamp supply
    bool panelLights = false;
    bool parkingBrake = false;
    double leftBrake = 0.0, rightBrake = 0.0;         // 0 to 1 of full pressure
    std::array<double, 2> dmeDistanceNm{-1.0, -1.0};  // receivers 1 and 2: slant range, -1 without reception
    double warningLamp1 = 0.0, warningLamp2 = 0.0;    // pictures of the annunciator's token lamps
    double masterWarning = 0.0;                       // 1 lights it
    double flightDirector = 0.0;
    double visorWarning = 0.0;  // picture 0 to 3
    double visorPosition = 0.0; // 0 to 1.75
    double nosePosition = 0.0;  // 0 to 70
    double brakeHeatDivider = 0.0;
    double heightCorrectionFt = 0.0;  // added to the warning lights' height
};

// Figures of the aircraft type, the Solvane's by default.
struct Performance {
    int engineCount = 4;
    double bankLimitDeg = 25.0;
    double standardRateDegPerSec = 3.0;
    double rollRateDegPerSec = 5.0;
    double rotateKt = 195.0;        // indicated: the nose comes up
    double liftOffKt = 205.0;       // indicated: the wheels leave the ground
    double climbOutKt = 250.0;      // the least indicated speed a take-off or go-around climbs at
    double rotationPitchDeg = 12.0;
    double takeoffAccelKtPerSec = 5.0;
    double rolloutDecelKtPerSec = 5.0;  // brakes and reverse thrust
    double climbOutRateFpm = 3000.0;
    double goAroundHeightFt = 1500.0;  // a take-off or go-around climbs to at least this above the ground
    double approachRateFpm = 800.0;    // descent on approach, down to the flare
    double flareHeightFt = 80.0;
    double flareRateFpm = 100.0;       // the sink rate the flare eases to at touchdown
    double approachKt = 165.0;         // indicated: the speed flown down a runway's glide path
    double glidePathDeg = 3.0;
    double thresholdCrossingFt = 50.0; // the glide path's height over the threshold
    double centrelineCaptureNm = 1.0;  // how near the centreline the approach turns onto it
    double runwayFlareHeightFt = 35.0; // a runway's flare, from this height to the touchdown
    double minimumFlyingKt = 130.0;    // indicated: the speed target is never below it in the air
    double maxIndicatedKt = 530.0, maxMach = 2.04;  // nor above either of these
    double maxTaxiKt = 40.0;
    double autobrake = 0.7;            // brake pressure in the rollout, 0 to 1
    // Pounds per hour and engine.
    double idleFuelFlow = 1000.0, cruiseFuelFlow = 9000.0, takeoffFuelFlow = 20000.0;
};

struct Aircraft {
    double simSeconds = 0.0;

    GeoPoint position;
    double altitudeFt = 0.0;          // above sea level (the pressure altitude: the air is standard)
    double groundElevationFt = 0.0;   // the flat ground
    double trueHeading = 0.0;         // 0 up to 360
    double magneticVariation = 0.0;   // east positive

    Phase phase = Phase::OnGround;
    VerticalMode verticalMode = VerticalMode::Altitude;
    double trueAirspeedKt = 0.0;      // in the air
    double groundRollKt = 0.0;        // on the ground: speed over the ground along the heading
    double verticalSpeedFpm = 0.0;
    double pitchDeg = 0.0;
    double bankDeg = 0.0;
    double touchdownRateFpm = 0.0;    // the vertical speed at the last touchdown
    double touchdownIndicatedKt = 0.0;  // and the indicated airspeed
    GeoPoint touchdownPosition;         // and where

    Wind wind;
    double temperatureDeviation = 0.0;  // K above the standard temperature

    Autopilot autopilot;
    std::array<bool, 4> engineRunning{true, true, true, true};
    Fuel fuel;
    Systems systems;
    Performance performance;
};

// Where and how an aircraft is put: at or below the ground elevation it stands (or taxies)
// on the ground, above it it flies straight and level.
struct Placement {
    GeoPoint position;
    double altitudeFt = 0.0;
    double trueHeading = 0.0;
    double speedKt = 0.0;  // true airspeed in the air, ground speed on the ground
};

// Puts the aircraft there, level and wings level, holding that altitude, heading and speed
// (the selected heading becomes its magnetic heading, the altitude and speed targets these).
// Returns false and changes nothing for a number that is not finite or a latitude beyond
// 90 degrees. The autopilot's heading hold, the wind and the systems are kept.
bool place(Aircraft& aircraft, const Placement& placement);

// Advances the aircraft by `seconds` (steps of at most a quarter second; at most an hour a
// call). A step that is not a positive number does nothing.
void update(Aircraft& aircraft, double seconds);
// Advances the aircraft to the simulated time `simSeconds`, when it lies ahead.
void advanceTo(Aircraft& aircraft, double simSeconds);

constexpr bool onGround(const Aircraft& a) { return a.phase != Phase::Airborne; }
bool anyEngineRunning(const Aircraft& a);

}  // namespace aircraft
