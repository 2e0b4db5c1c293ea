// DME updating and the triple mix: the check of a reading against the station table, the
// acceptance of a station, the DME rows of units 1, 2 and 3, and the mixed position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ins_scenario.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

constexpr double MetresPerFoot = 1.0 / 3.28084;

// A point `nm` due north of p.
Position north(Position p, double nm) { return {p.latitude + nm / NmPerRadian * RadToDeg, p.longitude}; }

TEST(DmeCheck, ReadingsAgainstTheStationTable) {
    const Position here{50.0, 8.0};
    struct Case {
        const char* what;
        std::int32_t unitNumber;
        double stationNm;     // north of the unit
        double reading;       // NM
        double altitudeFeet;
        std::int32_t elevation;  // thousands of feet
        std::int32_t expected;
    } cases[] = {
        {"agrees", 1, 50.0, 52.0, 0, 0, DmeAgrees},
        {"agrees on unit 2", 2, 50.0, 47.0, 0, 0, DmeAgrees},
        {"disagrees", 1, 50.0, 56.0, 0, 0, DmeDisagrees},
        {"unit 3 has no receiver", 3, 50.0, 50.0, 0, 0, DmeDisagrees},
        {"silent at 150 NM: in range", 1, 150.0, DmeNoReception, 0, 0, DmeNoReading},
        {"silent at 250 NM: out of range", 1, 250.0, DmeNoReception, 0, 0, DmeDisagrees},
        {"35000 ft, 3 NM over the ground, 6.6 NM slant", 1, 3.0, 6.6, 35000, 0, DmeAgrees},
        {"35000 ft, 3 NM, 12 NM is too far", 1, 3.0, 12.0, 35000, 0, DmeDisagrees},
        {"a high station shortens the slant", 1, 3.0, 6.6, 35000, 30, DmeAgrees},
        {"a high station: 3 NM reads about 3", 1, 3.0, 3.1, 35000, 35, DmeAgrees},
        {"unreadable", 1, 50.0, DmeUnreadable, 0, 0, DmeDisagrees},
        {"negative", 1, 50.0, -50.0, 0, 0, DmeDisagrees},
        {"absurd", 1, 50.0, 1e12, 0, 0, DmeDisagrees},
        {"infinite", 1, 50.0, std::numeric_limits<double>::infinity(), 0, 0, DmeDisagrees},
    };
    for (const auto& c : cases) {
        trinavtest::InsHost host;
        host.set(token::Altitude, c.altitudeFeet * MetresPerFoot);
        InsUnit u;
        u.unitNumber = c.unitNumber;
        u.alignment.navQuality = NavQualityNormal;
        u.positions.indicatedPosition = here;
        ASSERT_TRUE(storeDmeStation(u, 4, north(here, c.stationNm), c.elevation));
        u.dme.dmeStationActive = 4;
        u.sim.dmeDistance = c.reading;
        EXPECT_EQ(dmeCheck(u, DmeActive, host), c.expected) << c.what;
    }
}

TEST(DmeCheck, NoCheckWithoutAValidStationOrNormalNavigation) {
    trinavtest::InsHost host;
    InsUnit u;
    u.unitNumber = 1;
    u.alignment.navQuality = NavQualityNormal;
    u.sim.dmeDistance = 0.0;
    EXPECT_EQ(dmeCheck(u, DmeActive, host), DmeDisagrees) << "no station named";
    u.dme.dmeStationActive = 2;
    EXPECT_EQ(dmeCheck(u, DmeActive, host), DmeDisagrees) << "station not valid";
    storeDmeStation(u, 2, {0, 0}, 0);
    EXPECT_EQ(dmeCheck(u, DmeActive, host), DmeAgrees);
    u.alignment.navQuality = NavQualityDegraded;
    EXPECT_EQ(dmeCheck(u, DmeActive, host), DmeDisagrees);
    EXPECT_FALSE(storeDmeStation(u, 0, {0, 0}, 0));
    EXPECT_FALSE(storeDmeStation(u, 1, {0, 0}, 128));
    EXPECT_FALSE(storeDmeStation(u, 1, {91, 0}, 0));
}

