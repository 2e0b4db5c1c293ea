#include "host/outside_services.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "host/host.h"
#include "host/host_flight.h"
#include "host/names.h"

namespace host {
namespace {

using ApsSetter = bool (*)(std::uint32_t);

struct Registry {
    std::mutex mutex;
    std::map<const Host*, std::unique_ptr<OutsideServices>> services;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The traffic as the service's table holds it, slot by slot.
void fillSlots(std::vector<outside::UipcTrafficSlot>& slots, const std::vector<std::optional<world::Intruder>>& intruders) {
    slots.resize(intruders.size());
    for (std::size_t k = 0; k < intruders.size(); ++k) {
        outside::UipcTrafficSlot& s = slots[k];
        s = {};
        if (!intruders[k]) continue;
        const world::Intruder& i = *intruders[k];
        s.id = i.id;
        s.latitude = static_cast<float>(i.latitude);
        s.longitude = static_cast<float>(i.longitude);
        s.altitude = static_cast<float>(i.altitude);
        s.heading = static_cast<std::uint16_t>(std::lround(i.heading / 360.0 * 65536.0) & 0xFFFF);
        s.groundSpeed = static_cast<std::uint16_t>(std::lround(i.groundSpeed));
        s.verticalSpeed = static_cast<std::int16_t>(std::lround(i.verticalSpeed));
    }
}

}  // namespace

OutsideServices::~OutsideServices() {
    if (aps) plat::releaseLibrary(aps);
}

std::string OutsideServices::setPanelLighting(std::uint32_t value) {
    if (!aps) aps = plat::loadLibrary("APS");
    // A failed load leaves the handle null, so the next call tries again.
    if (!aps) return "the lighting module \"APS\" is not there: " + plat::lastLibraryError();
    auto set = reinterpret_cast<ApsSetter>(plat::findSymbol(aps, "ApsSetPanelLighting"));
    if (!set) return "the lighting module \"APS\" has no ApsSetPanelLighting";
    if (!set(value)) return "the lighting module \"APS\" cannot place its lighting word";
    return {};
}

void startOutsideServices(Host& host) {
    auto services = std::make_unique<OutsideServices>();
    services->uipc.setPresent(true);
    // The named variables that outside gauges publish ("wipspeed"), at 0 until a gauge or the
    // user writes them.
    for (const VariableName& v : variableNames())
        if (v.outside && !host.vars.read(std::string(v.name))) host.vars.write(std::string(v.name), 0);
    std::lock_guard lock(registry().mutex);
    registry().services[&host] = std::move(services);
}

void advanceOutsideServices(Host& host) {
    OutsideServices* s = outsideServices(host);
    if (!s) return;
    if (HostFlight* f = findFlight(host))
        fillSlots(s->trafficSlots, f->source->traffic().intruders());
    s->uipc.publishTraffic(s->trafficSlots);
}

void stopOutsideServices(Host& host) {
    // Declared outside the locked block, so the set is destroyed, and its library released, after
    // the mutex is free.
    std::unique_ptr<OutsideServices> gone;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().services.find(&host);
        if (it == registry().services.end()) return;
        gone = std::move(it->second);
        registry().services.erase(it);
    }
}

OutsideServices* outsideServices(const Host& host) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().services.find(&host);
    return it == registry().services.end() ? nullptr : it->second.get();
}

}  // namespace host
