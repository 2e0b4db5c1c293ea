// The generated gauge cycle: only PreUpdate and PreDraw act, readings are refreshed in
// declaration order before the statements, and the initial values come once, at the
// module's first PreDraw.
#include "generated/generated_runtime.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A host that records what the gauge asks of it, and a library loader that must not be used.
std::vector<std::string> calls;

std::int32_t lookupVar(TokenVar& var) {
    calls.push_back("lookup " + std::to_string(var.token));
    var.type = TokenTypeFloat;
    var.value.d = var.token * 10.0;
    return 0;
}
void triggerKeyEvent(std::uint32_t, std::uint32_t) { calls.push_back("event"); }
void initializeVarByName(TokenVar&, const char*) { calls.push_back("named"); }
void registerVarByName(std::int32_t*, const char*) { calls.push_back("register"); }
void unregisterVarByName(const char*) { calls.push_back("unregister"); }
constexpr cockpit::HostCalls fakeHost{&lookupVar, &triggerKeyEvent, &initializeVarByName, &registerVarByName,
                                      &unregisterVarByName};

plat::Library* load(std::string_view) {
    calls.push_back("library");
    return nullptr;
}
plat::Library* findLoaded(std::string_view) {
    calls.push_back("library");
    return nullptr;
}
void* findSymbol(plat::Library*, const char*) { return nullptr; }
void release(plat::Library*) { calls.push_back("library"); }
constexpr cockpit::LibraryCalls noLibraries{&load, &findLoaded, &findSymbol, &release};
const cockpit::Environment environment{&fakeHost, &noLibraries};

// These live for the whole run and SetUp does not reset them, so a test that looks at a value has
// to run an update first.
TokenVar readings[] = {{60, nullptr, 0, {0.0}, {0.0}}, {65, nullptr, 0, {0.0}, {0.0}}};
std::int32_t counter = 0;

void statements() { calls.push_back("statements " + std::to_string(counter)); }
void initialValues() {
    calls.push_back("initial values");
    counter = 5;
}

class GeneratedRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        counter = 0;
    }
    void run(std::int32_t service) {
        generated::runGaugeCallback(state_, readings, logic_, environment, &gauge_, service);
    }
    cockpit::TemplateState state_;
    generated::GaugeLogic logic_{.statements = statements, .initialValues = initialValues};
    GaugeHeader gauge_{};
};

TEST_F(GeneratedRuntimeTest, OnlyUpdateAndDrawAreActedOn) {
    for (std::int32_t service : std::initializer_list<std::int32_t>{PreQuery, PostQuery, PreInstall, PostInstall, PreInitialize, PostInitialize,
             PostUpdate, PreGenerate, PostGenerate, PostDraw, PreKill, PostKill, ConnectToWindow, Disconnect, 99, -1})
        run(service);
    EXPECT_TRUE(calls.empty()) << calls.front();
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
    // The first draw sets the counter to 5, so the second update logs 5. The draws after it, even
    // the one following the kill, add no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"lookup 60", "lookup 65", "statements 0", "initial values",
                                               "lookup 60", "lookup 65", "statements 5"}));
    EXPECT_EQ(state_.firstDrawDone, 1);
}

TEST_F(GeneratedRuntimeTest, AGaugeWithoutStatementsOnlyRefreshesItsReadings) {
    logic_ = {};
    run(PreUpdate);
    run(PreDraw);
    EXPECT_EQ(calls, (std::vector<std::string>{"lookup 60", "lookup 65"}));
    // The flag marks that a draw has happened, not that initial values were assigned.
    EXPECT_EQ(state_.firstDrawDone, 1);
}

TEST(ColourRef, RedSitsInTheLowByte) {
    EXPECT_EQ(generated::colourRef(0x0000FF), 0xFF0000u);
    EXPECT_EQ(generated::colourRef(0x000040), 0x400000u);
    // The outer bytes change places and the middle one stays: 12 34 56 becomes 56 34 12.
    EXPECT_EQ(generated::colourRef(0x123456), 0x563412u);
}

}  // namespace