// Units 1 and 2 in NAV with two MSU gauges, each with station 1 (unit 1) and 2 (unit 2)
// 60 NM north of it, their receivers silent.
struct TwoUnits : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.bringToNav({1, 2});
        s.host.flying(300.0);
        s.host.set(token::Heading, 0.0);
        for (int n : {1, 2})
            s.input(n, [&](InsUnit& u) {
                storeDmeStation(u, n, north(u.positions.indicatedPosition, 60.0), 0);
                u.cdu.fromToEdit.toWaypoint = n;
            });
    }
    double distanceTo(int n) { return gcDistance(s.unit(n).positions.indicatedPosition, s.unit(n).dmeTable.dmeStations[n]); }
    void receive(int n) { s.host.set(n == 1 ? token::DmeDistance1 : token::DmeDistance2, distanceTo(n)); }
    // The crew inserts the station; 4 sim seconds later a second check makes it active.
    void accept(int n) {
        receive(n);
        s.second({1, 2});
        s.input(n, [&](InsUnit& u, const UpdateContext& c) { acceptDmeStation(u, c.host); });
        EXPECT_EQ(s.unit(n).dme.dmeStationPending, n);
        for (int i = 0; i < 5; ++i) {
            receive(1 + (n == 1 ? 0 : 1));
            s.second({1, 2});
        }
        EXPECT_EQ(s.unit(n).dme.dmeStationActive, n);
        EXPECT_EQ(s.unit(n).dme.dmeStationPending, 0);
    }
    std::int32_t row(int n) { return s.unit(n).alignment.errorMode; }
};

TEST_F(TwoUnits, ThePartnerFollowsOneReceiverAndBothUpdateFromTwo) {
    ASSERT_EQ(row(1), row::FakeMi4);
    ASSERT_EQ(row(2), row::FakeMi4);
    accept(1);
    EXPECT_EQ(row(1), row::SingleDme1);
    EXPECT_EQ(row(2), row::SingleDme1) << "unit 2 follows unit 1's receiver";
    receive(1);
    accept(2);
    EXPECT_EQ(row(1), row::DualDme);
    EXPECT_EQ(row(2), row::DualDme);
}

TEST_F(TwoUnits, ASilentStationIsParkedInRangeAndDroppedBeyond) {
    accept(1);
    // Silent at 150 NM: parked, unit 1 and its follower back to unaided.
    s.input(1, [&](InsUnit& u) { storeDmeStation(u, 1, north(u.positions.indicatedPosition, 150.0), 0); });
    s.host.set(token::DmeDistance1, -1);
    s.second({1, 2});
    EXPECT_EQ(s.unit(1).dme.dmeStationActive, 0);
    EXPECT_EQ(s.unit(1).dme.dmeStationSecond, 1);
    EXPECT_EQ(row(1), row::FakeMi4);
    s.second({1, 2});
    EXPECT_EQ(row(2), row::FakeMi4);
    // Received again: active again.
    s.input(1, [&](InsUnit& u) { storeDmeStation(u, 1, north(u.positions.indicatedPosition, 60.0), 0); });
    receive(1);
    s.second({1, 2});
    EXPECT_EQ(s.unit(1).dme.dmeStationActive, 1);
    EXPECT_EQ(s.unit(1).dme.dmeStationSecond, 0);
    EXPECT_EQ(row(1), row::SingleDme1);
    // Silent at 250 NM: every selection cleared.
    s.input(1, [&](InsUnit& u) { storeDmeStation(u, 1, north(u.positions.indicatedPosition, 250.0), 0); });
    s.host.set(token::DmeDistance1, -1);
    s.second({1, 2});
    EXPECT_EQ(s.unit(1).dme, DmeSelection{});
    EXPECT_EQ(row(1), row::FakeMi4);
}

