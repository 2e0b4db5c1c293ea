// `trafficvsi`: the gauge "IVSI/TCAS", a vertical speed indicator with a traffic picture
// that the module draws itself onto its drawing element (ivsi_gauge.h).
//
// Reads: the own aircraft's tokens (own_ship.h); the "UIPCMAIN" service (traffic_link.h);
// the panel window's pixels and the "APS" lighting module (ivsi_gauge.h). Writes: the
// drawing element's pixels. Current header, with routines forwarding to the element lists.
//
// Module state: the range index, the refresh flag and the service link, shared by every
// placement; one `IvsiGauge` per connected placement, whose slot number (from 1) the
// placement's user data holds (the 32-bit word cannot hold an address on every build).
#include <array>
#include <memory>

#include "frame/module_host.h"
#include "trafficvsi/ivsi_gauge.h"

namespace {

using namespace trafficvsi;

TrafficModule module;
std::array<std::unique_ptr<IvsiGauge>, 16> gauges;

IvsiGauge* gaugeOf(GaugeHeader* header) {
    const std::uint32_t slot = header ? header->userData : 0;
    return slot >= 1 && slot <= gauges.size() ? gauges[slot - 1].get() : nullptr;
}

void connect(GaugeHeader* header) noexcept {
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        if (gauges[i]) continue;
        try {
            gauges[i] = std::make_unique<IvsiGauge>(module);
        } catch (...) {
            return;  // no memory: the gauge stays without its picture
        }
        header->userData = static_cast<std::uint32_t>(i + 1);
        // The host has installed the elements before it connects the gauge; set up now.
        gauges[i]->setUp(header);
        return;
    }
}

void disconnect(GaugeHeader* header) noexcept {
    const std::uint32_t slot = header->userData;
    header->userData = 0;
    if (slot >= 1 && slot <= gauges.size()) gauges[slot - 1].reset();
}

void callback(GaugeHeader* header, std::int32_t service, std::uint32_t) noexcept {
    if (!header) return;
    if (service == ConnectToWindow && !gaugeOf(header)) return connect(header);
    IvsiGauge* gauge = gaugeOf(header);
    if (!gauge) return;
    switch (service) {
    case PostInstall: gauge->setUp(header); break;
    case PreDraw: gauge->frame(frame::moduleHost()); break;
    case PreKill: gauge->release(); break;
    case Disconnect: disconnect(header); break;
    default: break;
    }
}

std::int32_t rangeClick(PixelPoint*, std::uint32_t bits) noexcept {
    if (bits & MouseLeftSingle) stepRange(module, false);
    if (bits & MouseRightSingle) stepRange(module, true);
    return 1;
}

std::int32_t refreshClick(PixelPoint*, std::uint32_t) noexcept {
    module.forceRefresh = true;
    return 1;
}

StaticImageElement drawing = frame::staticImage({.resource = CaseBrightResource, .flags = CaseImageFlags});
ElementHeader* overBackground[] = {&drawing.header, nullptr};
StaticImageElement background =
    frame::staticImage({.resource = CaseDarkResource, .flags = CaseImageFlags, .next = overBackground});
ElementHeader* root = &background.header;

constexpr std::uint32_t Clicks = MouseLeftSingle | MouseRightSingle;
MouseArea mouse[] = {
    frame::mouseParent({0, 0, 0, 0}),
    frame::mouseChild({133, 0, 157, 25}, {.cursor = CursorHand, .mask = Clicks, .callback = rangeClick}),
    frame::mouseChild({0, 0, 25, 25}, {.cursor = CursorHand, .mask = Clicks, .callback = refreshClick}),
    frame::mouseEndParent(),
    frame::mouseEnd(),
};

extern GaugeHeader gauge;
using Forward = frame::OlderHeaderRoutines<&root, &gauge>;

GaugeHeader gauge = frame::gaugeHeader({
    .name = "IVSI/TCAS",
    .root = &root,
    .designWidthMm = DesignSize,
    .routines = frame::routinesOf<Forward>(),
    .mouse = mouse,
    .callback = callback,
});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
