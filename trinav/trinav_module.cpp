// The trinav module: its exports (every gauge it declares), and the module state in its
// static storage, the one InsSystem reaching the host through the panel services that the
// host wrote into the module's ImportTable.
#include "trinav/trinav_module.h"

#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "trinav/cdu_gauges.h"
#include "trinav/config_gauges.h"
#include "trinav/msu_gauges.h"
#include "trinav/pc_keyboard.h"
#include "trinav/worker.h"

namespace trinav {

namespace {

// Made in this order at load and destroyed in the reverse order at unload, so the worker
// (joined by the system's destructor) never reads through a host link that is gone.
frame::HostLink& hostLink = frame::moduleHost();
InsSystem insSystem;

// The PC keyboard device lives as long as the module: set up at load (the unit numbers are
// set by then), released at unload under the unit locks, so a worker still polling it sees
// it gone rather than half released.
struct KeyboardLifetime {
    KeyboardLifetime() { setUpKeyboard(insSystem); }
    ~KeyboardLifetime() {
        AllUnitsLock lock(insSystem);
        shutDownKeyboard(insSystem);
    }
} keyboardLifetime;

}  // namespace

void endModule() noexcept {
    insSystem.workerRunning.store(0);
    if (insSystem.worker.joinable()) insSystem.worker.join();
}

InsSystem& moduleSystem() { return insSystem; }
frame::HostLink& moduleHostLink() { return hostLink; }

}  // namespace trinav

SOLVANE_MODULE_EXPORTS_ENDED_BY(CurrentModuleVersion, &trinav::endModule, &trinav::msuGauge1, &trinav::msuGauge2, &trinav::msuGauge3,
                       &trinav::cduGauge1, &trinav::cduGauge2, &trinav::cduGauge3, &trinav::configGauge,
                       &trinav::navModeTripleGauge, &trinav::navModeDualGauge, &trinav::navModeSingleGauge,
                       &trinav::updateFlagsGauge, &trinav::batParallelGauge, &trinav::msuPanelIconGauge,
                       &trinav::cduPanelIconGauge);
