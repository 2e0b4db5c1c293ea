// `masterwarn`: the master warning switch, in one of two positions by token 43836.
//
// Reads: token 43836. Binds the sound library without playing anything.
#include "cockpit/module_glue.h"
#include "cockpit/switch_gauges.h"

namespace {

using namespace cockpit;

TemplateState base;
TokenVar readings[] = {frame::token(43836)};
constexpr GaugeSteps steps{};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) {
    runGaugeCallback(base, readings, steps, moduleEnvironment(), gauge, service);
}

double position(ElementHeader*) { return masterWarnPicture(readingOf(readings[0])); }

IconElement lever = icon({.resource = 0x1100}, {.element = position}, 4);
ElementHeader* leverList[] = {&lever.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = leverList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "masterwarn", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
