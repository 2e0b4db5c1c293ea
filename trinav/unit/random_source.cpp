// randomNumber: a uniform draw 0..999 from the module's Mersenne Twister, which takes its
// seed at the first draw and again whenever the platform's seed generation changes (a
// script's `seed N`), and then the pause of up to 99 ms that every draw takes.
//
// Reads the platform's seed source; sleeps on the platform clock.
#include "trinav/unit/random_source.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "trinav/unit/ins_system.h"

namespace trinav {

namespace {
constexpr std::int32_t DrawCount = 1000;    // draws are 0..DrawCount - 1
constexpr std::int32_t PauseModulus = 100;  // a draw pauses for its value modulo this, in ms
}  // namespace

std::int32_t randomNumber(InsSystem& sys) {
    RandomSource& r = sys.random;
    const plat::RandomSeed seed = plat::randomSeed();
    if (seed.generation != r.seedGeneration) {
        r.engine.seed(seed.value);
        r.seedGeneration = seed.generation;
    }
    std::uniform_int_distribution<std::int32_t> spread(0, DrawCount - 1);
    const std::int32_t draw = spread(r.engine);
    plat::clock().sleepMs(static_cast<std::uint32_t>(draw % PauseModulus));
    return draw;
}

}  // namespace trinav
