// The configuration gauges of the triple INS: "Config" (invisible; the state store), the
// INS NAV MODE panels "NavModeTriple", "NavModeDual", "NavModeSingle", the INS UPDATING
// lights "UpdateFlags", the guarded "BatParallel" switch and the panel icons "MsuPanelIcon"
// and "CduPanelIcon". The logic is in configuration.cpp; the store in store.cpp.
//
// Reads the unit records (coupling, DME station in use, lamp check) and the system's
// `batteryParallel`; writes the coupling, `batteryParallel` and the store under the unit
// locks. Files: the state store. Fires: panel_window_toggle with an icon's window.
#include "trinav/gauges/config_gauges.h"

#include "frame/gauge_frame.h"
#include "trinav/unit/configuration.h"
#include "trinav/gauges/guarded.h"
#include "trinav/unit/steering.h"
#include "trinav/gauges/trinav_module.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

constexpr std::int32_t CursorHand = 5;
// Image flags as the panel declares these pictures.
constexpr std::uint32_t SwitchFlags = 0x83, LightFlags = 0x83, BatParallelFlags = 0x3;

ConfigState config;

InsSystem& sys() { return moduleSystem(); }
frame::HostLink& host() { return moduleHostLink(); }

template <class F>
double readValue(std::int32_t unit, F f) noexcept {
    return guardedValue(0.0, [&] { return readUnit(sys(), unit, 0.0, [&](const InsUnit& u) { return static_cast<double>(f(u)); }); });
}

// ----- "Config" --------------------------------------------------------------------------------

void configCallback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    if (service == PreInstall)
        guarded([gauge] { installConfig(sys(), config, gauge != nullptr ? gauge->parameters : nullptr); });
    else if (service == Disconnect)
        guarded([] { disconnectConfig(sys(), host(), config); });
}

StaticImageElement configRoot = frame::staticImage({.resource = 6215, .flags = ImageTransparent});
ElementHeader* configRootList = &configRoot.header;

// ----- NAV MODE ----------------------------------------------------------------------------------

template <int Unit>
struct NavModeSwitch {
    static double value(ElementHeader*) noexcept { return readValue(Unit, navModeSwitch); }
    static std::int32_t click(PixelPoint*, std::uint32_t) noexcept {
        guarded([] { runInput(sys(), host(), Unit, [](InsUnit& u, const UpdateContext&) { toggleAutopilotCoupling(sys(), u); }); });
        return 0;
    }
    static constexpr PixelPoint position{12 + 48 * (Unit - 1), 33};
    static inline IconElement element = frame::icon({.resource = 6213, .position = position, .flags = SwitchFlags},
                                                    {.callback = {.element = value}, .imageCount = 2});
    static constexpr MouseArea area() {
        return frame::mouseChild({position.x, position.y, 30, 55},
                                 {.cursor = CursorHand, .mask = MouseLeftSingle, .callback = click});
    }
};

ElementHeader* navSwitches3[] = {&NavModeSwitch<1>::element.header, &NavModeSwitch<2>::element.header,
                                 &NavModeSwitch<3>::element.header, nullptr};
ElementHeader* navSwitches2[] = {&NavModeSwitch<1>::element.header, &NavModeSwitch<2>::element.header, nullptr};
ElementHeader* navSwitches1[] = {&NavModeSwitch<1>::element.header, nullptr};

StaticImageElement navTripleRoot = frame::staticImage({.resource = 6212, .flags = 0x3, .next = navSwitches3});
StaticImageElement navDualRoot = frame::staticImage({.resource = 6211, .flags = 0x3, .next = navSwitches2});
StaticImageElement navSingleRoot = frame::staticImage({.resource = 6210, .flags = 0x3, .next = navSwitches1});
ElementHeader* navTripleRootList = &navTripleRoot.header;
ElementHeader* navDualRootList = &navDualRoot.header;
ElementHeader* navSingleRootList = &navSingleRoot.header;

MouseArea navTripleMouse[] = {frame::wholeGaugeParent(), NavModeSwitch<1>::area(), NavModeSwitch<2>::area(),
                              NavModeSwitch<3>::area(), frame::mouseEndParent(), frame::mouseEnd()};
MouseArea navDualMouse[] = {frame::wholeGaugeParent(), NavModeSwitch<1>::area(), NavModeSwitch<2>::area(),
                            frame::mouseEndParent(), frame::mouseEnd()};
MouseArea navSingleMouse[] = {frame::wholeGaugeParent(), NavModeSwitch<1>::area(), frame::mouseEndParent(),
                              frame::mouseEnd()};

// ----- INS UPDATING ------------------------------------------------------------------------------

template <int Unit>
double updatingValue(ElementHeader*) noexcept {
    return readValue(Unit, updatingLight);
}

IconElement updatingLight1 = frame::icon({.resource = 6221, .position = {56, 56}, .flags = LightFlags},
                                         {.callback = {.element = updatingValue<1>}, .imageCount = 2});
