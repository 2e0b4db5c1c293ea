/*
 * Maps the host's service codes to a gauge's optional steps. Module state passed in by reference
 * carries the sound binding and the first-draw flag from one call to the next, while the context
 * is rebuilt each time.
 */
#include "frame/gauge_cycle.h"

namespace frame {

void refreshReadings(std::span<TokenVar> readings, HostLink& host) noexcept {
    for (TokenVar& r : readings) host.lookupVar(r);
}

void runGaugeCallback(CycleState& state, std::span<TokenVar> readings, const GaugeSteps& steps,
                      const ModuleServices& services, GaugeHeader* gauge, std::int32_t service) noexcept {
    // Holds a reference to `state.sound`, so steps see the binding made later in this same call.
    const GaugeContext context{services.host, state.sound, gauge};
    switch (service) {
    case PreInstall:
        if (steps.install) steps.install(context);
        break;
    case PreInitialize:
        if (steps.bindsSound) bindSoundAtInitialize(state.sound, services.libraries);
        if (steps.initialize) steps.initialize(context);
        break;
    case PreUpdate:
        if (steps.bindsSound) bindSoundAtUpdate(state.sound, services.libraries);
        refreshReadings(readings, services.host);
        if (steps.update) steps.update(context);
        break;
    case PreDraw:
        if (state.firstDrawDone == 0) {
            // Set before the step runs, so later draws skip it.
            state.firstDrawDone = 1;
            if (steps.firstDraw) steps.firstDraw(context);
        }
        break;
    case PreKill:
        if (steps.bindsSound) shutdownSound(state.sound, services.libraries);
        if (steps.kill) steps.kill(context);
        break;
    default:
        break;
    }
}

}  // namespace frame
