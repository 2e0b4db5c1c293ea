// The CDU gauges' logic: what a mouse event on each area does, and how a display element
// copies its text only when the display's change count moved.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "ins_scenario.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/cdu/cdu_panel.h"

namespace {

using namespace trinav;
using trinavtest::Scenario;

class CduPanel : public ::testing::Test {
protected:
    Scenario sc;
    TestPress press;
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            sc.setNavigating(n);
            setDisplayMode(sc.unit(n), -1);
        }
    }
    InsUnit& unit(int n = 1) { return sc.unit(n); }
    void mouse(CduArea a, std::uint32_t bits = MouseLeftSingle, int n = 1, plat::LocalTime now = {}) {
        cduMouse(*sc.sys, sc.host, n, a, bits, now, press);
    }
};

TEST_F(CduPanel, ADisplayIsCopiedOnlyWhenItsChangeCountMoves) {
    PaintedText painted;
    char out[8] = "";
    ASSERT_TRUE(paintText(unit(), CduText::Right, painted, out));
    EXPECT_EQ(std::strlen(out), 6u);
    // Text changed behind the count's back: not copied, the count says nothing moved.
    std::strcpy(unit().cdu.rightDisplay.text, "123");
    EXPECT_FALSE(paintText(unit(), CduText::Right, painted, out));
    unit().cdu.rightDisplay.changeCount += 1;
    ASSERT_TRUE(paintText(unit(), CduText::Right, painted, out));
    EXPECT_STREQ(out, "   123");
    // Dark: emptied once; lit again: painted afresh though the count has not moved.
    unit().power.powered = 0;
    EXPECT_TRUE(paintText(unit(), CduText::Right, painted, out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(paintText(unit(), CduText::Right, painted, out));
    unit().power.powered = 1;
    EXPECT_TRUE(paintText(unit(), CduText::Right, painted, out));
    EXPECT_STREQ(out, "   123");
}

TEST_F(CduPanel, TheFromToElementRepaintsWhenItSwitchesToTheLegBeingKeyed) {
    PaintedText painted;
    char out[4] = "";
    ASSERT_TRUE(paintText(unit(), CduText::FromTo, painted, out));
    EXPECT_FALSE(paintText(unit(), CduText::FromTo, painted, out));
    // Equal counts in both records: the switch of record alone repaints.
    unit().cdu.fromToEdit.changeCount = unit().cdu.fromTo.changeCount;
    unit().cdu.entry.entryMode = entry::LegChange;
    std::strcpy(unit().cdu.fromToEdit.text, "3 ");
    ASSERT_TRUE(paintText(unit(), CduText::FromTo, painted, out));
    EXPECT_STREQ(out, "3 ");
}

TEST_F(CduPanel, BrightnessColoursTheTextsInTheElementsColourOrder) {
    unit().cdu.controls.brightness = 4;
    EXPECT_EQ(cduTextColour(unit()), 0xFFD250u);  // 0x50d2ff in the Windows order
    unit().cdu.controls.brightness = 0;
    EXPECT_EQ(cduTextColour(unit()), 0x783C00u);  // 15480
}

TEST_F(CduPanel, RightClicksActOnlyWhereTheyMean) {
    // Digit 5: a right click does nothing; digit 3: it toggles the key's chord flag.
    mouse(CduArea::Digit5, MouseRightSingle);
    EXPECT_EQ(unit().cdu.keyDown[5], 0);
    EXPECT_EQ(unit().cdu.entry.entryMode, entry::None);
    mouse(CduArea::Digit3, MouseRightSingle);
    EXPECT_EQ(unit().cdu.keyDown[3], 1);
    mouse(CduArea::Digit3, MouseRightSingle);
    EXPECT_EQ(unit().cdu.keyDown[3], 0);
    // HOLD: anything without the left-click bit is the right click, HOLD for all.
    mouse(CduArea::Hold, MouseLeftRelease);
    EXPECT_EQ(sc.sys->remoteKeyPending, 1);
    EXPECT_EQ(unit().cdu.lights.holdOn, 0);
    mouse(CduArea::Hold);
    EXPECT_EQ(unit().cdu.lights.holdOn, 1);
    // Keys reach their own unit only.
    mouse(CduArea::Remote, MouseLeftSingle, 2);
    EXPECT_EQ(unit(2).cdu.lights.remoteOn, 1);
    EXPECT_EQ(unit(1).cdu.lights.remoteOn, 0);
    EXPECT_EQ(unit(3).cdu.lights.remoteOn, 0);
}

TEST_F(CduPanel, TheLampCheckEndsAtTheFirstLaterDragOrReleaseWithAnotherLocalTime) {
    const plat::LocalTime pressed{.second = 10, .millisecond = 500};
    mouse(CduArea::Test, MouseLeftSingle, 1, pressed);
    EXPECT_EQ(unit().lamps.lampTest, 1);
    mouse(CduArea::Test, MouseLeftDrag, 1, pressed);
    EXPECT_EQ(unit().lamps.lampTest, 1);
    // A right click is not one of the area's events, whatever its time.
    mouse(CduArea::Test, MouseRightSingle, 1, {.second = 11});
    EXPECT_EQ(unit().lamps.lampTest, 1);
    mouse(CduArea::Test, MouseLeftRelease, 1, {.second = 10, .millisecond = 556});
    EXPECT_EQ(unit().lamps.lampTest, 0);
    EXPECT_EQ(unit().cdu.row.displayMode, displayRow::TrackGroundSpeed);
}

// Every area of the three CDUs, with every kind of event, in a seeded stream between worker
// refreshes: no element is given more characters than it shows, and nothing is stored
// outside its limits.
TEST_F(CduPanel, ARandomStreamOnEveryAreaKeepsTextsAndStoresInsideTheirLimits) {
    std::minstd_rand random(424242u);
    auto next = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    constexpr std::uint32_t events[] = {MouseLeftSingle, MouseLeftSingle, MouseRightSingle, MouseLeftDrag,
                                        MouseLeftRelease};
    PaintedText painted[3][3];
    char out[3][3][8] = {};
    for (int i = 0; i < 6000; ++i) {
        const int n = static_cast<int>(next(3)) + 1;
        const auto area = static_cast<CduArea>(next(static_cast<std::uint32_t>(CduAreaCount)));
        mouse(area, events[next(5)], n, {.second = static_cast<int>(next(60)), .millisecond = static_cast<int>(next(1000))});
        InsUnit& u = unit(n);
        {
            AllUnitsLock lock(*sc.sys);
            refreshDisplays(u);
        }
        for (int t = 0; t < 3; ++t) {
            const auto which = static_cast<CduText>(t);
            paintText(u, which, painted[n - 1][t], out[n - 1][t]);
            ASSERT_LE(std::strlen(out[n - 1][t]), static_cast<std::size_t>(cduTextWidth(which))) << i;
        }
        for (int k = 0; k < 10; ++k) {
            const Position w = u.steering.waypoints[k], d = u.dmeTable.dmeStations[k];
            ASSERT_TRUE(std::abs(w.latitude) <= 90.0 && std::abs(w.longitude) <= 180.0) << i;
            ASSERT_TRUE(std::abs(d.latitude) <= 90.0 && std::abs(d.longitude) <= 180.0) << i;
            ASSERT_GE(u.dmeTable.dmeElevation[k], 0) << i;
            ASSERT_LE(u.dmeTable.dmeElevation[k], 15) << i;
        }
        ASSERT_GE(u.cdu.fromTo.fromWaypoint, -1) << i;
        ASSERT_LE(u.cdu.fromTo.fromWaypoint, 9) << i;
        ASSERT_GE(u.cdu.fromTo.toWaypoint, -1) << i;
        ASSERT_LE(u.cdu.fromTo.toWaypoint, 9) << i;
        ASSERT_GE(u.cdu.controls.brightness, 0);
        ASSERT_LE(u.cdu.controls.brightness, 4);
    }
}

}  // namespace
