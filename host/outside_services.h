// The outside components panelhost starts with every panel, as they run beside the
// simulator: the "UIPCMAIN" data service fed by the aircraft source's traffic, and the
// "APS" panel lighting module, and the named variables gauges outside this set publish
// ("wipspeed", see host/names.h). One set per host; the host starts them before it loads the
// panel, gives the service the traffic on every frame and stops them last.
//
// Registers the "UIPCMAIN" window; loads the "APS" library and sets its lighting word; owns
// the outside named variables.
#pragma once

#include <string>
#include <vector>

#include "outside/mm_master/mm_master.h"
#include "outside/uipcmain/uipc_service.h"
#include "platform/library.h"

namespace host {

class Host;

struct OutsideServices {
    outside::UipcService uipc;
    // The shared blocks of outside components ("mm_master") that the panel file or a
    // script wrote: each made at its first write and held for the host's life.
    outside::BlockPublisher blocks;
    std::vector<outside::UipcTrafficSlot> trafficSlots;  // the table as last given to the service
    plat::Library* aps = nullptr;  // held for the host's life once found
    ~OutsideServices();
    // Sets the lighting word of "APS"; empty, or why not.
    std::string setPanelLighting(std::uint32_t value);
};

void startOutsideServices(Host& host);
// The service's traffic table follows the aircraft source's traffic (moved on by the frame).
void advanceOutsideServices(Host& host);
void stopOutsideServices(Host& host);
// The host's services, or null before start and after stop.
OutsideServices* outsideServices(const Host& host);

}  // namespace host