TEST_F(TwoUnits, AnImplausibleReadingDropsTheStation) {
    accept(1);
    s.host.set(token::DmeDistance1, std::nan(""));
    s.second({1, 2});
    EXPECT_EQ(s.unit(1).sim.dmeDistance, DmeUnreadable);
    EXPECT_EQ(s.unit(1).dme.dmeStationActive, 0);
    EXPECT_EQ(row(1), row::FakeMi4);
}

TEST_F(TwoUnits, AnUpdatingUnitPullsItsPositionTowardTheTruth) {
    // The unit's position is 0.05 degrees off the simulator's.
    s.input(1, [&](InsUnit& u) { u.nav.alignmentOffset = u.nav.alignmentOffset + Position{0.05, 0.0}; });
    s.second({1, 2});
    const double before = std::fabs(s.unit(1).positions.indicatedPosition.latitude - s.unit(1).sim.latitude);
    accept(1);
    // The target follows within a minute; the position follows at the row's 9e-05 degrees a second.
    for (int i = 0; i < 600; ++i) {
        receive(1);
        s.second({1, 2});
    }
    const double after = std::fabs(s.unit(1).positions.indicatedPosition.latitude - s.unit(1).sim.latitude);
    EXPECT_GT(before, 0.04);
    EXPECT_LT(after, 0.01);
}

TEST(Unit3, NeverAcceptsAStationAndWaitsBeforeFollowing) {
    Scenario s;
    s.bringToNav({1, 2, 3});
    s.input(3, [&](InsUnit& u, const UpdateContext& c) {
        storeDmeStation(u, 1, u.positions.indicatedPosition, 0);
        u.cdu.fromToEdit.toWaypoint = 1;
        u.sim.dmeDistance = 0.0;
        EXPECT_EQ(dmeCheck(u, DmeShown, c.host), DmeDisagrees);
        acceptDmeStation(u, c.host);
    });
    EXPECT_EQ(s.unit(3).dme, DmeSelection{});

    // Unit 1 updates from a DME: unit 3 waits 100 s in row 12, then follows in row 13.
    s.input(1, [&](InsUnit& u) { u.dme.dmeStationActive = 1; });
    s.second({3});
    EXPECT_EQ(s.unit(3).alignment.errorMode, row::DmeIns3W);
    const std::int32_t index = s.unit(3).alignment.statusIndex;
    const int waited = s.until([&] { return s.unit(3).alignment.errorMode != row::DmeIns3W; }, 200, {3});
    EXPECT_GE(waited, 99);
    EXPECT_LE(waited, 101);
    EXPECT_EQ(s.unit(3).alignment.errorMode, row::DmeIns3S);
    EXPECT_EQ(s.unit(3).alignment.statusIndex, index) << "the wait leaves the index";
    // Two receivers: dual-aided; none: unaided, its selections cleared.
    s.input(2, [&](InsUnit& u) { u.dme.dmeStationActive = 2; });
    s.second({3});
    EXPECT_EQ(s.unit(3).alignment.errorMode, row::DmeIns3D);
    s.input(1, [&](InsUnit& u) { u.dme.dmeStationActive = 0; });
    s.second({3});
    EXPECT_EQ(s.unit(3).alignment.errorMode, row::DmeIns3S);
    s.input(2, [&](InsUnit& u) { u.dme.dmeStationActive = 0; });
    s.second({3});
    EXPECT_EQ(s.unit(3).alignment.errorMode, row::FakeMi4);
}

// ----- triple mix ------------------------------------------------------------------------------

TEST(MixedPosition, TheIncentreOfTheThreePositions) {
    const Position m = mixedPosition({0.0, 0.0}, {0.0, 1.0}, {0.8660254, 0.5});
    EXPECT_NEAR(m.latitude, 0.2887, 0.002);
    EXPECT_NEAR(m.longitude, 0.5, 0.002);
    // The same triangle taken the other way round.
    const Position r = mixedPosition({0.0, 0.0}, {0.8660254, 0.5}, {0.0, 1.0});
    EXPECT_NEAR(r.latitude, m.latitude, 1e-6);
    EXPECT_NEAR(r.longitude, m.longitude, 1e-6);
}

