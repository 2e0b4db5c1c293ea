#include <gtest/gtest.h>

#include <string>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"

using namespace trinav;
using trinavtest::Scenario;

namespace {

std::string codesOf(const InsUnit& u, int group) {
    std::string out;
    const CodeGroup& g = u.codes.codeGroups[group];
    for (int i = 0; i < g.count; ++i) out += std::string(out.empty() ? "" : " ") + g.entries[i].text;
    return out;
}

class Codes : public ::testing::Test {
protected:
    Codes() { u.power.computing = 1; }
    InsUnit u;
};

TEST_F(Codes, AFifthCodeOfAGroupIsDropped) {
    u.alignment.alignmentComplete = 1;
    for (int code : {13, 14, 15, 42, 63}) raiseCode(u, 2, 2, code);
    EXPECT_EQ(codesOf(u, 2), "13 14 15 42");
    EXPECT_EQ(codeState(u, 2, 63), 0);
    EXPECT_STREQ(u.codes.codeGroups[2].groupText, "02");
    raiseCode(u, 1, 2, 14);
    EXPECT_EQ(codeState(u, 2, 14), 1) << "a held code only changes its state";
    EXPECT_EQ(u.codes.codeGroups[2].count, 4);
}

TEST_F(Codes, RaisingSetsTheDisplayAndSeverity) {
    raiseCode(u, 2, 3, 22);
    EXPECT_EQ(u.codes.displayedCodeGroup, 3);
    EXPECT_EQ(u.codes.malfunctionPresent, 0) << "group 3 is no malfunction";
    EXPECT_EQ(u.codes.malfunctionSeverity, 1);
    u.lamps.navReadyLight = 1;
    raiseCode(u, 3, 8, 10);
    EXPECT_EQ(u.codes.malfunctionPresent, 1);
    EXPECT_EQ(u.codes.malfunctionSeverity, 2);
    EXPECT_EQ(u.lamps.navReadyLight, 0);
    EXPECT_TRUE(displayedGroupHas(u, 8, 10));
    EXPECT_FALSE(displayedGroupHas(u, 3, 22));
}

TEST_F(Codes, BadGroupsCodesAndStatesAreIgnored) {
    raiseCode(u, 2, 0, 1);
    raiseCode(u, 2, 10, 1);
    raiseCode(u, 2, -1, 1);
    raiseCode(u, 2, 2, 100);
    raiseCode(u, 4, 2, 10);
    for (const auto& g : u.codes.codeGroups) EXPECT_EQ(g.count, 0);
    EXPECT_EQ(u.codes.displayedCodeGroup, 0);
    EXPECT_EQ(codeState(u, 42, 1), 0);
}

TEST_F(Codes, OnlyAnAppendedActiveCodeEndsAnIncompleteAlignment) {
    u.positions.alignedPosition = {50.0, 8.0};
    u.positions.inertialPosition = {50.5, 8.5};
    u.sim.latitude = 50.1;
    u.sim.longitude = 8.0;
    raiseCode(u, 2, 2, 63);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "the first code of a group does not end it";
    raiseCode(u, 2, 6, 43);
    raiseCode(u, 2, 6, 56);
    raiseCode(u, 1, 2, 13);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "groups 3 and 6, and state 1, do not end it";
    raiseCode(u, 2, 2, 13);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "13 is held already (state change only)";
    raiseCode(u, 2, 2, 14);
    EXPECT_EQ(u.alignment.alignmentComplete, 1);
    EXPECT_DOUBLE_EQ(u.positions.inertialPosition.latitude, 50.0);
    EXPECT_DOUBLE_EQ(u.positions.indicatedPosition.longitude, 8.0);
    EXPECT_NEAR(u.nav.alignmentOffset.latitude, -0.1, 1e-12);
}

TEST_F(Codes, AcknowledgingStateOneCodesEmptiesTheGroupAndShowsTheNext) {
    raiseCode(u, 2, 4, 45);
    raiseCode(u, 1, 6, 41);
    ASSERT_EQ(u.codes.displayedCodeGroup, 6);
    stepCodeDisplay(u);  // shows 06-41
    EXPECT_EQ(u.codes.codeGroups[6].displayIndex, 0);
    stepCodeDisplay(u);  // at the last entry: acknowledged
    EXPECT_EQ(u.codes.codeGroups[6].count, 0);
    EXPECT_EQ(u.codes.displayedCodeGroup, 4);
    EXPECT_EQ(u.codes.malfunctionPresent, 1);
    EXPECT_EQ(u.codes.malfunctionSeverity, 1);
    EXPECT_EQ(u.codes.codeGroups[4].displayIndex, -1);
    // Active codes stay after acknowledging.
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    EXPECT_EQ(codesOf(u, 4), "45");
    EXPECT_EQ(u.codes.displayedCodeGroup, 4);
}

TEST_F(Codes, AcknowledgingKeepsTheCorrectionNoticeAndReShowsASevereCode) {
    u.alignment.alignmentComplete = 1;
    raiseCode(u, 3, 8, 10);
    raiseCode(u, 1, 6, 56);
    raiseCode(u, 1, 6, 41);
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    EXPECT_EQ(codesOf(u, 6), "56") << "code 56 of group 6 survives in any state";
    // Emptying a group moves the display to the first group with codes, re-rated.
    clearAllCodes(u);
    raiseCode(u, 3, 8, 10);
    raiseCode(u, 1, 2, 42);
    u.lamps.navReadyLight = 1;
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    EXPECT_EQ(u.codes.displayedCodeGroup, 8);
    EXPECT_EQ(u.codes.malfunctionSeverity, 2);
    EXPECT_EQ(u.lamps.navReadyLight, 0);
}

TEST_F(Codes, ReadingTheLoneCorrectionNoticeClearsTheWarning) {
    raiseCode(u, 2, 6, 56);
    ASSERT_EQ(u.codes.malfunctionPresent, 1);
    stepCodeDisplay(u);
    EXPECT_EQ(u.codes.malfunctionPresent, 0);
}

TEST_F(Codes, TestKeyWithoutCodesStartsTheLampTestOnlyWhileComputing) {
    u.power.computing = 0;
    stepCodeDisplay(u);
    EXPECT_EQ(u.lamps.lampTest, 0);
    u.power.computing = 1;
    stepCodeDisplay(u);
    EXPECT_EQ(u.lamps.lampTest, 1);
}

TEST_F(Codes, StandbyEntryKeepsGroupOne) {
    raiseCode(u, 2, 1, 38);
    raiseCode(u, 2, 3, 22);
    clearCodesFromGroup2(u);
    EXPECT_EQ(codesOf(u, 1), "38");
    EXPECT_EQ(u.codes.codeGroups[3].count, 0);
    EXPECT_EQ(u.codes.malfunctionSeverity, 1);
    clearAllCodes(u);
    EXPECT_EQ(u.codes.codeGroups[1].count, 0);
    EXPECT_EQ(u.codes.malfunctionSeverity, 0);
    EXPECT_EQ(u.codes.displayedCodeGroup, 0);
}

}  // namespace