IconElement updatingLight2 = frame::icon({.resource = 6223, .position = {139, 56}, .flags = LightFlags},
                                         {.callback = {.element = updatingValue<2>}, .imageCount = 2});
ElementHeader* updatingLights[] = {&updatingLight1.header, &updatingLight2.header, nullptr};
StaticImageElement updatingRoot = frame::staticImage({.resource = 6220, .flags = ImageErase, .next = updatingLights});
ElementHeader* updatingRootList = &updatingRoot.header;

// ----- BAT PARALLEL ------------------------------------------------------------------------------

// The module-wide switch values change under the three unit locks (the worker's power model
// reads `batteryParallel`); a read for the picture needs one of them.
double batteryParallelValue(ElementHeader*) noexcept {
    return guardedValue(0.0, [] {
        return readUnit(sys(), 1, 0.0, [](const InsUnit&) { return static_cast<double>(batteryParallelPicture(sys(), config)); });
    });
}
std::int32_t clickGuard(PixelPoint*, std::uint32_t) noexcept {
    guarded([] { runSystemInput(sys(), host(), [](InsSystem& s) { clickBatteryParallelGuard(s, config); }); });
    return 0;
}
std::int32_t clickSwitch(PixelPoint*, std::uint32_t) noexcept {
    guarded([] { runSystemInput(sys(), host(), [](InsSystem& s) { clickBatteryParallelSwitch(s, config); }); });
    return 0;
}

IconElement batteryParallelSwitch = frame::icon({.resource = 6300, .position = {0, 0}, .flags = BatParallelFlags},
                                                {.callback = {.element = batteryParallelValue}, .imageCount = 3});
ElementHeader* batteryParallelParts[] = {&batteryParallelSwitch.header, nullptr};
StaticImageElement batteryParallelRoot =
    frame::staticImage({.resource = 6300, .flags = ImageTransparent, .next = batteryParallelParts});
ElementHeader* batteryParallelRootList = &batteryParallelRoot.header;

MouseArea batteryParallelMouse[] = {
    frame::wholeGaugeParent(),
    frame::mouseChild({19, 60, 43, 41}, {.cursor = CursorHand, .mask = MouseLeftSingle, .callback = clickGuard}),
    frame::mouseChild({19, 103, 43, 65}, {.cursor = CursorHand, .mask = MouseLeftSingle, .callback = clickSwitch}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

// ----- panel icons ---------------------------------------------------------------------------------

template <std::int32_t ConfigState::*Window, int Resource>
struct PanelIcon {
    static void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
        if (service != PreInstall || gauge == nullptr) return;
        guarded([gauge] {
            if (const std::optional<std::int32_t> id = panelWindowParameter(gauge->parameters)) config.*Window = *id;
        });
    }
    static std::int32_t click(PixelPoint*, std::uint32_t) noexcept {
        guarded([] { clickPanelIcon(host(), config.*Window); });
        return 0;
    }
    static inline StaticImageElement image = frame::staticImage({.resource = Resource});
    static inline ElementHeader* root = &image.header;
    static inline MouseArea mouse[] = {
        frame::wholeGaugeParent(),
        frame::mouseChild({0, 0, 19, 19}, {.cursor = CursorHand, .mask = MouseLeftSingle | MouseRightSingle, .callback = click}),
        frame::mouseEndParent(),
        frame::mouseEnd(),
    };
};

using MsuIcon = PanelIcon<&ConfigState::msuPanelWindowId, 6306>;
using CduIcon = PanelIcon<&ConfigState::cduPanelWindowId, 6305>;

}  // namespace

GaugeHeader configGauge =
    frame::gaugeHeader({.name = "Config", .root = &configRootList, .callback = configCallback});
GaugeHeader navModeTripleGauge =
    frame::gaugeHeader({.name = "NavModeTriple", .root = &navTripleRootList, .mouse = navTripleMouse});
GaugeHeader navModeDualGauge =
    frame::gaugeHeader({.name = "NavModeDual", .root = &navDualRootList, .mouse = navDualMouse});
GaugeHeader navModeSingleGauge =
    frame::gaugeHeader({.name = "NavModeSingle", .root = &navSingleRootList, .mouse = navSingleMouse});
GaugeHeader updateFlagsGauge = frame::gaugeHeader({.name = "UpdateFlags", .root = &updatingRootList});
GaugeHeader batParallelGauge =
    frame::gaugeHeader({.name = "BatParallel", .root = &batteryParallelRootList, .mouse = batteryParallelMouse});
GaugeHeader msuPanelIconGauge =
    frame::gaugeHeader({.name = "MsuPanelIcon", .root = &MsuIcon::root, .mouse = MsuIcon::mouse, .callback = MsuIcon::callback});
GaugeHeader cduPanelIconGauge =
    frame::gaugeHeader({.name = "CduPanelIcon", .root = &CduIcon::root, .mouse = CduIcon::mouse, .callback = CduIcon::callback});

}  // namespace trinav
