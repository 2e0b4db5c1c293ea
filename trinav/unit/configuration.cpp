#include "trinav/unit/configuration.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "trinav/unit/numbers.h"
#include "trinav/unit/steering.h"
#include "trinav/unit/worker.h"

namespace trinav {

void installConfig(InsSystem& sys, ConfigState& config, const char* parameter) {
    // The gauge placed again, or the panel reloaded in the same module life: the units keep
    // what they have, and a store that failed is never read or written again.
    if (config.storeLoaded != 0) return;
    config.storeLoaded = 1;
    // Failed until the load has run to its end, so that a load cut short (by an exception
    // the gauge's callback absorbs) never turns into a save over the file.
    config.store.storeFailed = 1;
    lockedSystemInput(sys, [&](InsSystem& s) {
        setStorePath(config.store, parameter);
        loadStore(s, config.store);
    });
}

void closeOperatingTime(InsSystem& sys) {
    for (InsUnit& u : sys.units) {
        PowerSupply& p = u.power;
        if (p.poweredSince == 0) continue;
        const std::int64_t ran = secondsBetween(u.simSeconds, p.poweredSince);
        p.operatingSeconds = truncated(static_cast<double>(p.operatingSeconds) + static_cast<double>(ran));
        p.poweredSince = 0;
    }
}

void disconnectConfig(InsSystem& sys, frame::HostLink& host, ConfigState& config) {
    // The stop waits for the worker and clears the codes; the save comes after it, so a
    // failed save's code stays on the CDUs.
    runSystemInput(sys, host, [](InsSystem& s) { stopWorker(s); });
    lockedSystemInput(sys, [&](InsSystem& s) {
        closeOperatingTime(s);
        saveStore(s, config.store);
    });
}

std::int32_t navModeSwitch(const InsUnit& unit) { return unit.steering.autopilotCoupled != 0 ? 1 : 0; }

std::int32_t updatingLight(const InsUnit& unit) {
    return unit.dme.dmeStationActive != 0 || unit.lamps.lampTest != 0 ? 1 : 0;
}

std::int32_t batteryParallelPicture(const InsSystem& sys, const ConfigState& config) {
    if (config.batteryParallelGuardOpen == 0) return 0;
    return 1 + (sys.batteryParallel != 0 ? 1 : 0);
}

void clickBatteryParallelGuard(InsSystem& sys, ConfigState& config) {
    if (config.batteryParallelGuardOpen != 0) sys.batteryParallel = 0;
    config.batteryParallelGuardOpen = config.batteryParallelGuardOpen != 0 ? 0 : 1;
}

void clickBatteryParallelSwitch(InsSystem& sys, const ConfigState& config) {
    if (sys.batteryParallel == 1)
        sys.batteryParallel = 0;
    else if (config.batteryParallelGuardOpen != 0)
        sys.batteryParallel = 1;
}

std::optional<std::int32_t> panelWindowParameter(const char* parameter) {
    if (parameter == nullptr) return std::nullopt;
    const char* begin = parameter;
    const char* end = parameter + std::strlen(parameter);
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    if (begin == end) return std::nullopt;
    std::int32_t id = 0;
    const auto [rest, error] = std::from_chars(begin, end, id);
    if (error != std::errc{} || rest != end || id < 0) return std::nullopt;
    return id;
}

void clickPanelIcon(frame::HostLink& host, std::int32_t panelWindowId) {
    if (panelWindowId != 0) host.panelWindowToggle(static_cast<std::uint32_t>(panelWindowId));
}

}  // namespace trinav
