/*
 * Keeps one set of outside services per host in a process-wide map keyed by the host's address. A
 * mutex guards the map but not the sets in it, so a pointer from the lookup is good only until
 * that host is stopped or started again. Advancing or stopping a host that has no set does
 * nothing.
 */
#include "host/outside_services.h"

#include <map>
#include <memory>
#include <mutex>

#include "host/host.h"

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
    std::lock_guard lock(registry().mutex);
    registry().services[&host] = std::move(services);
}

void advanceOutsideServices(Host& host) {
    OutsideServices* s = outsideServices(host);
    if (!s) return;
    s->traffic.advance(1.0 / host.frameRate());
    s->uipc.publishTraffic(s->traffic.slots());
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
