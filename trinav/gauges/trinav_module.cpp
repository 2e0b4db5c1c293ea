// The trinav module: its exports (every gauge it declares), and the module state its static
// storage owns, the one InsSystem reaching the host through the panel services that the
// host wrote into the module's ImportTable.
#include "trinav/gauges/trinav_module.h"

#include <memory>

#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "trinav/gauges/cdu_gauges.h"
#include "trinav/gauges/config_gauges.h"
#include "trinav/gauges/msu_gauges.h"
#include "trinav/cdu/pc_keyboard.h"
#include "trinav/unit/worker.h"

namespace trinav {

namespace {

// The module's state: the three units with their worker and the host link the worker
// calls. It is on the heap so that its end can wait for the worker: released at unload
// once no worker runs any more, and left in place for a worker that does not end within
// its bound (the host unloaded the module without ModuleDeinit while the worker was held,
// or the process ends), which then finds everything it uses as it was, sees the stop and
// ends.
struct ModuleState {
    frame::ModuleHostLink host;
    InsSystem system;
};
std::unique_ptr<ModuleState> state = std::make_unique<ModuleState>();

// Made after the state at load and ended before it at unload. The PC keyboard device
// lives as long as the module: set up at load (the unit numbers are set by then) and
// released once the worker that polls it has ended.
struct ModuleLifetime {
    ModuleLifetime() { setUpKeyboard(state->system); }
    ~ModuleLifetime() {
        if (!endWorkerWithin(state->system, WorkerStopBoundMs)) {
            (void)state.release();
            return;
        }
        shutDownKeyboard(state->system);
    }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
} lifetime;

}  // namespace

void endModule() noexcept {
    InsSystem& insSystem = state->system;
    insSystem.workerRunning.store(0);
    if (insSystem.worker.joinable()) insSystem.worker.join();
}

InsSystem& moduleSystem() { return state->system; }
frame::HostLink& moduleHostLink() { return state->host; }

}  // namespace trinav

SOLVANE_MODULE_EXPORTS_ENDED_BY(CurrentModuleVersion, &trinav::endModule, &trinav::msuGauge1, &trinav::msuGauge2, &trinav::msuGauge3,
                       &trinav::cduGauge1, &trinav::cduGauge2, &trinav::cduGauge3, &trinav::configGauge,
                       &trinav::navModeTripleGauge, &trinav::navModeDualGauge, &trinav::navModeSingleGauge,
                       &trinav::updateFlagsGauge, &trinav::batParallelGauge, &trinav::msuPanelIconGauge,
                       &trinav::cduPanelIconGauge);
