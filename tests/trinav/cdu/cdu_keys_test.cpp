// The CDU keyboard: key sequences of the entry dialogues with their limits and refusals,
// HOLD and REMOTE, the leg change, the action codes and the two-key chords.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "ins_scenario.h"
#include "trinav/unit/mode_selector.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/error_modes.h"

namespace {

using namespace trinav;
using trinavtest::Scenario;

constexpr std::int32_t N = 2, S = 8, W = 4, E = 6, CLR = ClearKey, INS = InsertKey;

class CduKeys : public ::testing::Test {
protected:
    Scenario sc;
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) sc.setNavigating(n);
    }
    InsUnit& unit(int n = 1) { return sc.unit(n); }
    void keys(std::initializer_list<std::int32_t> ks, int n = 1, KeySource src = KeySource::Panel) {
        for (std::int32_t k : ks) cduKey(*sc.sys, unit(n), k, sc.context(), src);
    }
    void atWaypoint(int n, std::int32_t wp) {
        unit(n).cdu.controls.dataSelector = 4;
        unit(n).cdu.controls.waypointSelector = wp;
        setDisplayMode(unit(n), -1);
    }
};

TEST_F(CduKeys, LatitudeSequencesHonourThe90DegreeLimitAndTheMinuteCarry) {
    struct Case {
        std::initializer_list<std::int32_t> digits;
        bool stored;
        double latitude;
    } cases[] = {
        {{9, 0, 0, 0, 0}, true, 90.0},
        {{9, 0, 0, 0, 1}, false, 0.0},
        {{8, 9, 5, 9, 9}, true, 89.0 + 59.9 / 60.0},
        {{4, 5, 7, 0, 0}, true, 46.0 + 10.0 / 60.0},
        {{1, 2, 3, 4, 5, 6}, true, 12.0 + 34.5 / 60.0},  // the sixth digit is ignored
    };
    for (const Case& c : cases) {
        unit().steering.waypointValid[2] = 0;
        atWaypoint(1, 2);
        keys({N});
        for (std::int32_t d : c.digits) keys({d});
        keys({INS});
        EXPECT_EQ(unit().steering.waypointValid[2] != 0, c.stored);
        if (c.stored) {
            EXPECT_NEAR(unit().steering.waypoints[2].latitude, c.latitude, 0.0002);
            EXPECT_EQ(unit().cdu.entry.entryMode, entry::None);
            // Reads back as keyed (carried).
            setDisplayMode(unit(), -1);
        } else {
            EXPECT_EQ(unit().cdu.entry.entryMode, entry::WaypointLat);  // left open
            EXPECT_EQ(unit().cdu.lights.insertLight, 1);
            keys({CLR});
        }
    }
    atWaypoint(1, 2);
    EXPECT_STREQ(unit().cdu.leftDisplay.text, "12345");
    keys({N, 4, 5, 7, 0, 0, INS});
    EXPECT_STREQ(unit().cdu.leftDisplay.text, "46100");
}

TEST_F(CduKeys, LongitudeLimitAndDigitsBeforeTheHemisphereKey) {
    atWaypoint(1, 3);
    keys({W, 1, 7, 9, 6, 0, 0, INS});
    EXPECT_DOUBLE_EQ(unit().steering.waypoints[3].longitude, -180.0);
    atWaypoint(1, 4);
    keys({E, 1, 8, 0, 0, 0, 1, INS});
    EXPECT_EQ(unit().steering.waypointValid[4], 0);
    keys({CLR});
    // In a latitude entry digits keyed before N/S are ignored; 2 opens it and is N.
    unit().cdu.controls.dataSelector = 3;
    unit().mode = ModeAlign;
    unit().selector.modeKnob = ModeAlign;
    unit().sim.onGround = 1;
    setDisplayMode(unit(), -1);
    keys({N, N, 1});  // N, then 2 as a digit, then 1
    EXPECT_STREQ(unit().cdu.entry.latEntry.text, "00021");
    EXPECT_EQ(unit().cdu.leftDisplay.sign, 1);
}

