// The trinav module: its exports (every gauge it declares), and the module state in its
// static storage, the one InsSystem reaching the host through the panel services that the
// host wrote into the module's ImportTable.
#include "trinav/trinav_module.h"

#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "trinav/msu_gauges.h"
#include "trinav/cdu_gauges.h"

namespace trinav {

namespace {

// Made in this order at load and destroyed in the reverse order at unload, so the worker
// (joined by the system's destructor) never reads through a host link that is gone.
frame::HostLink& hostLink = frame::moduleHost();
InsSystem insSystem;

}  // namespace

InsSystem& moduleSystem() { return insSystem; }
frame::HostLink& moduleHostLink() { return hostLink; }

}  // namespace trinav

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &trinav::msuGauge1, &trinav::msuGauge2, &trinav::msuGauge3,
                       &trinav::cduGauge1, &trinav::cduGauge2, &trinav::cduGauge3);
