// The trinav module's glue: its one InsSystem and the host it reaches through its own
// ImportTable. Include it only from the module's gauge sources.
#pragma once

#include "frame/host_link.h"
#include "trinav/unit/ins_system.h"

namespace trinav {

InsSystem& moduleSystem();
frame::HostLink& moduleHostLink();

// The module's ModuleDeinit: the worker is told to stop and waited for before the library
// goes. Whoever still runs it then (a "Config" never connected, so never disconnected) is
// otherwise stopped by the module's static destructor at unload, which on Windows runs
// under the loader's lock that an ending thread needs: that stop waits for the worker's
// body only, within WorkerStopBoundMs (trinav_module.cpp).
void endModule() noexcept;

}  // namespace trinav