TEST_F(CduKeys, PcKeyboardSwapsNorthAndSouth) {
    atWaypoint(1, 5);
    keys({8, 1, 0, 0, 0, 0, INS}, 1, KeySource::PcKeyboard);
    EXPECT_DOUBLE_EQ(unit().steering.waypoints[5].latitude, 10.0);
    atWaypoint(1, 5);
    keys({8, 1, 0, 0, 0, 0, INS});
    EXPECT_DOUBLE_EQ(unit().steering.waypoints[5].latitude, -10.0);
}

TEST_F(CduKeys, PresentPositionTakesBothCoordinatesAtTheSecondInsert) {
    InsUnit& u = unit();
    u.mode = ModeAlign;
    u.selector.modeKnob = ModeAlign;
    u.sim.onGround = 1;
    u.cdu.controls.dataSelector = 3;
    setDisplayMode(u, -1);
    keys({N, 9, 5, 0, 0, 0, INS});  // an invalid latitude is refused only at the end
    EXPECT_EQ(u.cdu.entry.entryMode, entry::PositionLon);
    keys({E, 0, 0, 8, 0, 0, 0, INS});
    EXPECT_EQ(u.alignment.positionInserted, 0);
    keys({CLR});
    keys({N, 5, 0, 0, 0, 0, INS, E, 0, 0, 8, 3, 0, 0, INS});
    EXPECT_EQ(u.alignment.positionInserted, 1);
    EXPECT_DOUBLE_EQ(u.positions.insertedPosition.latitude, 50.0);
    EXPECT_NEAR(u.positions.insertedPosition.longitude, 8.5, 1e-9);
    EXPECT_EQ(u.cdu.lights.insertLight, 0);
}

TEST_F(CduKeys, WaypointZeroIsNotKeyed) {
    atWaypoint(1, 0);
    keys({N});
    EXPECT_EQ(unit().cdu.entry.entryMode, entry::None);
}

TEST_F(CduKeys, LegChangeSequences) {
    for (int n = 1; n <= 9; ++n) unit().steering.waypointValid[n] = 1;
    struct Case {
        std::initializer_list<std::int32_t> digits;
        std::int32_t from, to;
    } cases[] = {{{3, 5}, 3, 5}, {{3, 5, 7}, 7, 5}, {{3}, 3, 1}};
    for (const Case& c : cases) {
        unit().cdu.fromTo.fromWaypoint = 0;
        unit().cdu.fromTo.toWaypoint = 1;
        keys({LegChangeKey});
        EXPECT_EQ(unit().cdu.lights.legChangeActive, 1);
        for (std::int32_t d : c.digits) keys({d});
        keys({INS});
        EXPECT_EQ(unit().cdu.fromTo.fromWaypoint, c.from);
        EXPECT_EQ(unit().cdu.fromTo.toWaypoint, c.to);
        EXPECT_EQ(unit().steering.legFrom, c.from);
        EXPECT_EQ(unit().cdu.lights.legChangeActive, 0);
    }
    // A data selector turn abandons the change.
    keys({LegChangeKey, 8, 9});
    stepDataSelector(unit(), +1);
    EXPECT_EQ(unit().cdu.entry.entryMode, entry::None);
    EXPECT_EQ(unit().cdu.fromTo.fromWaypoint, 3);
}

TEST_F(CduKeys, CrossTrackDuringALegChangeIsThatOfTheKeyedLeg) {
    InsUnit& u = unit();
    storeWaypoint(u, 1, {50.0, 8.0});
    storeWaypoint(u, 2, {51.0, 8.0});
    u.positions.indicatedPosition = {50.5, 8.1};  // about 3.8 NM east of the leg 1 -> 2
    u.nav.groundSpeed = 300.0;
    u.steering.crossTrack = 0.0;
    u.cdu.controls.dataSelector = 2;
    setDisplayMode(u, -1);
    EXPECT_STREQ(u.cdu.leftDisplay.text, "  00L");
    keys({LegChangeKey, 1, 2});
    EXPECT_STREQ(u.cdu.leftDisplay.text, "  38R");
    keys({CLR});
    EXPECT_STREQ(u.cdu.leftDisplay.text, "  00L");
}

