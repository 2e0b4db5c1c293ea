// The trinav module's glue: its one InsSystem and the host it reaches through its own
// ImportTable. Include it only from the module's gauge sources.
#pragma once

#include "frame/host_link.h"
#include "trinav/ins_system.h"

namespace trinav {

InsSystem& moduleSystem();
frame::HostLink& moduleHostLink();

// The module's ModuleDeinit: the worker is told to stop and waited for before the library
// goes. Whoever still runs it then (a "Config" never connected, so never disconnected) would
// otherwise be joined by the system's destructor at unload, which on Windows runs under the
// loader's lock that an ending thread needs: the unload would never finish.
void endModule() noexcept;

}  // namespace trinav
