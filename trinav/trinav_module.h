// The trinav module's glue: its one InsSystem and the host it reaches through its own
// ImportTable. Include it only from the module's gauge sources.
#pragma once

#include "frame/host_link.h"
#include "trinav/ins_system.h"

namespace trinav {

InsSystem& moduleSystem();
frame::HostLink& moduleHostLink();

}  // namespace trinav
