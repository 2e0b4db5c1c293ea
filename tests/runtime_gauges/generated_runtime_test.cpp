// The generated gauge cycle: only PreUpdate and PreDraw act, readings are refreshed in
// declaration order before the statements, and the initial values come once, at the
// module's first PreDraw.
#include "runtime_gauges/generated_runtime.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/strict_host.h"

namespace {

// What the gauge's steps did, in order, with the host's lookups in between.
std::vector<std::string> calls;
testsupport::StrictHost* host = nullptr;

TokenVar readings[] = {{60, nullptr, 0, {0.0}, {0.0}}, {65, nullptr, 0, {0.0}, {0.0}}};
std::int32_t counter = 0;

void noteLookups() {
    for (std::int32_t token : host->lookups()) calls.push_back("lookup " + std::to_string(token));
    host->clearLookups();
}
void statements(const frame::GaugeContext&) noexcept {
    noteLookups();
    calls.push_back("statements " + std::to_string(counter));
}
void initialValues(const frame::GaugeContext&) noexcept {
    calls.push_back("initial values");
    counter = 5;
}

class GeneratedRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        counter = 0;
        host_.declareToken(60, 600);
        host_.declareToken(65, 650);
        host_.recordLookups(true);
        host = &host_;
    }
    void TearDown() override { host = nullptr; }
    void run(std::int32_t service) {
        generated::runGaugeCallback(state_, readings, logic_, host_, &gauge_, service);
        noteLookups();
    }
    testsupport::StrictHost host_;
    frame::CycleState state_;
    generated::GaugeLogic logic_{.statements = statements, .initialValues = initialValues};
    GaugeHeader gauge_{};
};

TEST_F(GeneratedRuntimeTest, OnlyUpdateAndDrawAreActedOn) {
    for (std::int32_t service : std::initializer_list<std::int32_t>{PreQuery, PostQuery, PreInstall, PostInstall, PreInitialize, PostInitialize,
             PostUpdate, PreGenerate, PostGenerate, PostDraw, PreKill, PostKill, ConnectToWindow, Disconnect, 99, -1})
        run(service);
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_TRUE(host_.events().empty());
    EXPECT_EQ(state_.firstDrawDone, 0);
}

TEST_F(GeneratedRuntimeTest, UpdateRefreshesReadingsInOrderThenRunsTheStatements) {
    run(PreUpdate);
    EXPECT_EQ(calls, (std::vector<std::string>{"lookup 60", "lookup 65", "statements 0"}));
    double refreshed = readings[1].value.d;
    EXPECT_EQ(refreshed, 650.0);
}

TEST_F(GeneratedRuntimeTest, InitialValuesComeOnceAtTheFirstDrawOfTheModule) {
    run(PreUpdate);  // the first frame computes with the zero state
    run(PreDraw);
    run(PreUpdate);
    run(PreDraw);
    run(PreKill);  // killing and installing again does not initialise again
    run(PreInstall);
    run(PreInitialize);
    run(PreDraw);
    EXPECT_EQ(calls, (std::vector<std::string>{"lookup 60", "lookup 65", "statements 0", "initial values",
                                               "lookup 60", "lookup 65", "statements 5"}));
    EXPECT_EQ(state_.firstDrawDone, 1);
}

TEST_F(GeneratedRuntimeTest, AGaugeWithoutStatementsOnlyRefreshesItsReadings) {
    logic_ = {};
    run(PreUpdate);
    run(PreDraw);
    EXPECT_EQ(calls, (std::vector<std::string>{"lookup 60", "lookup 65"}));
    EXPECT_EQ(state_.firstDrawDone, 1);
}

TEST(ColourRef, RedSitsInTheLowByte) {
    EXPECT_EQ(generated::colourRef(0x0000FF), 0xFF0000u);
    EXPECT_EQ(generated::colourRef(0x000040), 0x400000u);
    EXPECT_EQ(generated::colourRef(0x123456), 0x563412u);
}

}  // namespace
