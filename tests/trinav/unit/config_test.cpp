// The configuration gauges' logic: the guarded battery-parallel switch, the NAV MODE
// switches' coupling, the UPDATING lights, the panel icons' windows, and "Config" loading the
// store once and, when its window closes, stopping the worker and saving.
#include "trinav/unit/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ins_scenario.h"
#include "store_folder.h"
#include "platform/files.h"
#include "trinav/unit/codes.h"
#include "trinav/gauges/guarded.h"
#include "trinav/tokens.h"

namespace {

using namespace trinav;
using trinavtest::Scenario;

TEST(BatteryParallelSwitch, TheSwitchMovesOnlyWithTheGuardOpenAndClosingTheGuardReturnsItToNormal) {
    InsSystem sys;
    ConfigState config;
    EXPECT_EQ(batteryParallelPicture(sys, config), 0);
    clickBatteryParallelSwitch(sys, config);  // guard closed: nothing
    EXPECT_EQ(sys.batteryParallel, 0);
    EXPECT_EQ(batteryParallelPicture(sys, config), 0);
    clickBatteryParallelGuard(sys, config);
    EXPECT_EQ(batteryParallelPicture(sys, config), 1);
    clickBatteryParallelSwitch(sys, config);
    EXPECT_EQ(sys.batteryParallel, 1);
    EXPECT_EQ(batteryParallelPicture(sys, config), 2);
    clickBatteryParallelSwitch(sys, config);
    EXPECT_EQ(sys.batteryParallel, 0);
    clickBatteryParallelSwitch(sys, config);
    clickBatteryParallelGuard(sys, config);  // closed over ON
    EXPECT_EQ(sys.batteryParallel, 0);
    EXPECT_EQ(config.batteryParallelGuardOpen, 0);
    EXPECT_EQ(batteryParallelPicture(sys, config), 0);
}

TEST(NavMode, OnlyAUnitInNavCouplesAndCouplingOneUncouplesTheOther) {
    Scenario sc;
    sc.bringToNav({1, 2});
    ASSERT_EQ(sc.unit(2).mode, ModeNav);
    sc.input(3, [&](InsUnit& u) { toggleAutopilotCoupling(*sc.sys, u); });  // unit 3 is off
    EXPECT_EQ(navModeSwitch(sc.unit(3)), 0);
    sc.input(1, [&](InsUnit& u) { toggleAutopilotCoupling(*sc.sys, u); });
    EXPECT_EQ(navModeSwitch(sc.unit(1)), 1);
    sc.input(2, [&](InsUnit& u) { toggleAutopilotCoupling(*sc.sys, u); });
    EXPECT_EQ(navModeSwitch(sc.unit(1)), 0);
    EXPECT_EQ(navModeSwitch(sc.unit(2)), 1);
    sc.input(2, [&](InsUnit& u) { toggleAutopilotCoupling(*sc.sys, u); });
    EXPECT_EQ(navModeSwitch(sc.unit(2)), 0);
}

TEST(UpdateFlags, ALightShowsDmeUpdatingAndLightsForTheLampCheckOfItsUnit) {
    InsUnit u;
    EXPECT_EQ(updatingLight(u), 0);
    u.dme.dmeStationActive = 3;
    EXPECT_EQ(updatingLight(u), 1);
    u.dme.dmeStationActive = 0;
    u.lamps.lampTest = 1;
    EXPECT_EQ(updatingLight(u), 1);
}

TEST(PanelIcons, AnIconOpensItsWindowAndOneWithoutAWindowIgnoresClicks) {
    testsupport::StrictHost host;
    struct Case {
        const char* parameter;
        std::optional<std::int32_t> window;
    } cases[] = {{nullptr, std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"12", 12},
                 {" 7 ", 7},          {"x", std::nullopt}, {"-3", std::nullopt}, {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(panelWindowParameter(c.parameter), c.window) << (c.parameter ? c.parameter : "(none)");
    clickPanelIcon(host, 0);
    EXPECT_TRUE(host.windowToggles().empty());
    clickPanelIcon(host, 12);
    EXPECT_EQ(host.windowToggles(), std::vector<std::uint32_t>{12});
}

class Config : public trinavtest::StoreFolder {
protected:
    Scenario sc;
    ConfigState config;
};

TEST_F(Config, TheStoreIsLoadedOnceAModuleLifeFromTheFileItsParameterNames) {
    installConfig(*sc.sys, config, "Solvane");
    EXPECT_EQ(bytes("Solvane.Isd").size(), 1528u);
    EXPECT_EQ(config.storeLoaded, 1);
    sc.unit(1).cdu.controls.brightness = 3;
    installConfig(*sc.sys, config, "Other");  // placed again: nothing happens
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vantor" / "Other.Isd"));
    EXPECT_EQ(sc.unit(1).cdu.controls.brightness, 3);
}

TEST_F(Config, ClosingItsWindowStopsTheWorkerClosesThePoweredTimeAndSaves) {
    installConfig(*sc.sys, config, nullptr);
    // A power-on at sim second 0 would count as none.
    sc.simSeconds = 5000;
    sc.host.set(token::SimSeconds, sc.simSeconds);
    sc.bringToNav({1});
    ASSERT_EQ(sc.sys->workerRunning.load(), 1);
    const std::int32_t before = sc.unit(1).power.operatingSeconds;
    const std::int32_t ran = sc.unit(1).simSeconds - sc.unit(1).power.poweredSince;
    ASSERT_GT(ran, 0);
    raiseCode(sc.unit(1), Code::InsertedLatitudeFar, CodeState::Recorded);

    disconnectConfig(*sc.sys, sc.host, config);
    EXPECT_EQ(sc.sys->workerRunning.load(), 0);
    EXPECT_EQ(sc.unit(1).codes.codeGroups[4].count, 0);  // the stop clears the codes
    EXPECT_EQ(sc.unit(1).power.poweredSince, 0);
    EXPECT_EQ(sc.unit(1).power.operatingSeconds, before + ran);

    // The next module life reads what was saved.
    const Position there = sc.unit(1).positions.inertialPosition;
    sc.sys = std::make_unique<InsSystem>();
    ConfigState nextConfig;
    installConfig(*sc.sys, nextConfig, nullptr);
    EXPECT_EQ(sc.unit(1).power.operatingSeconds, before + ran);
    EXPECT_EQ(sc.unit(1).positions.inertialPosition, there);
    EXPECT_EQ(nextConfig.store.storeFailed, 0);
}

TEST_F(Config, AFailedSaveShowsItsCodeAfterTheStop) {
    installConfig(*sc.sys, config, nullptr);
    plat::testing::failFiles(plat::testing::FileOp::Rename, "default.isd");
    disconnectConfig(*sc.sys, sc.host, config);
    plat::testing::clearFileFailures();
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(codeState(sc.unit(n), Code::StoreNotSaved), CodeState::Recorded);
}

// A load that fails, also one cut short by an exception that the gauge's callback absorbs,
// is never followed by a save: the store the units could not read is kept byte for byte
// (before, the exception left the store unmarked and the disconnect wrote default state over
// it: tickets, header word and data selector lost).
TEST_F(Config, AStoreThatFailedToLoadIsNotOverwrittenAtTheDisconnect) {
    std::string stored(1528, '\0');
    stored[0] = 10;
    stored[4] = 12;
    stored[264 + 24] = 5;     // unit 1's data selector
    stored[264 + 224] = 77;   // unit 1's first ticket
    const struct {
        const char* what;
        std::string file;
        bool throws;
    } cases[] = {{"an exception in the read", stored, true}, {"a byte too many", stored + "x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir_ / "vantor" / "default.isd", std::ios::binary) << c.file;
        sc.sys = std::make_unique<InsSystem>();
        config = ConfigState{};
        if (c.throws) plat::testing::failFiles(plat::testing::FileOp::ReadThrows, "default.isd");
        guarded([&] { installConfig(*sc.sys, config, nullptr); });
        plat::testing::clearFileFailures();
        EXPECT_EQ(config.store.storeFailed, 1);
        disconnectConfig(*sc.sys, sc.host, config);
        EXPECT_EQ(bytes(), c.file);
    }
}

}  // namespace
