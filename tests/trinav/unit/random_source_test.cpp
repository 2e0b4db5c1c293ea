#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "ins_scenario.h"
#include "platform/random.h"
#include "trinav/unit/failures.h"
#include "trinav/unit/inertial_nav.h"
#include "trinav/unit/random_source.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

std::vector<int> draws(InsSystem& sys, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(randomNumber(sys));
    return v;
}

double chiSquare(const std::array<int, 10>& bins, int count) {
    const double expected = count / 10.0;
    double sum = 0.0;
    for (int b : bins) sum += (b - expected) * (b - expected) / expected;
    return sum;
}

TEST(RandomNumber, SpreadsEvenlyOverZeroTo999AndPausesForItsValueModuloAHundredMs) {
    Scenario s;
    constexpr int Count = 5000;
    const std::int64_t start = plat::virtualClock()->elapsedNs();
    std::int64_t pausesMs = 0;
    std::array<int, 10> hundreds{}, lastDigits{};
    int repeats = 0, odd = 0, previous = -1, low = 1000, high = -1;
    for (int i = 0; i < Count; ++i) {
        const int r = randomNumber(*s.sys);
        ASSERT_TRUE(r >= 0 && r <= 999) << r;
        ++hundreds[static_cast<std::size_t>(r / 100)];
        ++lastDigits[static_cast<std::size_t>(r % 10)];
        odd += r % 2;
        if (r == previous) ++repeats;
        previous = r;
        low = std::min(low, r);
        high = std::max(high, r);
        pausesMs += r % 100;
    }
    // Nine degrees of freedom: a fair source exceeds 30 about once in two thousand runs.
    EXPECT_LT(chiSquare(hundreds, Count), 30.0);
    EXPECT_LT(chiSquare(lastDigits, Count), 30.0) << "the failures take draws modulo 10, 80, 150, 180";
    EXPECT_NEAR(odd, Count / 2, Count / 20) << "signs are taken from odd draws";
    EXPECT_LE(repeats, 15) << "about one draw in a thousand equals the one before";
    EXPECT_LE(low, 5);
    EXPECT_GE(high, 994);
    EXPECT_EQ(plat::virtualClock()->elapsedNs() - start, pausesMs * 1'000'000);
}

TEST(RandomNumber, TheRunsSeedGivesTheSameDrawsAgainAndAnotherSeedOthers) {
    Scenario s;
    InsSystem other;
    const std::vector<int> first = draws(*s.sys, 50);
    EXPECT_EQ(draws(other, 50), first) << "two generators on the default seed";

    plat::setRandomSeed(4828);
    const std::vector<int> seeded = draws(*s.sys, 50);
    EXPECT_NE(seeded, first);
    EXPECT_EQ(draws(other, 50), seeded) << "every generator starts again from a seed set since its last draw";
    plat::setRandomSeed(4828);
    EXPECT_EQ(draws(*s.sys, 50), seeded) << "the same seed set again gives the same draws again";
    plat::setRandomSeed(4829);
    EXPECT_NE(draws(*s.sys, 50), seeded);
    plat::setRandomSeed(plat::DefaultRandomSeed);
    EXPECT_EQ(draws(*s.sys, 50), first);
}

// Each lottery takes two draws: the first against the unit's ticket (0 here, so a hit is a
// draw below the lottery's window of 10, 15 or 15), the second for the moment within 16 hours
// at which the failure is due. Both must be independent.
TEST(FailureLotteries, HitAsOftenAsTheirWindowsSayAndFallDueAnyTimeWithinSixteenHours) {
    Scenario s;
    InsUnit& u = s.unit(1);
    u.selector.msuConnected = 1;
    u.simSeconds = 1000;
    constexpr int SwitchOns = 4000;
    std::array<int, 3> hits{};
    std::vector<int> delays;
    for (int i = 0; i < SwitchOns; ++i) {
        u.failures = Failures{};
        drawFailureLotteries(*s.sys, u);
        const Failures& f = u.failures;
        const std::array<int, 3> due = {f.shutdownFailureTime, f.headingFailureTime, f.positionFailureTime};
        for (std::size_t k = 0; k < 3; ++k) {
            if (due[k] == 0) continue;
            ++hits[k];
            delays.push_back(due[k] - u.simSeconds);
        }
    }
    EXPECT_NEAR(hits[0], SwitchOns * 0.010, 20) << "shutdown";
    EXPECT_NEAR(hits[1], SwitchOns * 0.015, 25) << "heading";
    EXPECT_NEAR(hits[2], SwitchOns * 0.015, 25) << "position";
    ASSERT_FALSE(delays.empty());
    const auto [soonest, latest] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_GE(*soonest, 0);
    EXPECT_LE(*latest, 57'600);
    EXPECT_GT(*latest, 40'000);
    const auto early = std::count_if(delays.begin(), delays.end(), [](int d) { return d < 864; });
    EXPECT_LT(early * 10, static_cast<std::ptrdiff_t>(delays.size())) << "the second draw is not the first again";
}

// The drift set-up of switch-ons in 200 successive wall seconds: the rate choices are never
// all zero, choice C is half of choice A only when the two draws happen to be equal, and
// hardly two set-ups are alike.
TEST(DriftSetUp, RateChoicesDifferFromSecondToSecondAndAreNeverAllZero) {
    Scenario s;
    std::set<double> choicesA;
    int halves = 0;
    for (int i = 0; i < 200; ++i) {
        plat::clock().sleepMs(1000);
        setUpDrift(*s.sys, s.host);
        const double a = s.sys->driftRates[0].rate, b = s.sys->driftRates[1].rate, c = s.sys->driftRates[2].rate;
        EXPECT_GT(a, 0.0);
        EXPECT_TRUE(c <= b && b <= a) << a << " " << b << " " << c;
        if (c == a * 0.5) ++halves;
        choicesA.insert(a);
    }
    EXPECT_LE(halves, 3);
    EXPECT_GE(choicesA.size(), 150u);
}

}  // namespace
