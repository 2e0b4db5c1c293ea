// `masterwarn`: the master warning switch, in one of two positions by token 43836
// (master_warning.h).
//
// Reads: token 43836. Binds the sound library without playing anything.
#include "cockpit/master_warning.h"
#include "cockpit/module_glue.h"
#include "frame/tokens.h"

namespace {

using namespace cockpit;

frame::CycleState cycle;
TokenVar readings[] = {frame::tokenSource(frame::token::MasterWarning)};
constexpr frame::GaugeSteps steps{};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), gauge, service);
}

double position(ElementHeader*) noexcept { return masterWarnPicture(frame::readingValue(readings[0])); }

IconElement lever = icon({.resource = 0x1100}, {.element = position}, 4);
ElementHeader* leverList[] = {&lever.header, nullptr};
StaticImageElement background = staticImage({.resource = 0x100, .next = leverList});
ElementHeader* root = &background.header;

MouseArea mouse[] = {mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

GaugeHeader gauge = frame::gaugeHeader({.name = "masterwarn", .root = &root, .mouse = mouse, .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
