// The standard atmosphere: temperature, pressure and the speed of sound by altitude, and the
// airspeeds a pitot-static system makes of them (indicated from true airspeed and back, below
// and above the speed of sound). Altitudes are geopotential metres; the layers run from the
// ground up to 51 km, and an altitude beyond them is taken at the nearest end. A temperature
// deviation shifts the temperature and leaves the pressure standard, so the altitude stays
// the pressure altitude.
//
// Reads and writes nothing outside its arguments.
#pragma once

namespace aircraft::isa {

constexpr double SeaLevelTemperature = 288.15;  // K
constexpr double SeaLevelPressure = 101325.0;   // Pa
constexpr double GasConstant = 287.05287;       // J/(kg K), dry air
constexpr double HeatRatio = 1.4;
constexpr double CelsiusZero = 273.15;
constexpr double LowestAltitude = -5000.0, HighestAltitude = 51000.0;  // m

// Temperature (K) and pressure (Pa) at a geopotential altitude in metres.
double temperature(double altitudeM);
double pressure(double altitudeM);
// Speed of sound in m/s at a temperature in K (0 at or below absolute zero).
double speedOfSound(double temperatureK);

// Impact pressure over static pressure at a Mach number (Rayleigh's pitot formula above Mach 1).
double impactPressureRatio(double mach);
// The Mach number that gives an impact pressure ratio (the inverse of the above).
double machFromImpactPressureRatio(double ratio);

// Calibrated airspeed (what the airspeed indicator shows, knots) of a true airspeed (knots),
// at a static pressure (Pa) and temperature (K); and back.
double indicatedFromTrue(double trueKt, double pressurePa, double temperatureK);
double trueFromIndicated(double indicatedKt, double pressurePa, double temperatureK);

}  // namespace aircraft::isa
