/*
 * Checks the random seed under both clocks: on the virtual clock it is the value last set, on the
 * real clock it differs between readings. The generation tells a new setting from a mere reading.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/random.h"

namespace {

TEST(RandomSeed, TheRunsSeedOnTheVirtualClockAndTheCounterOnTheRealOne) {
    plat::useVirtualClock();
    plat::setRandomSeed(77);
    const plat::RandomSeed set = plat::randomSeed();
    EXPECT_EQ(set.value, 77u);
    EXPECT_NE(set.generation, 0u);
    plat::clock().sleepMs(5000);
    EXPECT_EQ(plat::randomSeed().value, 77u) << "whatever the time";
    EXPECT_EQ(plat::randomSeed().generation, set.generation) << "reading it changes nothing";
    plat::setRandomSeed(77);
    EXPECT_NE(plat::randomSeed().generation, set.generation) << "the same seed set again is a new start";

    plat::useRealClock();
    const plat::RandomSeed first = plat::randomSeed();
    plat::RandomSeed later = plat::randomSeed();
    // Readings taken in quick succession may be equal, so up to 1000 are tried before the check
    // decides.
    for (int i = 0; i < 1000 && later.value == first.value; ++i) later = plat::randomSeed();
    EXPECT_NE(later.value, first.value) << "each reading of the counter gives another seed";
    EXPECT_EQ(later.generation, first.generation);

    plat::setRandomSeed(plat::DefaultRandomSeed);
}

}  // namespace
