#include "runtime_gauges/generated_runtime.h"

#include <string_view>

namespace generated {

namespace {

// The cycle binds no sound library here; its loader is never asked.
class NoLibraries final : public frame::LibraryLoader {
public:
    plat::Library* load(std::string_view) noexcept override { return nullptr; }
    plat::Library* findLoaded(std::string_view) noexcept override { return nullptr; }
    void* findSymbol(plat::Library*, const char*) noexcept override { return nullptr; }
    void release(plat::Library*) noexcept override {}
};
constinit NoLibraries noLibraries;

}  // namespace

void runGaugeCallback(frame::CycleState& state, std::span<TokenVar> readings, const GaugeLogic& logic,
                      frame::HostLink& host, GaugeHeader* gauge, std::int32_t service) noexcept {
    if (service != PreUpdate && service != PreDraw) return;
    const frame::GaugeSteps steps{.bindsSound = false, .update = logic.statements, .firstDraw = logic.initialValues};
    frame::runGaugeCallback(state, readings, steps, {host, noLibraries}, gauge, service);
}

}  // namespace generated
