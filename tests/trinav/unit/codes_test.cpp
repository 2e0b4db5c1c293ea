#include <gtest/gtest.h>

#include <string>

#include "ins_scenario.h"
#include "trinav/unit/codes.h"

using namespace trinav;
using trinavtest::Scenario;

// Codes outside the named ones, for the guards of the code store.
struct trinav::UncheckedCode {
    static constexpr Code make(std::int32_t group, std::int32_t number) { return Code(group, number); }
};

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
    for (Code code : {Code::FaultyUnit13, Code::FaultyUnit14, Code::FaultyUnit15, Code::DriftAngleExcess,
                      Code::PositionFailure})
        raiseCode(u, code, CodeState::Active);
    EXPECT_EQ(codesOf(u, 2), "13 14 15 42");
    EXPECT_EQ(codeState(u, Code::PositionFailure), CodeState::None);
    EXPECT_STREQ(u.codes.codeGroups[2].groupText, "02");
    raiseCode(u, Code::FaultyUnit14, CodeState::Recorded);
    EXPECT_EQ(codeState(u, Code::FaultyUnit14), CodeState::Recorded) << "a held code only changes its state";
    EXPECT_EQ(u.codes.codeGroups[2].count, 4);
}

TEST_F(Codes, RaisingSetsTheDisplayAndSeverity) {
    raiseCode(u, Code::OnBattery22, CodeState::Active);
    EXPECT_EQ(u.codes.displayedCodeGroup, 3);
    EXPECT_EQ(u.codes.malfunctionPresent, 0) << "group 3 is no malfunction";
    EXPECT_EQ(u.codes.malfunctionSeverity, 1);
    u.lamps.navReadyLight = 1;
    raiseCode(u, Code::WorkerNotStarted, CodeState::Severe);
    EXPECT_EQ(u.codes.malfunctionPresent, 1);
    EXPECT_EQ(u.codes.malfunctionSeverity, 2);
    EXPECT_EQ(u.lamps.navReadyLight, 0);
    EXPECT_TRUE(displayedGroupHas(u, Code::WorkerNotStarted));
    EXPECT_FALSE(displayedGroupHas(u, Code::OnBattery22));
}

TEST_F(Codes, BadGroupsCodesAndStatesAreIgnored) {
    raiseCode(u, UncheckedCode::make(0, 1), CodeState::Active);
    raiseCode(u, UncheckedCode::make(10, 1), CodeState::Active);
    raiseCode(u, UncheckedCode::make(-1, 1), CodeState::Active);
    raiseCode(u, UncheckedCode::make(2, 100), CodeState::Active);
    raiseCode(u, UncheckedCode::make(2, 10), static_cast<CodeState>(4));
    for (const auto& g : u.codes.codeGroups) EXPECT_EQ(g.count, 0);
    EXPECT_EQ(u.codes.displayedCodeGroup, 0);
    EXPECT_EQ(codeState(u, UncheckedCode::make(42, 1)), CodeState::None);
}

TEST_F(Codes, OnlyAnAppendedActiveCodeEndsAnIncompleteAlignment) {
    u.positions.alignedPosition = {50.0, 8.0};
    u.positions.inertialPosition = {50.5, 8.5};
    u.sim.latitude = 50.1;
    u.sim.longitude = 8.0;
    raiseCode(u, Code::PositionFailure, CodeState::Active);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "the first code of a group does not end it";
    raiseCode(u, Code::UnitsDisagree, CodeState::Active);
    raiseCode(u, Code::CorrectionExcess, CodeState::Active);
    raiseCode(u, Code::FaultyUnit13, CodeState::Recorded);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "groups 3 and 6, and state 1, do not end it";
    raiseCode(u, Code::FaultyUnit13, CodeState::Active);
    EXPECT_EQ(u.alignment.alignmentComplete, 0) << "13 is held already (state change only)";
    raiseCode(u, Code::FaultyUnit14, CodeState::Active);
    EXPECT_EQ(u.alignment.alignmentComplete, 1);
    EXPECT_DOUBLE_EQ(u.positions.inertialPosition.latitude, 50.0);
    EXPECT_DOUBLE_EQ(u.positions.indicatedPosition.longitude, 8.0);
    EXPECT_NEAR(u.nav.alignmentOffset.latitude, -0.1, 1e-12);
}

TEST_F(Codes, AcknowledgingStateOneCodesEmptiesTheGroupAndShowsTheNext) {
    raiseCode(u, Code::InsertedLatitudeFar, CodeState::Active);
    raiseCode(u, Code::InsertedFarFromAligned, CodeState::Recorded);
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
    raiseCode(u, Code::WorkerNotStarted, CodeState::Severe);
    raiseCode(u, Code::CorrectionExcess, CodeState::Recorded);
    raiseCode(u, Code::InsertedFarFromAligned, CodeState::Recorded);
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    EXPECT_EQ(codesOf(u, 6), "56") << "code 56 of group 6 survives in any state";
    // Emptying a group moves the display to the first group with codes, re-rated.
    clearAllCodes(u);
    raiseCode(u, Code::WorkerNotStarted, CodeState::Severe);
    raiseCode(u, Code::DriftAngleExcess, CodeState::Recorded);
    u.lamps.navReadyLight = 1;
    stepCodeDisplay(u);
    stepCodeDisplay(u);
    EXPECT_EQ(u.codes.displayedCodeGroup, 8);
    EXPECT_EQ(u.codes.malfunctionSeverity, 2);
    EXPECT_EQ(u.lamps.navReadyLight, 0);
}

TEST_F(Codes, ReadingTheLoneCorrectionNoticeClearsTheWarning) {
    raiseCode(u, Code::CorrectionExcess, CodeState::Active);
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
    raiseCode(u, Code::ShutdownFailure, CodeState::Active);
    raiseCode(u, Code::OnBattery22, CodeState::Active);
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
