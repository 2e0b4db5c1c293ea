// Where the modules' random generators take their seeds from. A module keeps its own
// generator and asks for a seed when it first draws, and again whenever the seed generation
// has changed since.
//
// On the real clock a seed is a fresh reading of the performance counter, so no two runs
// draw alike. On the virtual clock it is the run's seed: DefaultRandomSeed until a script
// sets another (`seed N`), so that a scripted run draws the same numbers every time and a
// test can choose the draws it needs. Setting a seed starts a new generation: every
// generator reseeds at its next draw, and from the same seed the same draws follow again.
//
// Reads the platform clock (which clock is installed; the real clock's counter).
#pragma once

#include <cstdint>

namespace plat {

// The seed of a run on the virtual clock until one is set.
constexpr std::uint32_t DefaultRandomSeed = 20270101u;

struct RandomSeed {
    std::uint32_t value = 0;
    std::uint32_t generation = 0;  // never 0, so a generator that never seeded differs from every one
};

// The seed a generator is to start from now, and its generation.
RandomSeed randomSeed();
// The run's seed from now on (a new generation). It holds on the virtual clock; the real
// clock goes on seeding from its counter.
void setRandomSeed(std::uint32_t seed);

}  // namespace plat
