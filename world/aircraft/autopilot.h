// What the crew, the scripts and the gauges ask of the aircraft: the autopilot's targets and
// modes, take-off and go-around, the approach to a landing, and the host key events that
// carry them.
//
// Key events answered:
//   0x101FA  heading select: the value is the magnetic heading in whole degrees, taken as a
//            signed 32-bit number and folded into 1..360 (the gauges send 0..360, and the
//            single INS sends headings beyond 360 or below 0 unfolded)
//   0x1010F  heading hold on (any value): the single INS fires it after each heading
//   65861    take-off/go-around (the "747Toga" button)
// Writes only the aircraft record it is given.
#pragma once

#include <cstdint>

#include "world/aircraft/aircraft.h"

namespace aircraft {

// Limits of the targets.
constexpr double LowestSelectableFt = -1000.0, HighestSelectableFt = 65000.0;
constexpr double MaxVerticalSpeedFpm = 8000.0;
constexpr double MaxIndicatedKt = 600.0, MaxTrueKt = 1400.0, MaxMach = 2.2;

// Each returns false and changes nothing when its number is not finite.
// The selected heading (magnetic), folded into 1..360 (0 is 360).
bool selectHeading(Aircraft& aircraft, double magneticHeading);
void setHeadingHold(Aircraft& aircraft, bool on);
// Held within the limits above. Setting the altitude or the rate ends a take-off or
// go-around climb and an approach: the aircraft then flies to the selected altitude.
bool setAltitudeTarget(Aircraft& aircraft, double feet);
bool setVerticalSpeedTarget(Aircraft& aircraft, double feetPerMinute);  // its size; the sign is the altitude's business
bool setSpeedTarget(Aircraft& aircraft, SpeedTarget target);            // false too for a negative value

// Take-off/go-around. On the ground with an engine running (standing, or rolling out after a
// touchdown): releases the brakes and starts the take-off roll. In the air: a go-around.
// Either way the aircraft then climbs out at the take-off rate, at no less than the climb-out
// speed, with the TOGA lamp lit, up to the go-around height above the ground; from there
// it climbs on at the selected rate to the selected altitude (raised to the go-around
// height when it is lower). False when nothing happened (no engine running, or already
// rolling).
bool takeOffGoAround(Aircraft& aircraft);
// An approach: from the air, descend at the approach rate to the ground, flaring from the
// flare height, touch down and brake to a stop (the speed target is the crew's). False on
// the ground.
bool land(Aircraft& aircraft);

// An approach to the runway whose threshold is at `threshold`, pointing `courseDeg` true,
// at `elevationFt` (which becomes the ground's elevation): the approach speed becomes the
// speed target, and the aircraft flies the selected heading and altitude until it captures
// the centreline and then the glide path (RunwayApproach), flares, touches down on the
// centreline's heading and brakes to a stop. Setting the altitude or the rate, or a
// go-around, ends it. False on the ground or for a number that is not finite.
bool approachRunway(Aircraft& aircraft, GeoPoint threshold, double courseDeg, double elevationFt);

// The glide path's altitude `distanceNm` before the threshold of the approach.
double glidePathAltitudeFt(const Aircraft& aircraft, double distanceNm);

// The key events above, acted on; false for any other event (the host's own business).
bool answerKeyEvent(Aircraft& aircraft, std::uint32_t event, std::uint32_t value);

// The speed target as a true airspeed (knots) where the aircraft is now.
double targetTrueAirspeed(const Aircraft& aircraft);

}  // namespace aircraft
