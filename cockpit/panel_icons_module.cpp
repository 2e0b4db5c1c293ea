// One panel selection module (panel_icons.h); built five times, COCKPIT_ICONS naming the
// constants of the module (iconmain, iconpilot, iconcopilot, selectpanel, paneltoggle).
//
// Fires: the panel-window key events of each click area, and three other key events.
#include <array>
#include <utility>

#include "cockpit/module_glue.h"
#include "cockpit/panel_icons.h"

#ifndef COCKPIT_ICONS
#error "COCKPIT_ICONS names the gauge's constants"
#endif

namespace {

using namespace cockpit;

// Everything below is derived from this reference at compile time, so a new module needs only its
// own constants.
constexpr const IconGaugeConstants& constants = COCKPIT_ICONS;
constexpr std::size_t AreaCount = constants.areas.size();

frame::CycleState cycle;

constexpr frame::GaugeSteps steps{.bindsSound = constants.bindsSound};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    // No token is read, hence the empty list of readings.
    frame::runGaugeCallback(cycle, {}, steps, frame::moduleServices(), gauge, service);
}

// A mouse callback is not told which area was hit, so each area gets its own instantiation with
// the index fixed in its type.
template <std::size_t I>
std::int32_t onClick(PixelPoint*, std::uint32_t) noexcept {
    fireSequence(constants.areas[I].action, frame::moduleHost());
    return 0;
}

// The fixed entries are the parent, its end and the list end, plus the tooltip if there is one:
// iconmain has 12 areas and needs 16 entries, paneltoggle has 3 and needs 6.
constexpr std::size_t MouseEntries = AreaCount + (constants.tooltip ? 4 : 3);

template <std::size_t... I>
constexpr std::array<MouseArea, MouseEntries> mouseList(std::index_sequence<I...>) {
    std::array<MouseArea, MouseEntries> list{};
    std::size_t n = 0;
    list[n++] = mouseParent();
    // This condition must agree with the one in MouseEntries, or the array size no longer fits.
    // The comma fold after it runs left to right, keeping the areas in declared order.
    if (constants.tooltip) list[n++] = frame::mouseTooltip(constants.tooltip);
    ((list[n++] = clickArea({constants.areas[I].x, constants.areas[I].y, constants.areas[I].width,
                             constants.areas[I].height},
                            &onClick<I>, constants.areas[I].cursor)),
     ...);
    list[n++] = frame::mouseEndParent();
    list[n++] = frame::mouseEnd();
    return list;
}

std::array<MouseArea, MouseEntries> mouse = mouseList(std::make_index_sequence<AreaCount>{});

StaticImageElement picture = staticImage({.resource = constants.image, .flags = constants.imageFlags});
ElementHeader* root = &picture.header;

GaugeHeader gauge =
    frame::gaugeHeader({.name = constants.module, .root = &root, .mouse = mouse.data(), .callback = callback});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
