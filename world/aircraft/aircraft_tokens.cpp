// Who reads each token and how is written beside it; the value is what makes their
// conversion give back the aircraft's own figure (where two gauges convert one token with
// factors that differ in the eleventh digit, the triple INS's is taken).
#include "world/aircraft/aircraft_tokens.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/tokens.h"
#include "world/aircraft/atmosphere.h"

namespace aircraft {
namespace {

constexpr double TicksPerSecond = 18.0;

using namespace scale;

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
    {frame::token::TickCount, [](A a, D) { return ticksAt(a.simSeconds); }, true},
    // warning lights: height = 0x49 x 3.28 - this / 76 + token 331
    {frame::token::GroundElevation, [](A a, D) { return a.groundElevationFt * GroundAltitudeUnitsPerFoot; }, false},
    {frame::token::PanelLights, [](A a, D) { return flag(a.systems.panelLights); }, false},
    // triple INS units 1 and 2; -1 is no reception
    {frame::token::DmeDistance1, [](A a, D) { return a.systems.dmeDistanceNm[0]; }, false},
    {frame::token::DmeDistance2, [](A a, D) { return a.systems.dmeDistanceNm[1]; }, false},
    // triple INS (0x3C), brake heat, taxi speed, touchdown sounds
    {frame::token::OnGround, [](A a, D) { return flag(onGround(a)); }, false},
    // brake heat, taxi speed, standby airspeed
    {frame::token::IndicatedAirspeed, [](A, D d) { return d.indicatedKt; }, false},
    // triple INS: x 3.2 / 65536; standby Mach: its marks in these units; single INS: / 20480 x 580 knots
    {frame::token::Mach, [](A, D d) { return d.mach * MachUnitsPerMach; }, false},
    // traffic display: x 0.76875 feet per minute; touchdown sounds judge it raw (-1000, -500)
    {frame::token::VerticalSpeed, [](A a, D) { return a.verticalSpeedFpm / FpmPerVerticalSpeedUnit; }, false},
    // triple INS x 8.998425275459816e-06, traffic display x 8.998425275576774e-06, single INS / 111130.555557
    {frame::token::Latitude, [](A a, D) { return a.position.latitude / LatitudeDegreesPerUnit; }, false},
    // triple INS x 1.278976924368144e-12, traffic x 1.2789769243681803e-12, single INS / 781874935307.4;
    // west negative (the single INS needs -180..180)
    {frame::token::Longitude, [](A a, D) { return a.position.longitude / LongitudeDegreesPerUnit; }, false},
    // triple INS DME slant x 3.28084, traffic display x 3.2808398950131235, warning lights x 3.28
    {frame::token::Altitude, [](A a, D) { return metres(a.altitudeFt); }, false},
    // attitude indicator: the card moves down 2 pixels a degree nose up, turns left with a right bank
    {frame::token::Pitch, [](A a, D) { return a.pitchDeg; }, false},
    {frame::token::Bank, [](A a, D) { return a.bankDeg; }, false},
    // triple INS: above 180 less 360, then west positive; single INS: the magnetic correction
    {frame::token::MagneticVariation, [](A a, D) { return normalizedDegrees(a.magneticVariation); }, false},
    // triple INS, traffic display
    {frame::token::Heading, [](A a, D) { return a.trueHeading; }, false},
    {frame::token::WarningLamp1, [](A a, D) { return a.systems.warningLamp1; }, false},
    // triple INS: sends 0x101FA only when its heading differs from this
    {frame::token::HeadingBug, [](A a, D) { return a.autopilot.selectedHeading; }, false},
    {frame::token::WarningLamp2, [](A a, D) { return a.systems.warningLamp2; }, false},
    {frame::token::TogaLamp, [](A a, D) { return flag(togaLit(a)); }, false},
    {frame::token::EngineCount, [](A a, D) { return static_cast<double>(a.performance.engineCount); }, false},
    // brake heat (above 10000 heats), dual brake, brake pressure gauge (full scale 16384)
    {frame::token::LeftBrake, [](A a, D) { return a.systems.leftBrake * FullBrake; }, false},
    {frame::token::RightBrake, [](A a, D) { return a.systems.rightBrake * FullBrake; }, false},
    {frame::token::ParkingBrake, [](A a, D) { return a.systems.parkingBrake ? ParkingBrakeSet : 0.0; }, false},
    {frame::token::HeightCorrection, [](A a, D) { return a.systems.heightCorrectionFt; }, false},
    {frame::token::Temperature, [](A, D d) { return d.temperatureK - isa::CelsiusZero; }, false},
    {frame::token::WindSpeed, [](A a, D) { return a.wind.speedKt; }, false},
    {frame::token::WindDirection, [](A a, D) { return normalizedDegrees(a.wind.directionDeg); }, false},
    {frame::token::StandbyPower, power, false},
    {frame::token::GroundSpeed,
     [](A, D d) { return d.groundSpeedKt / KnotsPerGroundSpeedUnit; }, false},
    // traffic display, as they are
    {frame::token::VelocityNorth, [](A, D d) { return d.northFps; }, false},
    {frame::token::VelocityEast, [](A, D d) { return d.eastFps; }, false},
    {frame::token::VelocityUp, [](A, D d) { return d.upFps; }, false},
    // brake heat: the threshold divides by this / 20 + 1
    {frame::token::BrakeHeatDivider, [](A a, D) { return a.systems.brakeHeatDivider; }, false},
    {frame::token::Engine1Running, [](A a, D) { return engine(a, 0); }, false},
    {frame::token::Engine2Running, [](A a, D) { return engine(a, 1); }, false},
    {frame::token::Engine3Running, [](A a, D) { return engine(a, 2); }, false},
    {frame::token::Engine4Running, [](A a, D) { return engine(a, 3); }, false},
    {frame::token::SimSeconds, [](A a, D) { return a.simSeconds; }, true},
    // traffic display x 3.2808398950131235
    {frame::token::HeightAboveGround, [](A, D d) { return metres(d.heightFt); }, false},
    // fuel mass: the four added, x 5/11 kilograms
    {frame::token::FuelQuantity1, [](A a, D) { return a.fuel.feedTankLb[0]; }, false},
    {frame::token::FuelQuantity2, [](A a, D) { return a.fuel.feedTankLb[1]; }, false},
    {frame::token::FuelQuantity3, [](A a, D) { return a.fuel.feedTankLb[2]; }, false},
    {frame::token::FuelQuantity4, [](A a, D) { return a.fuel.feedTankLb[3]; }, false},
    {frame::token::BrakeLampSupply, [](A a, D) { return a.systems.electricalPower ? LampSupplyVolts : 0.0; }, false},
    {frame::token::TrafficDisplayPower, power, false},
    {frame::token::InstrumentPower, power, false},
    // fuel mass, first line x 5/11 kilograms
    {frame::token::FuelQuantity, [](A a, D) { return totalFuel(a); }, false},
    {frame::token::FlightDirector, [](A a, D) { return a.systems.flightDirector; }, false},
    {frame::token::VisorWarning, [](A a, D) { return a.systems.visorWarning; }, false},
    {frame::token::VisorPosition, [](A a, D) { return a.systems.visorPosition; }, false},
    {frame::token::NosePosition, [](A a, D) { return a.systems.nosePosition; }, false},
    {frame::token::MasterWarning, [](A a, D) { return a.systems.masterWarning; }, false},
}};

// A row missing from the list would stand as an empty one at the end.
static_assert(std::all_of(table.begin(), table.end(), [](const AircraftToken& t) { return t.value != nullptr; }));
static_assert(std::is_sorted(table.begin(), table.end(),
                             [](const AircraftToken& x, const AircraftToken& y) { return x.number < y.number; }));
static_assert(std::adjacent_find(table.begin(), table.end(), [](const AircraftToken& x, const AircraftToken& y) {
                  return x.number == y.number;
              }) == table.end());
// Row by row the tokens of frame/tokens.h, the two clock tokens being the ones the host keeps.
static_assert([] {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].number != frame::Tokens[i].number || table[i].clock != frame::Tokens[i].hostKept) return false;
    return true;
}());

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
