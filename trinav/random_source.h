// The random source of the triple INS: the time a short sleep really takes, read on the
// performance counter. Everything runs on the platform clock, so a run on the virtual
// clock draws the same numbers every time.
#pragma once

#include <cstdint>

namespace trinav {

// A number 0..999. Takes up to 99 ms (it sleeps).
std::int32_t randomNumber();

// The library generator's first value after seeding it with `seed` (the classic
// multiply-and-add generator of the original platform's C library, 0..32767).
std::int32_t libraryRandomAfterSeed(std::uint32_t seed);

// The platform's performance counter expressed in ticks of the PC timer (3 579 545 Hz),
// the counter the unit's random source was written for.
std::int64_t pcTimerTicks();

}  // namespace trinav
