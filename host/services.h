// The host's table of panel operations (PanelServices), which every module calls the host
// through. Its entries are C functions; each is noexcept and lets nothing thrown inside the
// host out to the module.
#pragma once

#include "frame/panel_services.h"

namespace host {

class Host;

// Fills `table` with the host's entries, which act on `host` from now on (one host at a
// time answers modules).
void connectServices(PanelServices& table, Host& host);
// Entries called after this do nothing (and return 0), unless another host has connected.
void disconnectServices(const Host& host);

}  // namespace host
