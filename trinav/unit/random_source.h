// The random source of the triple INS: one generator for the whole module, kept in its
// InsSystem and seeded from the platform's seed source (platform/random.h): on the real
// clock from the performance counter, on the virtual clock from the run's seed, again
// whenever a script sets a new one.
#pragma once

#include <cstdint>
#include <random>

namespace trinav {

struct InsSystem;

struct RandomSource {
    std::mt19937 engine;
    std::uint32_t seedGeneration = 0;  // of the seed the engine started from; 0 before the first draw
};

// A number 0..999, every value alike and every draw independent of the ones before.
// Takes up to 99 ms: it pauses for the number modulo 100 milliseconds on the platform clock.
// Called with the three unit locks held, which guard the generator.
std::int32_t randomNumber(InsSystem& sys);

}  // namespace trinav
