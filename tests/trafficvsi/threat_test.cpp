// The advisory logic: the sensitivity index, the evaluation at the edges of its tables, and
// the drawing order.
#include "trafficvsi/threat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace trafficvsi;

// The limits move with the sign of `up`: at 0 or above, index 1 starts over 500 ft, while at -1 it
// starts over 400 ft, and the upper limits drop by the same 100 ft (9900 still gives 2, 9901 gives
// 3). The row {2500, 30000, 0} yields 1 and not 4, because the height condition is met before
// altitude is looked at.
TEST(SensitivityIndex, TriesTheConditionsLeftToRight) {
    struct Case {
        float h, a, up;
        SensitivityIndex expected;
    } cases[] = {
        {500, 500, 0, 0},       {501, 501, 0, 1},       {2500, 30000, 0, 1},   {2501, 10000, 0, 2},
        {3000, 20000, 1, 3},    {3000, 30000, 0, 4},    {3000, 30001, 0, 5},   {400, 400, -1, 0},
        {401, 401, -1, 1},      {2401, 9900, -1, 2},    {2401, 9901, -1, 3},   {2401, 19901, -1, 4},
        {2401, 29901, -1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sensitivityIndex(c.h, c.a, c.up), c.expected) << c.h << " " << c.a << " " << c.up;
}

// Both calls pass the same encounter, so the row is the only thing that can turn the answer from
// false to true.
TEST(SensitivityTables, ZeroZthrNeverGivesAnAdvisory) {
    EXPECT_FALSE(tauTest(ResolutionTable[0], 100, -1000, 0, 0));
    EXPECT_TRUE(tauTest(ResolutionTable[1], 100, -1000, 0, 0));
}

// A target straight ahead (north) at `r` feet, closing at `closing` feet per second.
Encounter ahead(float r, float dz, float closing, float vz = 0) { return {0, r, dz, 0, -closing, vz}; }

// Most rows sit next to a limit. With plain range over closing speed, 30000 / 800 is 37.5 s and
// 19000 / 800 is 23.75 s, just under the 40 s and 25 s in their names; the vertical crossing takes
// 2000 / 60, about 33 s. 36000 ft is just inside 6 nm, about 36457 ft.
TEST(ThreatEvaluation, LevelsByRangeAndSeparation) {
    struct Case {
        const char* what;
        Encounter e;
        ThreatLevel expected;
    } cases[] = {
        {"far and level: other", ahead(60000, 500, 0), ThreatOther},
        {"within 6 nm, close in height: proximate", ahead(36000, 1100, 0), ThreatProximate},
        {"within 6 nm, 1200 ft apart: other", ahead(36000, 1200, 0), ThreatOther},
        {"9899 ft apart: other", ahead(60000, -9899, 0), ThreatOther},
        {"9900 ft apart: none", ahead(60000, 9900, 0), ThreatNone},
        {"inside advisory DMOD and ZTHR", ahead(4000, 800, 0), ThreatAdvisory},
        {"inside resolution DMOD and ZTHR", ahead(3000, 500, 0), ThreatResolution},
        {"tau below 40 s: advisory", ahead(30000, 0, 800), ThreatAdvisory},
        {"tau below 25 s: resolution", ahead(19000, 0, 800), ThreatResolution},
        {"diverging: no tau", ahead(30000, 0, -800), ThreatProximate},
        {"vertical crossing within tau", ahead(30000, 2000, 800, -60), ThreatAdvisory},
    };
    // The previous level is ThreatOther throughout, so no advisory or resolution can be held over
    // and each result comes from the geometry alone.
    for (const Case& c : cases) EXPECT_EQ(evaluateThreat(c.e, 3, 15000, ThreatOther), c.expected) << c.what;
}

TEST(ThreatEvaluation, IndexZeroNeverReachesResolution) {
    // Own height 300 ft, climbing: index 0.
    const SensitivityIndex index = sensitivityIndex(300, 300, 5);
    // The expectations below mean nothing for another index, so a wrong one ends the test here.
    ASSERT_EQ(index, 0);
    // At 500 ft/s the target is 0.2 s away and the previous level is already a resolution, yet an
    // advisory is the most this index gives.
    EXPECT_EQ(evaluateThreat(ahead(100, 100, 500), index, 300, ThreatResolution), ThreatAdvisory);
    EXPECT_EQ(evaluateThreat(ahead(1800, 840, 0), index, 300, ThreatAdvisory), ThreatAdvisory);
    // With 611 this brackets the advisory range: 1800 ft is inside, 1823 ft is outside, and the
    // previous advisory does not carry over.
    EXPECT_EQ(evaluateThreat(ahead(1823, 0, 0), index, 300, ThreatAdvisory), ThreatProximate);
    // Low (300 + dz below 380) and below advisory before: no advisory yet.
    EXPECT_EQ(evaluateThreat(ahead(1000, 50, 0), index, 300, ThreatProximate), ThreatProximate);
    EXPECT_EQ(evaluateThreat(ahead(1000, 50, 0), index, 300, ThreatNone), ThreatProximate);
    // 300 + 100 is 400 ft, above the 380 ft limit, so the same range now raises the advisory.
    EXPECT_EQ(evaluateThreat(ahead(1000, 100, 0), index, 300, ThreatProximate), ThreatAdvisory);
}

TEST(ThreatEvaluation, AResolutionHoldsInsideDmodWhileClosing) {
    // 1000 ft vertical separation is beyond ZTHR (600 ft); the hold keeps the resolution.
    EXPECT_EQ(evaluateThreat(ahead(3000, 1000, 50), 3, 15000, ThreatResolution), ThreatResolution);
    // The hold keeps a resolution but cannot create one: the same encounter coming from an
    // advisory stays an advisory.
    EXPECT_EQ(evaluateThreat(ahead(3000, 1000, 50), 3, 15000, ThreatAdvisory), ThreatAdvisory);
    EXPECT_EQ(evaluateThreat(ahead(3000, 1000, -50), 3, 15000, ThreatResolution), ThreatProximate);
    // 3400 ft is beyond the resolution's DMOD. It drops straight to proximate, although an
    // advisory would still be held at 4500 ft, so that hold does not catch a resolution that has
    // just ended.
    EXPECT_EQ(evaluateThreat(ahead(3400, 1000, 50), 3, 15000, ThreatResolution), ThreatProximate);
}

TEST(ThreatEvaluation, AnAdvisoryHoldsInsideDmodWhileClosing) {
    EXPECT_EQ(evaluateThreat(ahead(4500, 3000, 1), 3, 15000, ThreatAdvisory), ThreatAdvisory);
    // Without the previous advisory nothing is held, and 3000 ft of vertical separation is too
    // much even for proximate.
    EXPECT_EQ(evaluateThreat(ahead(4500, 3000, 1), 3, 15000, ThreatProximate), ThreatOther);
}

// The sixth value of each target is its squared range, set by hand here; dx and dy stay 0 because
// the order does not come from them.
TEST(DrawingOrder, LowerLevelsFirstThenFartherThenHigher) {
    std::vector<TrafficTarget> t(6);
    t[0] = {1, ThreatResolution, 0, 0, 0, 100, 0};
    t[1] = {2, ThreatOther, 0, 0, 0, 100, 0};
    t[2] = {3, ThreatOther, 0, 0, 0, 900, 0};
    t[3] = {4, ThreatAdvisory, 0, 0, -50, 400, 0};
    t[4] = {5, ThreatAdvisory, 0, 0, 300, 400, 0};  // same level and range, higher: first
    t[5] = {6, ThreatOther, 0, 0, 0, 100, 0};       // equal to 2: keeps its place after it
    std::vector<const TrafficTarget*> order;
    for (const auto& x : t) order.push_back(&x);
    sortDrawingOrder(order);
    std::vector<std::uint32_t> ids;
    for (const auto* x : order) ids.push_back(x->id);
    // The others come first, 3 at 900 before 2 and 6, which tie at 100; then the advisories, 5 at
    // +300 ft before 4 at -50 ft; the resolution is drawn last.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 2, 6, 5, 4, 1}));
}

}  // namespace