TEST(MixedPosition, ATriangleAcross180HasItsIncentreWithin180) {
    // The triangle above, turned so that P1 stands just east of 180 and the rest lie west of it.
    const Position m = mixedPosition({0.0, -179.9}, {0.0, 179.1}, {0.8660254, 179.6});
    EXPECT_NEAR(m.latitude, 0.2887, 0.002);
    EXPECT_NEAR(m.longitude, 179.6, 0.002);
}

TEST(MixedPosition, DegenerateTrianglesGiveP1) {
    const struct {
        const char* what;
        Position p1, p2, p3;
    } cases[] = {
        {"on one great circle", {0.0, 0.0}, {0.0, 1.0}, {0.0, 2.0}},
        {"on a meridian", {10.0, 5.0}, {11.0, 5.0}, {13.0, 5.0}},
        {"all three the same", {50.0, 8.0}, {50.0, 8.0}, {50.0, 8.0}},
        {"two the same", {50.0, 8.0}, {50.0, 8.0}, {50.1, 8.2}},
    };
    for (const auto& c : cases) {
        const Position m = mixedPosition(c.p1, c.p2, c.p3);
        EXPECT_EQ(m, c.p1) << c.what;
    }
}

TEST(TripleMix, UnitsOnEitherSideOf180AreCorrectedTheShortWay) {
    for (double meridian : {180.0, 0.0}) {
        Scenario s;
        s.parkAt({40.0, std::remainder(meridian - 0.0001, 360.0)});
        s.bringToNav({1, 2, 3});
        // Unit 2 drifted a little east, over the meridian.
        s.input(2, [&](InsUnit& u) { u.nav.alignmentOffset = Position{0.0, 0.0003}; });
        s.second({1, 2, 3});
        s.input(1, [&](InsUnit&) { tripleMix(*s.sys); });
        for (int n : {1, 2, 3}) {
            const InsUnit& u = s.unit(n);
            EXPECT_EQ(u.alignment.errorMode, row::TripleMix) << meridian << " unit " << n;
            EXPECT_TRUE(onEarth(u.positions.tripleMixPosition)) << meridian;
            EXPECT_LT(std::fabs(u.nav.correctionTarget.longitude), 0.001) << meridian << " unit " << n;
            EXPECT_LT(gcDistance(u.positions.inertialPosition + u.nav.correctionTarget, u.positions.tripleMixPosition), 0.01)
                << meridian << " unit " << n;
        }
    }
}

TEST(TripleMix, OnlyWithThreeMsuGaugesAndAllThreeInNav) {
    Scenario two;
    two.bringToNav({1, 2});
    for (int i = 0; i < 3; ++i) {
        two.input(1, [&](InsUnit&) { tripleMix(*two.sys); });
        two.second({1, 2});
    }
    for (int n : {1, 2, 3}) EXPECT_NE(two.unit(n).alignment.errorMode, row::TripleMix) << n;

    Scenario three;
    three.bringToNav({1, 2, 3});
    three.input(1, [&](InsUnit& u) { u.nav.alignmentOffset = Position{0.01, 0.0}; });
    three.second({1, 2, 3});
    three.input(1, [&](InsUnit&) { tripleMix(*three.sys); });
    for (int n : {1, 2, 3}) {
        const InsUnit& u = three.unit(n);
        EXPECT_EQ(u.alignment.errorMode, row::TripleMix) << n;
        EXPECT_EQ(u.positions.tripleMixPosition, three.unit(1).positions.tripleMixPosition);
        EXPECT_EQ(u.nav.correctionTarget, u.positions.tripleMixPosition - u.positions.inertialPosition);
    }
    // A unit leaving NAV ends the mix for all.
    three.left(2);
    three.until([&] { return three.unit(2).mode != ModeNav; }, 10, {1, 2, 3});
    three.input(1, [&](InsUnit&) { tripleMix(*three.sys); });
    EXPECT_EQ(three.unit(1).alignment.errorMode, row::FakeMi4);
    EXPECT_EQ(three.unit(3).alignment.errorMode, row::FakeMi4);
}

}  // namespace
