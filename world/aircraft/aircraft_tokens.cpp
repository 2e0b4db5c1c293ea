// Who reads each token and how is written beside it; the value is what makes their
// conversion give back the aircraft's own figure (where two gauges convert one token with
// factors that differ in the eleventh digit, the triple INS's is taken).
#include "world/aircraft/aircraft_tokens.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/panel_constants.h"
#include "world/aircraft/atmosphere.h"

namespace aircraft {
namespace {

// The gauges' factors, as they apply them to the raw token.
constexpr double LatitudeDegreesPerUnit = 8.998425275459816e-06;    // triple INS (0x47)
constexpr double LongitudeDegreesPerUnit = 1.278976924368144e-12;   // triple INS (0x48)
constexpr double KnotsPerGroundSpeedUnit = 0.5925311810390022;      // triple INS (0x227)
constexpr double MachUnitsPerMach = 65536.0 / 3.2;                  // triple INS, standby Mach (0x40)
constexpr double FpmPerVerticalSpeedUnit = 0.7687499999999999;      // traffic display (0x41)
constexpr double GroundAltitudeUnitsPerFoot = 76.0;                 // warning lights (token 2)
constexpr double ParkingBrakeSet = 32767.0;                         // the INS takes above 32000 as set
constexpr double FullBrake = 16384.0;                               // brake pressure gauge's full scale
constexpr double LampSupplyVolts = 28.0;
constexpr double TicksPerSecond = 18.0;

double flag(bool b) { return b ? 1.0 : 0.0; }
double metres(double feet) { return feet * MetresPerFoot; }
double engine(const Aircraft& a, std::size_t i) {
    return flag(static_cast<int>(i) < a.performance.engineCount && a.engineRunning[i]);
}
bool togaLit(const Aircraft& a) {
    return a.phase == Phase::TakeoffRoll || a.verticalMode == VerticalMode::TakeoffGoAround;
}
double totalFuel(const Aircraft& a) {
    double sum = a.fuel.mainTanksLb;
    for (double f : a.fuel.feedTankLb) sum += f;
    return sum;
}

using A = const Aircraft&;
using D = const AirData&;

double power(A a, D) { return flag(a.systems.electricalPower); }

constexpr std::array<AircraftToken, AircraftTokenCount> table{{
    {frame::TickCountToken, "tick count, 18 a second", [](A a, D) { return ticksAt(a.simSeconds); }, true},
    // warning lights: height = 0x49 x 3.28 - this / 76 + token 331
    {2, "ground elevation, feet x 76", [](A a, D) { return a.groundElevationFt * GroundAltitudeUnitsPerFoot; }, false},
    {frame::PanelLightsToken, "panel lights, 1 on", [](A a, D) { return flag(a.systems.panelLights); }, false},
    // triple INS units 1 and 2; -1 is no reception
    {0x1F, "DME 1 slant range, NM", [](A a, D) { return a.systems.dmeDistanceNm[0]; }, false},
    {0x23, "DME 2 slant range, NM", [](A a, D) { return a.systems.dmeDistanceNm[1]; }, false},
    // triple INS (0x3C), brake heat, taxi speed, touchdown sounds
    {60, "on the ground, 1", [](A a, D) { return flag(onGround(a)); }, false},
    // brake heat, taxi speed, standby airspeed
    {61, "indicated airspeed, knots", [](A, D d) { return d.indicatedKt; }, false},
    // triple INS: x 3.2 / 65536; standby Mach: its marks in these units; single INS: / 20480 x 580 knots
    {64, "Mach x 65536 / 3.2", [](A, D d) { return d.mach * MachUnitsPerMach; }, false},
    // traffic display: x 0.76875 feet per minute; touchdown sounds judge it raw (-1000, -500)
    {65, "vertical speed, feet per minute / 0.76875", [](A a, D) { return a.verticalSpeedFpm / FpmPerVerticalSpeedUnit; }, false},
    // triple INS x 8.998425275459816e-06, traffic display x 8.998425275576774e-06, single INS / 111130.555557
    {0x47, "latitude, degrees / 8.998425275459816e-06", [](A a, D) { return a.position.latitude / LatitudeDegreesPerUnit; }, false},
    // triple INS x 1.278976924368144e-12, traffic x 1.2789769243681803e-12, single INS / 781874935307.4;
    // west negative (the single INS needs -180..180)
    {0x48, "longitude, degrees / 1.278976924368144e-12", [](A a, D) { return a.position.longitude / LongitudeDegreesPerUnit; }, false},
    // triple INS DME slant x 3.28084, traffic display x 3.2808398950131235, warning lights x 3.28
    {73, "altitude above sea level, metres", [](A a, D) { return metres(a.altitudeFt); }, false},
    // attitude indicator: the card moves down 2 pixels a degree nose up, turns left with a right bank
    {0x4E, "pitch, degrees nose up", [](A a, D) { return a.pitchDeg; }, false},
    {0x50, "bank, degrees right wing down", [](A a, D) { return a.bankDeg; }, false},
    // triple INS: above 180 less 360, then west positive; single INS: the magnetic correction
    {0x52, "magnetic variation, degrees east 0..360", [](A a, D) { return normalizedDegrees(a.magneticVariation); }, false},
    // triple INS, traffic display
    {0x56, "true heading, degrees", [](A a, D) { return a.trueHeading; }, false},
    {103, "warning lamp 1 picture", [](A a, D) { return a.systems.warningLamp1; }, false},
    // triple INS: sends 0x101FA only when its heading differs from this
    {0x6B, "autopilot heading select, degrees magnetic 1..360", [](A a, D) { return a.autopilot.selectedHeading; }, false},
    {123, "warning lamp 2 picture", [](A a, D) { return a.systems.warningLamp2; }, false},
    {124, "take-off/go-around lamp, 1 lit", [](A a, D) { return flag(togaLit(a)); }, false},
    {0x10B, "number of engines", [](A a, D) { return static_cast<double>(a.performance.engineCount); }, false},
    // brake heat (above 10000 heats), dual brake, brake pressure gauge (full scale 16384)
    {320, "left brake, 0..16384", [](A a, D) { return a.systems.leftBrake * FullBrake; }, false},
    {321, "right brake, 0..16384", [](A a, D) { return a.systems.rightBrake * FullBrake; }, false},
    {0x143, "parking brake, 32767 set", [](A a, D) { return a.systems.parkingBrake ? ParkingBrakeSet : 0.0; }, false},
    {331, "height correction, feet", [](A a, D) { return a.systems.heightCorrectionFt; }, false},
    {0x155, "outside air temperature, Celsius", [](A, D d) { return d.temperatureK - isa::CelsiusZero; }, false},
    {0x157, "wind speed, knots", [](A a, D) { return a.wind.speedKt; }, false},
    {0x158, "wind direction, degrees true, from", [](A a, D) { return normalizedDegrees(a.wind.directionDeg); }, false},
    {363, "instrument power, standby bus", power, false},
    {0x227, "ground speed, feet per second (x 0.5925311810390022 knots)",
     [](A, D d) { return d.groundSpeedKt / KnotsPerGroundSpeedUnit; }, false},
    // traffic display, as they are
    {0x22A, "velocity north, feet per second", [](A, D d) { return d.northFps; }, false},
    {0x22B, "velocity east, feet per second", [](A, D d) { return d.eastFps; }, false},
    {0x22C, "velocity up, feet per second", [](A, D d) { return d.upFps; }, false},
    // brake heat: the threshold divides by this / 20 + 1
    {558, "brake heat threshold divider", [](A a, D) { return a.systems.brakeHeatDivider; }, false},
    {0x236, "engine 1 running", [](A a, D) { return engine(a, 0); }, false},
    {0x240, "engine 2 running", [](A a, D) { return engine(a, 1); }, false},
    {0x24A, "engine 3 running", [](A a, D) { return engine(a, 2); }, false},
    {0x254, "engine 4 running", [](A a, D) { return engine(a, 3); }, false},
    {frame::SimSecondsToken, "simulated seconds", [](A a, D) { return a.simSeconds; }, true},
    // traffic display x 3.2808398950131235
    {0x266, "height above the ground, metres", [](A, D d) { return metres(d.heightFt); }, false},
    // fuel mass: the four added, x 5/11 kilograms
    {638, "fuel, feed tank 1, pounds", [](A a, D) { return a.fuel.feedTankLb[0]; }, false},
    {657, "fuel, feed tank 2, pounds", [](A a, D) { return a.fuel.feedTankLb[1]; }, false},
    {676, "fuel, feed tank 3, pounds", [](A a, D) { return a.fuel.feedTankLb[2]; }, false},
    {695, "fuel, feed tank 4, pounds", [](A a, D) { return a.fuel.feedTankLb[3]; }, false},
    {752, "brake lamp supply, volts", [](A a, D) { return a.systems.electricalPower ? LampSupplyVolts : 0.0; }, false},
    {0x2F3, "traffic display power", power, false},
    {769, "instrument power, main bus", power, false},
    // fuel mass, first line x 5/11 kilograms
    {791, "fuel, all tanks, pounds", [](A a, D) { return totalFuel(a); }, false},
    {792, "flight director", [](A a, D) { return a.systems.flightDirector; }, false},
    {805, "visor warning picture", [](A a, D) { return a.systems.visorWarning; }, false},
    {806, "visor position", [](A a, D) { return a.systems.visorPosition; }, false},
    {807, "droop nose position", [](A a, D) { return a.systems.nosePosition; }, false},
    {43836, "master warning, 1 lit", [](A a, D) { return a.systems.masterWarning; }, false},
}};

// A row missing from the list would stand as an empty one at the end.
static_assert(std::all_of(table.begin(), table.end(), [](const AircraftToken& t) { return t.value != nullptr; }));
static_assert(std::is_sorted(table.begin(), table.end(),
                             [](const AircraftToken& x, const AircraftToken& y) { return x.number < y.number; }));
static_assert(std::adjacent_find(table.begin(), table.end(), [](const AircraftToken& x, const AircraftToken& y) {
                  return x.number == y.number;
              }) == table.end());

}  // namespace

double ticksAt(double simSeconds) { return std::floor(simSeconds * TicksPerSecond + 1e-9); }

std::span<const AircraftToken> aircraftTokens() { return table; }

std::optional<double> tokenValue(const Aircraft& a, std::int32_t number) {
    auto it = std::lower_bound(table.begin(), table.end(), number,
                               [](const AircraftToken& t, std::int32_t n) { return t.number < n; });
    if (it == table.end() || it->number != number) return std::nullopt;
    return it->value(a, airData(a));
}

std::size_t writeTokens(const Aircraft& a, std::span<TokenEntry> out, bool withClock) {
    const AirData d = airData(a);
    std::size_t n = 0;
    for (const AircraftToken& t : table) {
        if (n == out.size()) break;
        if (t.clock && !withClock) continue;
        out[n++] = {t.number, t.value(a, d)};
    }
    return n;
}

}  // namespace aircraft
