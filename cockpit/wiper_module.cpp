// One wiper module; built six times, COCKPIT_WIPER naming the constants of the module
// (wipercopr, wipermainr, wiperpilotr, wipermainl, wiperpilotl, wipercopl).
//
// Reads: token 1. Named variables: "stop", "wipspeed". Sounds: the wiper sounds of its side.
#include "cockpit/module_glue.h"
#include "cockpit/wiper.h"
#include "frame/tokens.h"

#ifndef COCKPIT_WIPER
#error "COCKPIT_WIPER names the wiper's constants"
#endif

namespace {

using namespace cockpit;

// Binds the chosen constants at compile time; the pictures, gauge name and blade limits of this
// module come from it.
constexpr const WiperConstants& constants = COCKPIT_WIPER;

frame::CycleState cycle;
TokenVar readings[] = {frame::tokenSource(frame::token::TickCount)};
WiperGauge wiper{&constants};

void initialize(const frame::GaugeContext& c) noexcept { connectWiperVariables(wiper, c.host); }
// Reconnects first so that `updateWiper` reads "stop" and "wipspeed" from their current
// publishers. The cycle has already refreshed the tick reading by then.
void update(const frame::GaugeContext& c) noexcept {
    connectWiperVariables(wiper, c.host);
    updateWiper(wiper, frame::readingValue(readings[0]), c.sound);
}
// Parks the blade, at -10 for `wipercopr` and 10 for `wipermainl`, and writes 5 or 10 respectively
// to the shared "wipspeed"; the write is lost while nobody has registered it.
void firstDraw(const frame::GaugeContext&) noexcept { initializeWiper(wiper); }
constexpr frame::GaugeSteps steps{.initialize = initialize, .update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

// Ignores its element because the angle comes from `wiper`, not from the sprite's own token
// source.
double rotation(ElementHeader*) noexcept { return bladeRotation(wiper); }

SpriteElement blade = sprite({.resource = constants.blade},
                             {.textureCentre = constants.textureCentre, .maskResource = constants.bladeMask,
                              .x = {.element = ownX<SpriteElement>}, .y = {.element = ownY<SpriteElement>},
                              .rotation = {.element = rotation}, .rotationScale = -1.0});
ElementHeader* bladeList[] = {&blade.header, nullptr};
StaticImageElement background = staticImage({.resource = constants.background, .next = bladeList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = constants.module, .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
