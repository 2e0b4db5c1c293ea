// randomNumber: reseed the library generator with the wall-clock seconds modulo 100, read
// the performance counter, sleep (library random value modulo 100) ms, read the counter
// again and return the difference of the low 32 bits, unsigned, modulo 1000.
//
// The counter is read in PC-timer ticks. On the virtual clock a sleep lasts exactly what
// was asked, so a counter in nanoseconds (the platform's own unit) would always differ by
// a whole number of milliseconds and every draw would be 0; at 3 579 545 ticks per
// second an exact sleep of k ms spans k x 3579.545 ticks, as on the original machines,
// and the draws spread over 0..999. On the real clock the sleep's jitter adds to that.
#include "trinav/random_source.h"

#include <cmath>

#include "platform/clock.h"

namespace trinav {

namespace {
constexpr std::int64_t PcTimerHz = 3'579'545;
}

std::int32_t libraryRandomAfterSeed(std::uint32_t seed) {
    const std::uint32_t next = seed * 214013u + 2531011u;
    return static_cast<std::int32_t>((next >> 16) & 0x7FFFu);
}

std::int64_t pcTimerTicks() {
    plat::Clock& c = plat::clock();
    const std::int64_t counter = c.perfCounter();
    std::int64_t frequency = c.perfFrequency();
    if (frequency <= 0) frequency = 1'000'000'000;
    const std::int64_t whole = counter / frequency, part = counter % frequency;
    // part < frequency, so part x PcTimerHz stays far inside 64 bits for any real counter.
    return whole * PcTimerHz + part * PcTimerHz / frequency;
}

std::int32_t randomNumber() {
    plat::Clock& c = plat::clock();
    const double wall = std::floor(c.wallSeconds());
    const double seconds = std::isfinite(wall) ? std::fmod(std::fabs(wall), 100.0) : 0.0;
    const auto seed = static_cast<std::uint32_t>(seconds);
    const auto sleepMs = static_cast<std::uint32_t>(libraryRandomAfterSeed(seed) % 100);
    const auto before = static_cast<std::uint32_t>(static_cast<std::uint64_t>(pcTimerTicks()));
    c.sleepMs(sleepMs);
    const auto after = static_cast<std::uint32_t>(static_cast<std::uint64_t>(pcTimerTicks()));
    return static_cast<std::int32_t>((after - before) % 1000u);
}

}  // namespace trinav
