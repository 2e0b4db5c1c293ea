// The one vocabulary of host tokens and key events: every token a shipped gauge, the host or
// the simulated world reads or writes, and every key event a gauge fires or the host acts on,
// each with its number, the host's name, its unit and sign, written here and nowhere else.
// Modules name the constants (frame::token::Mach, frame::HeadingSelectKey); the host's names
// table, its token store and `panelhost --list-tokens` (docs/tokens.md) read the tables; the
// aircraft's token writer answers the same numbers.
//
// Extend both the constants and the table when a gauge reads a new token. Angles in degrees;
// "positive" says which way a positive value points.
//
// Reads and writes nothing: constant tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace frame {

namespace token {
constexpr std::int32_t TickCount = 1;            // 18 a second, kept by the host
constexpr std::int32_t GroundElevation = 2;      // feet x 76
constexpr std::int32_t PanelLights = 10;         // 1 at night
constexpr std::int32_t DmeDistance1 = 0x1F;      // nautical miles, -1 without reception
constexpr std::int32_t DmeDistance2 = 0x23;
constexpr std::int32_t OnGround = 60;            // 1 on the ground
constexpr std::int32_t IndicatedAirspeed = 61;   // knots
constexpr std::int32_t Mach = 64;                // Mach x 65536 / 3.2
constexpr std::int32_t VerticalSpeed = 65;       // feet per minute / 0.76875
constexpr std::int32_t Latitude = 0x47;          // raw units, north positive
constexpr std::int32_t Longitude = 0x48;         // raw units, east positive
constexpr std::int32_t Altitude = 73;            // above sea level, metres
constexpr std::int32_t Pitch = 0x4E;             // degrees, nose up positive
constexpr std::int32_t Bank = 0x50;              // degrees, right wing down positive
constexpr std::int32_t MagneticVariation = 0x52; // degrees east, 0 up to 360
constexpr std::int32_t Heading = 0x56;           // true heading, degrees
constexpr std::int32_t WarningLamp1 = 103;       // picture number
constexpr std::int32_t HeadingBug = 0x6B;        // autopilot heading select, degrees magnetic
constexpr std::int32_t WarningLamp2 = 123;
constexpr std::int32_t TogaLamp = 124;           // take-off/go-around lamp, 1 lit
constexpr std::int32_t EngineCount = 0x10B;
constexpr std::int32_t LeftBrake = 320;          // 0 (off) to 16384 (full)
constexpr std::int32_t RightBrake = 321;
constexpr std::int32_t ParkingBrake = 0x143;     // 32767 set
constexpr std::int32_t HeightCorrection = 331;   // feet
constexpr std::int32_t Temperature = 0x155;      // outside air, degrees Celsius
constexpr std::int32_t WindSpeed = 0x157;        // knots
constexpr std::int32_t WindDirection = 0x158;    // degrees true, from
constexpr std::int32_t StandbyPower = 363;       // instrument power, standby bus
constexpr std::int32_t GroundSpeed = 0x227;      // feet per second
constexpr std::int32_t VelocityNorth = 0x22A;    // feet per second
constexpr std::int32_t VelocityEast = 0x22B;
constexpr std::int32_t VelocityUp = 0x22C;
constexpr std::int32_t BrakeHeatDivider = 558;
constexpr std::int32_t Engine1Running = 0x236;
constexpr std::int32_t Engine2Running = 0x240;
constexpr std::int32_t Engine3Running = 0x24A;
constexpr std::int32_t Engine4Running = 0x254;
constexpr std::int32_t SimSeconds = 0x25C;       // simulated seconds, kept by the host
constexpr std::int32_t HeightAboveGround = 0x266; // metres
constexpr std::int32_t FuelQuantity1 = 638;      // pounds
constexpr std::int32_t FuelQuantity2 = 657;
constexpr std::int32_t FuelQuantity3 = 676;
constexpr std::int32_t FuelQuantity4 = 695;
constexpr std::int32_t BrakeLampSupply = 752;    // volts
constexpr std::int32_t TrafficDisplayPower = 0x2F3;
constexpr std::int32_t InstrumentPower = 769;    // main bus
constexpr std::int32_t FuelQuantity = 791;       // pounds, all tanks
constexpr std::int32_t FlightDirector = 792;
constexpr std::int32_t VisorWarning = 805;       // picture number, 0 to 3
constexpr std::int32_t VisorPosition = 806;      // 0 (up) to 1.75 (down)
constexpr std::int32_t NosePosition = 807;       // 0 (up) to 70 (fully down)
constexpr std::int32_t MasterWarning = 43836;    // 1 lit

// Engines 1 to 4 running, in engine order.
constexpr std::int32_t EngineRunning[] = {Engine1Running, Engine2Running, Engine3Running, Engine4Running};
// The four feed tanks, in tank order.
constexpr std::int32_t FuelQuantities[] = {FuelQuantity1, FuelQuantity2, FuelQuantity3, FuelQuantity4};
}  // namespace token

