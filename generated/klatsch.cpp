// "klatsch": the touchdown sounds (touchdown_sounds.h), built on the generated runtime.
// Wave files are played through the platform's sound player, not the gauge sound library.
//
// Reads: tokens 60 and 65 (declared readings). Plays: the three wave files under "sound\".
#include "generated/module_glue.h"
#include "generated/touchdown_sounds.h"
#include "platform/sound.h"

namespace {

cockpit::TemplateState base;
// Declared token readings, in declaration order.
TokenVar readings[] = {frame::token(60), frame::token(65)};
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

void statements() noexcept {
    klatsch::runStatements(state, cockpit::readingOf(readings[0]), cockpit::readingOf(readings[1]), player);
}
void initialValues() noexcept { klatsch::assignInitialValues(state); }
constexpr generated::GaugeLogic logic{.statements = statements, .initialValues = initialValues};

StaticImageElement plate = generated::staticImage(0x1100, {0, 0});
ElementHeader* root = &plate.header;

MouseArea mouse[] = {cockpit::mouseParent(), frame::mouseEndParent(), frame::mouseEnd()};

void callback(GaugeHeader* gauge, std::int32_t service, std::uint32_t) noexcept {
    generated::runGaugeCallback(base, readings, logic, cockpit::moduleEnvironment(), gauge, service);
}

extern GaugeHeader gauge;
using Forward = generated::Forwarding<&root, &gauge>;

GaugeHeader gauge = generated::gaugeHeader({
    .name = "klatsch",
    .root = &root,
    .routines = frame::routinesOf<Forward>(),
    .mouse = mouse,
    .callback = callback,
});

}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &gauge);