TEST_F(CduKeys, HoldWithAPendingUpdateAppliesItAndStaysOn) {
    InsUnit& u = unit();
    u.cdu.controls.dataSelector = 3;
    keys({HoldKey});
    EXPECT_EQ(u.cdu.lights.holdOn, 1);
    EXPECT_EQ(u.nav.holdRequest, 1);
    keys({N, 5, 0, 0, 0, 0, INS, E, 0, 0, 8, 0, 0, 0, INS});
    EXPECT_EQ(u.nav.updatePending, 1);
    keys({HoldKey});
    EXPECT_EQ(u.nav.updatePending, 0);
    EXPECT_EQ(u.nav.updateRequest, 1);
    EXPECT_EQ(u.cdu.lights.holdOn, 1);
    u.nav.updateRequest = 0;
    keys({HoldKey});
    EXPECT_EQ(u.cdu.lights.holdOn, 0);
}

TEST_F(CduKeys, RemoteStoresInEveryUnitWithRemoteOn) {
    keys({RemoteKey}, 1);
    keys({RemoteKey}, 3);
    atWaypoint(1, 6);
    keys({S, 1, 0, 0, 0, 0, INS}, 1);
    EXPECT_EQ(unit(1).steering.waypointValid[6], 1);
    EXPECT_EQ(unit(2).steering.waypointValid[6], 0);
    EXPECT_EQ(unit(3).steering.waypointValid[6], 1);
    EXPECT_DOUBLE_EQ(unit(3).steering.waypoints[6].latitude, -10.0);
    atWaypoint(2, 7);
    keys({N, 2, 0, 0, 0, 0, INS}, 2);
    EXPECT_EQ(unit(2).steering.waypointValid[7], 1);
    EXPECT_EQ(unit(1).steering.waypointValid[7], 0);
    EXPECT_EQ(unit(3).steering.waypointValid[7], 0);
}

TEST_F(CduKeys, DmeModeChordAndElevationLimits) {
    atWaypoint(1, 4);
    rightClickKey(*sc.sys, unit(), 7);
    keys({CLR});  // a left click in between breaks the chord
    rightClickKey(*sc.sys, unit(), 9);
    EXPECT_EQ(unit().dme.dmeMode, 0);
    keys({CLR});
    rightClickKey(*sc.sys, unit(), 7);
    rightClickKey(*sc.sys, unit(), 9);
    EXPECT_EQ(unit().dme.dmeMode, 1);
    rightClickKey(*sc.sys, unit(), 3);
    rightClickKey(*sc.sys, unit(), 9);
    EXPECT_EQ(unit().dme.dmeElevationMode, 1);
    keys({2, 1, 6, INS});
    EXPECT_EQ(unit().cdu.entry.entryMode, entry::StationElevation);  // 16 refused
    keys({CLR});
    keys({2, 1, 5, 9, INS});  // a third digit is ignored
    EXPECT_EQ(unit().dmeTable.dmeElevation[4], 15);
    EXPECT_EQ(unit().dme.dmeElevationMode, 0);
    // At selector 0 a DME entry keys station 1, the station the page shows.
    unit().cdu.controls.waypointSelector = 0;
    keys({N, 4, 5, 0, 0, 0, INS});
    EXPECT_EQ(unit().dmeTable.dmeStationValid[1], 1);
    EXPECT_DOUBLE_EQ(unit().dmeTable.dmeStations[1].latitude, 45.0);
    stepDataSelector(unit(), +1);  // DIS/TIME keeps DME mode, TK/GS does not
    EXPECT_EQ(unit().dme.dmeMode, 1);
    stepDataSelector(unit(), +1);
    EXPECT_EQ(unit().dme.dmeMode, 0);
}

TEST_F(CduKeys, ActionCodes) {
    InsUnit& u = unit();
    u.cdu.controls.dataSelector = 7;
    u.alignment.errorMode = row::TripleMix;
    u.dme.dmeStationActive = 3;
    keys({2, INS});
    EXPECT_EQ(u.cdu.entry.entryMode, entry::None);
    EXPECT_EQ(u.dme.dmeStationActive, 3);
    keys({5, INS});
    EXPECT_EQ(u.alignment.errorMode, row::Mi5);
    EXPECT_EQ(u.dme.dmeStationActive, 0);
    keys({4, INS});
    EXPECT_NE(u.alignment.errorMode, row::Mi5);
}

