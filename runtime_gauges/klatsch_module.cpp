// "klatsch": the touchdown sounds (touchdown_sounds.h), built on the generated runtime.
// Wave files are played through the platform's sound player, not the gauge sound library.
//
// Reads: tokens 60 and 65 (declared readings). Plays: the three wave files under "sound\".
#include "frame/tokens.h"
#include "platform/sound.h"
#include "runtime_gauges/module_glue.h"
#include "runtime_gauges/touchdown_sounds.h"

namespace {

frame::CycleState cycle;
// Declared token readings, in declaration order.
TokenVar readings[] = {frame::tokenSource(frame::token::OnGround), frame::tokenSource(frame::token::VerticalSpeed)};
klatsch::TouchdownState state;

// Asynchronous playing from a file path; a file that cannot be played stays silent, and
// nothing the player throws leaves the gauge.
void playFile(const char* path) noexcept {
    try {
        plat::playSound(path);
    } catch (...) {
    }
}
constexpr klatsch::SoundPlayer player{&playFile};

void statements(const frame::GaugeContext&) noexcept {
    klatsch::runStatements(state, frame::readingValue(readings[0]), frame::readingValue(readings[1]), player);
}
void initialValues(const frame::GaugeContext&) noexcept { klatsch::assignInitialValues(state); }
constexpr generated::GaugeLogic logic{.statements = statements, .initialValues = initialValues};

StaticImageElement plate = generated::staticImage(0x1100, {0, 0});
ElementHeader* root = &plate.header;

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    generated::runGaugeCallback(cycle, readings, logic, frame::moduleHost(), gauge, service);
}

extern GaugeHeader gauge;
GaugeHeader gauge = generated::OneGauge<&root, &gauge>::header("klatsch", callback);

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
