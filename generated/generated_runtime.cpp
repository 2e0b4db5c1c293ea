#include "generated/generated_runtime.h"

namespace generated {

void runGaugeCallback(cockpit::TemplateState& state, std::span<TokenVar> readings, const GaugeLogic& logic,
                      const cockpit::Environment& env, GaugeHeader* gauge, std::int32_t service) noexcept {
    if (service != PreUpdate && service != PreDraw) return;
    const cockpit::GaugeSteps steps{.bindsSound = false, .update = logic.statements, .firstDraw = logic.initialValues};
    cockpit::runGaugeCallback(state, readings, steps, env, gauge, service);
}

}  // namespace generated