// Key events, fired with the value their row names.
constexpr std::uint32_t PauseKey = 65564;
constexpr std::uint32_t AutopilotOnKey = 0x10100;
constexpr std::uint32_t HeadingHoldOnKey = 0x1010F;
constexpr std::uint32_t TakeoffGoAroundKey = 65861;
constexpr std::uint32_t CabinDoorKey = 65876;
constexpr std::uint32_t HeadingSelectKey = 0x101FA;
constexpr std::uint32_t SimulatorSoundKey = 66432;
// Key events that open and close panel windows (the value names the window).
constexpr std::uint32_t PanelWindowToggleKey = 66506;
constexpr std::uint32_t PanelWindowOpenKey = 66507;
constexpr std::uint32_t PanelWindowCloseKey = 66508;

struct TokenName {
    std::int32_t number;
    std::string_view name;
    std::string_view unit;  // with the sign where it has one
    bool integer;           // carries a 32-bit integer in the low half of the value
    bool hostKept = false;  // the host writes it every frame; a script cannot set it
};

struct EventName {
    std::uint32_t number;
    std::string_view name;
    std::string_view value;  // what the value fired with it means
};

// Sorted by number.
inline constexpr std::array Tokens{
    TokenName{token::TickCount, "tick count", "ticks, 18 a second", true, true},
    TokenName{token::GroundElevation, "ground elevation", "feet x 76", false},
    TokenName{token::PanelLights, "panel lights", "1 on (night)", true},
    TokenName{token::DmeDistance1, "DME 1 distance", "nautical miles; -1 without reception", false},
    TokenName{token::DmeDistance2, "DME 2 distance", "nautical miles; -1 without reception", false},
    TokenName{token::OnGround, "on the ground", "1 on the ground", true},
    TokenName{token::IndicatedAirspeed, "indicated airspeed", "knots", false},
    TokenName{token::Mach, "Mach", "Mach x 65536 / 3.2", false},
    TokenName{token::VerticalSpeed, "vertical speed", "feet per minute / 0.76875; climb positive", false},
    TokenName{token::Latitude, "latitude", "degrees / 8.998425275459816e-06; north positive", false},
    TokenName{token::Longitude, "longitude", "degrees / 1.278976924368144e-12; east positive, west negative", false},
    TokenName{token::Altitude, "altitude above sea level", "metres", false},
    TokenName{token::Pitch, "pitch", "degrees; nose up positive", false},
    TokenName{token::Bank, "bank", "degrees; right wing down (a right bank) positive", false},
    TokenName{token::MagneticVariation, "magnetic variation", "degrees east, 0 up to 360 (5 degrees west is 355)", false},
    TokenName{token::Heading, "true heading", "degrees, 0 up to 360 clockwise from true north", false},
    TokenName{token::WarningLamp1, "warning lamp 1", "picture number", true},
    TokenName{token::HeadingBug, "autopilot heading select", "degrees magnetic, 1 to 360", false},
    TokenName{token::WarningLamp2, "warning lamp 2", "picture number", true},
    TokenName{token::TogaLamp, "take-off/go-around lamp", "1 lit", false},
    TokenName{token::EngineCount, "number of engines", "engines", true},
    TokenName{token::LeftBrake, "left brake", "0 (off) to 16384 (full)", true},
    TokenName{token::RightBrake, "right brake", "0 (off) to 16384 (full)", true},
    TokenName{token::ParkingBrake, "parking brake position", "0 off, 32767 set", true},
    TokenName{token::HeightCorrection, "height correction", "feet", false},
    TokenName{token::Temperature, "outside air temperature", "degrees Celsius", false},
    TokenName{token::WindSpeed, "wind speed", "knots", false},
    TokenName{token::WindDirection, "wind direction", "degrees true, the direction it blows from", false},
    TokenName{token::StandbyPower, "instrument power (standby bus)", "1 powered", true},
    TokenName{token::GroundSpeed, "ground speed", "feet per second", false},
    TokenName{token::VelocityNorth, "velocity north", "feet per second; north positive", false},
    TokenName{token::VelocityEast, "velocity east", "feet per second; east positive", false},
    TokenName{token::VelocityUp, "velocity up", "feet per second; up positive", false},
    TokenName{token::BrakeHeatDivider, "brake heat threshold divider", "the heat threshold divides by this / 20 + 1", false},
    TokenName{token::Engine1Running, "engine 1 running", "1 running", true},
    TokenName{token::Engine2Running, "engine 2 running", "1 running", true},
    TokenName{token::Engine3Running, "engine 3 running", "1 running", true},
    TokenName{token::Engine4Running, "engine 4 running", "1 running", true},
    TokenName{token::SimSeconds, "simulated seconds", "seconds", false, true},
    TokenName{token::HeightAboveGround, "height above the ground", "metres", false},
    TokenName{token::FuelQuantity1, "fuel quantity 1", "pounds", false},
    TokenName{token::FuelQuantity2, "fuel quantity 2", "pounds", false},
    TokenName{token::FuelQuantity3, "fuel quantity 3", "pounds", false},
    TokenName{token::FuelQuantity4, "fuel quantity 4", "pounds", false},
    TokenName{token::BrakeLampSupply, "brake lamp supply", "volts", false},
    TokenName{token::TrafficDisplayPower, "traffic display power", "1 powered", true},
    TokenName{token::InstrumentPower, "instrument power (main bus)", "1 powered", true},
    TokenName{token::FuelQuantity, "fuel quantity", "pounds, all tanks", false},
    TokenName{token::FlightDirector, "flight director", "1 on", true},
    TokenName{token::VisorWarning, "visor warning", "picture number, 0 to 3", false},
    TokenName{token::VisorPosition, "visor position", "0 (up) to 1.75 (down)", false},
    TokenName{token::NosePosition, "droop nose position", "0 (up) to 70 (fully down)", false},
    TokenName{token::MasterWarning, "master warning", "1 lit", false},
};