TEST_F(CduKeys, LampCheckAndControls) {
    InsUnit& u = unit();
    pressTestKey(u);
    EXPECT_EQ(u.lamps.lampTest, 1);
    EXPECT_EQ(u.cdu.row.displayMode, displayRow::TestMode);
    releaseTestKey(u);
    EXPECT_EQ(u.lamps.lampTest, 0);
    EXPECT_EQ(u.cdu.row.displayMode, 0);
    // A lamp check still held when the unit's timers are reset (STBY entry) ends there.
    pressTestKey(u);
    ASSERT_EQ(u.lamps.lampTest, 1);
    goToMode(*sc.sys, u, ModeStandby, sc.context());
    EXPECT_EQ(u.lamps.lampTest, 0);
    EXPECT_EQ(u.cdu.row.displayMode, 0);
    stepWaypointSelector(u, -1);
    EXPECT_EQ(u.cdu.controls.waypointSelector, 9);
    stepWaypointSelector(u, +1);
    EXPECT_EQ(u.cdu.controls.waypointSelector, 0);
    for (int i = 0; i < 6; ++i) stepBrightness(u, +1);
    EXPECT_EQ(u.cdu.controls.brightness, 4);
    for (int i = 0; i < 10; ++i) stepDataSelector(u, -1);
    EXPECT_EQ(u.cdu.controls.dataSelector, 0);
    u.power.powered = 0;
    keys({RemoteKey});
    EXPECT_EQ(u.cdu.lights.remoteOn, 0);  // an unpowered unit ignores keys
}

}  // namespace

namespace {

// A seeded stream of keys, right clicks and control steps on the three units, with the
// worker's refresh in between: no display text wider than its element, and no waypoint,
// station or elevation stored outside its limits.
TEST_F(CduKeys, ARandomStreamOfInputsKeepsEveryFieldInsideItsLimits) {
    std::uint32_t seed = 12345u;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    constexpr std::int32_t extra[] = {ClearKey, HoldKey, RemoteKey, InsertKey, LegChangeKey, HoldAllKey};
    for (int i = 0; i < 5000; ++i) {
        InsUnit& u = unit(static_cast<int>(next(3)) + 1);
        switch (next(8)) {
        case 0: stepDataSelector(u, next(2) == 0 ? -1 : 1); break;
        case 1: stepWaypointSelector(u, next(2) == 0 ? -1 : 1); break;
        case 2: stepBrightness(u, next(2) == 0 ? -1 : 1); break;
        case 3: rightClickKey(*sc.sys, u, static_cast<std::int32_t>(next(10))); break;
        case 4: next(2) == 0 ? pressTestKey(u) : releaseTestKey(u); break;
        case 5: cduKey(*sc.sys, u, extra[next(6)], sc.context()); break;
        default: cduKey(*sc.sys, u, static_cast<std::int32_t>(next(10)), sc.context()); break;
        }
        refreshDisplays(u);
        ASSERT_LE(std::strlen(u.cdu.leftDisplay.text), 5u) << i;
        ASSERT_LE(std::strlen(u.cdu.rightDisplay.text), 6u) << i;
        ASSERT_LE(std::strlen(u.cdu.fromTo.text), 2u) << i;
        for (int n = 0; n < 10; ++n) {
            ASSERT_TRUE(onEarth(u.steering.waypoints[n])) << i;
            ASSERT_TRUE(onEarth(u.dmeTable.dmeStations[n])) << i;
            ASSERT_GE(u.dmeTable.dmeElevation[n], 0) << i;
            ASSERT_LE(u.dmeTable.dmeElevation[n], 15) << i;
        }
        ASSERT_GE(u.cdu.controls.dataSelector, 0);
        ASSERT_LE(u.cdu.controls.dataSelector, 7);
        ASSERT_GE(u.cdu.fromTo.toWaypoint, -1);
        ASSERT_LE(u.cdu.fromTo.toWaypoint, 9);
    }
}

}  // namespace
