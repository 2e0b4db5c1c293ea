// One wiper module; built six times, COCKPIT_WIPER naming the constants of the module
// (wipercopr, wipermainr, wiperpilotr, wipermainl, wiperpilotl, wipercopl).
//
// Reads: token 1. Named variables: "stop", "wipspeed". Sounds: the wiper sounds of its side.
#include "cockpit/module_glue.h"
#include "cockpit/wiper.h"

#ifndef COCKPIT_WIPER
#error "COCKPIT_WIPER names the wiper's constants"
#endif

namespace {

using namespace cockpit;

constexpr const WiperConstants& constants = COCKPIT_WIPER;

TemplateState base;
TokenVar readings[] = {frame::token(1)};
WiperGauge wiper{&constants};

void initialize() { connectWiperVariables(wiper, *moduleEnvironment().host); }
void update() {
    connectWiperVariables(wiper, *moduleEnvironment().host);
    updateWiper(wiper, readingOf(readings[0]), base.sound);
}
void firstDraw() { initializeWiper(wiper); }
constexpr GaugeSteps steps{.initialize = initialize, .update = update, .firstDraw = firstDraw};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    runGaugeCallback(base, readings, steps, moduleEnvironment(), gauge, service);
}

double ownX(ElementHeader* e) { return readingOf(reinterpret_cast<SpriteElement*>(e)->x.source); }
double ownY(ElementHeader* e) { return readingOf(reinterpret_cast<SpriteElement*>(e)->y.source); }
double rotation(ElementHeader*) { return bladeRotation(wiper); }

SpriteElement blade = sprite({.resource = constants.blade},
                             {.textureCentre = constants.textureCentre, .maskResource = constants.bladeMask,
                              .x = {.element = ownX}, .y = {.element = ownY}, .rotation = {.element = rotation},
                              .rotationScale = -1.0});
ElementHeader* bladeList[] = {&blade.header, nullptr};
StaticImageElement background = staticImage({.resource = constants.background, .next = bladeList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = constants.module, .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