// Sorted by number.
inline constexpr std::array Events{
    EventName{PauseKey, "pause", "0; pauses or runs the simulation"},
    EventName{AutopilotOnKey, "autopilot on", "0"},
    EventName{HeadingHoldOnKey, "autopilot heading hold", "0; heading hold on"},
    EventName{TakeoffGoAroundKey, "take-off/go-around", "0"},
    EventName{CabinDoorKey, "cabin door", "0; opens or closes the door"},
    EventName{HeadingSelectKey, "autopilot heading select", "the heading, degrees magnetic"},
    EventName{SimulatorSoundKey, "simulator sound", "0; sound on or off"},
    EventName{PanelWindowToggleKey, "panel window toggle", "the panel window's ident"},
    EventName{PanelWindowOpenKey, "panel window open", "the panel window's ident"},
    EventName{PanelWindowCloseKey, "panel window close", "the panel window's ident"},
};

// Strictly increasing numbers: sorted for lookup, and no number written twice.
static_assert(std::adjacent_find(Tokens.begin(), Tokens.end(),
                                 [](const TokenName& a, const TokenName& b) { return a.number >= b.number; }) ==
              Tokens.end());
static_assert(std::adjacent_find(Events.begin(), Events.end(),
                                 [](const EventName& a, const EventName& b) { return a.number >= b.number; }) ==
              Events.end());

// The row of a token / key event, or nullptr when the table has none.
constexpr const TokenName* findToken(std::int32_t number) {
    auto it = std::lower_bound(Tokens.begin(), Tokens.end(), number,
                               [](const TokenName& r, std::int32_t n) { return r.number < n; });
    return it != Tokens.end() && it->number == number ? &*it : nullptr;
}
constexpr const EventName* findEvent(std::uint32_t number) {
    auto it = std::lower_bound(Events.begin(), Events.end(), number,
                               [](const EventName& r, std::uint32_t n) { return r.number < n; });
    return it != Events.end() && it->number == number ? &*it : nullptr;
}

}  // namespace frame
