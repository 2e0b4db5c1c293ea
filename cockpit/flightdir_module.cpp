// `flightdir`: the two-position flight-director switch, and the publisher of "stop"
// (flight_director.h).
//
// Reads: token 792. Named variable: registers "stop" at PreInstall, removes it at PreKill
// (after the sound library shutdown). Fires no event. Binds the sound library without
// playing anything.
#include "cockpit/flight_director.h"
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
TokenVar readings[] = {frame::tokenSource(frame::token::FlightDirector)};
FlightDirectorState state;

void install(const frame::GaugeContext& c) noexcept { publishStop(state, c.host); }
void firstDraw(const frame::GaugeContext&) noexcept { initializeFlightDirector(state); }
void kill(const frame::GaugeContext& c) noexcept { withdrawStop(c.host); }
constexpr frame::GaugeSteps steps{.install = install, .firstDraw = firstDraw, .kill = kill};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

double position(ElementHeader*) noexcept { return state.switchPosition; }

std::int32_t switchOn(PixelPoint*, std::uint32_t) noexcept {
    setFlightDirector(state, true, readings[0]);
    return 0;
}
std::int32_t switchOff(PixelPoint*, std::uint32_t) noexcept {
    setFlightDirector(state, false, readings[0]);
    return 0;
}

IconElement lever = icon({.resource = 0x1500}, {.element = position}, 2);
ElementHeader* leverList[] = {&lever.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x1300, .next = leverList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {
    mouseParent(),
    frame::mouseTooltip("FD1/FD2"),
    clickArea({72, 2, 65, 70}, switchOn),
    clickArea({2, 2, 70, 70}, switchOff),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

GaugeHeader gauge = frame::gaugeHeader({.name = "flightdir", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
