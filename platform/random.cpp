// The seed source: one process-wide word holding the run's seed (low half) and its
// generation (high half), so that a reader always gets a seed with the generation it
// belongs to, from any thread, without a lock.
#include "platform/random.h"

#include <atomic>

#include "platform/clock.h"

namespace plat {

namespace {

constexpr std::uint64_t pack(std::uint32_t seed, std::uint32_t generation) {
    return static_cast<std::uint64_t>(generation) << 32 | seed;
}

std::atomic<std::uint64_t> g_seed{pack(DefaultRandomSeed, 1)};

// Both halves of the counter count: two runs a whole number of 2^32 counts apart differ.
std::uint32_t counterSeed() {
    const auto counter = static_cast<std::uint64_t>(clock().perfCounter());
    return static_cast<std::uint32_t>(counter ^ (counter >> 32));
}

}  // namespace

RandomSeed randomSeed() {
    const std::uint64_t word = g_seed.load(std::memory_order_acquire);
    const auto generation = static_cast<std::uint32_t>(word >> 32);
    if (virtualClock() == nullptr) return {counterSeed(), generation};
    return {static_cast<std::uint32_t>(word), generation};
}

void setRandomSeed(std::uint32_t seed) {
    std::uint64_t word = g_seed.load(std::memory_order_relaxed);
    std::uint64_t next;
    do {
        std::uint32_t generation = static_cast<std::uint32_t>(word >> 32) + 1;
        if (generation == 0) generation = 1;
        next = pack(seed, generation);
    } while (!g_seed.compare_exchange_weak(word, next, std::memory_order_acq_rel, std::memory_order_relaxed));
}

}  // namespace plat
