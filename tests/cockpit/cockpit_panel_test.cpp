// The cockpit panel run through the host: what a script cannot read (the blades' and the
// card's rotation, the nose and visor travel, which windows are open), the declarations of
// all nineteen gauges, and the sound library's references over a whole run.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "platform/library.h"
#include "platform/sound.h"

namespace {

// Starts a fresh host on the real panel.cfg for each test, with the built gauges and outside
// libraries, and gives the tests short ways to click a gauge and read its element state.
class CockpitPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders of tests running at the same time
        // apart.
        root_ = std::filesystem::temp_directory_path() /
                ("solvane-cockpit-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        host::HostOptions o;
        o.panel = std::filesystem::path(SOLVANE_SOURCE_DIR) / "panels" / "cockpit" / "panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.outside = {SOLVANE_OUTSIDE_DIR};
        o.root = root_;
        host_ = std::make_unique<host::Host>(o);
        host_->start();
        // Drops the sounds recorded up to here, so that a test sees just its own.
        plat::takeRecordedSounds();
    }
    void TearDown() override {
        // The host goes first, since it was given this folder as its root.
        host_.reset();
        std::filesystem::remove_all(root_);
    }
    host::Placement& gauge(const std::string& module, int ordinal = 1) {
        // The module's name serves as the gauge's name too, as in "stbyspeed!stbyspeed"; the
        // ordinal tells several placements of one gauge apart.
        host::Placement* p = host_->findPlacement(module + "!" + module, ordinal);
        if (!p) throw std::runtime_error("no placement of " + module);
        return *p;
    }
    void click(const std::string& module, int x, int y, int ordinal = 1) {
        host_->click(gauge(module, ordinal), x, y, MouseLeftSingle);
    }
    host::ElementState& element(const std::string& module, int index) {
        // at() throws on an index the gauge does not have, so a wrong index fails the test instead
        // of reading stray memory.
        return gauge(module).elements.at(static_cast<std::size_t>(index));
    }

    std::filesystem::path root_;
    std::unique_ptr<host::Host> host_;
};

TEST_F(CockpitPanel, AllNineteenGaugesInstallWithTheirPicturesAndRunOnEveryWindow) {
    // Every window is opened first, so that the frames below run with all of them showing.
    for (const auto& w : host_->windows()) host_->openWindow(w.config.ident, true);
    host_->applyWindowRequests();
    host_->runFrames(3);
    EXPECT_TRUE(host_->problems.empty()) << host_->problems.front();
    std::vector<std::string> modules;
    for (const auto& p : host_->placements()) modules.push_back(p->module->name);
    // unique() drops only neighbouring repeats, hence the sort; a gauge placed several times then
    // counts once.
    std::sort(modules.begin(), modules.end());
    modules.erase(std::unique(modules.begin(), modules.end()), modules.end());
    EXPECT_EQ(modules.size(), 19u);
}

TEST_F(CockpitPanel, EachGaugeCarriesItsTooltipOrNone) {
    const std::map<std::string, std::string> tooltips{
        {"brakeheat", "Brakes Overheat"}, {"iconmain", "Main Icons"},     {"stbyspeed", "Standby Mach/Kts"},
        {"iconpilot", "Pilot Icons"},     {"iconcopilot", "Copilot Icons"}, {"selectpanel", "Select Panel"},
        {"dualbrake", "Brakepress"},      {"taxigs", "Taxispeed"},         {"flightdir", "FD1/FD2"},
    };
    for (const auto& p : host_->placements()) {
        std::string tip;
        const MouseArea* list = p->header.mouseList;
        ASSERT_NE(list, nullptr) << p->label;
        EXPECT_EQ(list[0].kind, MouseParent) << p->label;
        // The walk relies on the MouseEnd entry to stop. If a list held several tooltips, the last
        // would be the one compared.
        for (int i = 0; list[i].kind != MouseEnd; ++i)
            if (list[i].kind == MouseTooltip) tip = list[i].action.tooltip;
        auto it = tooltips.find(p->module->name);
        // A gauge absent from the map must have no tooltip, so adding one to a gauge means adding
        // it to the map as well.
        EXPECT_EQ(tip, it == tooltips.end() ? "" : it->second) << p->label;
    }
}

TEST_F(CockpitPanel, TheMainWipersSweepBetweenParkAndFarEndAndPark) {
    click("selectpanel", 400, 300);
    host_->runFrame();
    host_->vars.write("wipspeed", 5);
    // Whatever the name suggests, 1 sets the wipers sweeping and 0, further down, sends them to
    // park.
    host_->vars.write("stop", 1);
    double lowest = 1e9, highest = -1e9;
    std::vector<double> right;
    for (int i = 0; i < 48; ++i) {
        host_->runFrame();
        right.push_back(element("wipermainr", 1).turn);
        lowest = std::min(lowest, element("wipermainl", 1).turn);
        highest = std::max(highest, element("wipermainl", 1).turn);
    }
    EXPECT_EQ(lowest, -100.0);
    EXPECT_EQ(highest, 10.0);
    EXPECT_EQ(right.front(), -10.0) << "switched on at park: not moved yet";
    // From -10 to 110 is 120, which at 5 a tick takes 24 ticks. On the way back, entry 47 is 23
    // ticks later: 110 - 23 × 5 = -5.
    EXPECT_EQ(right[24], 110.0) << "24 ticks out";
    EXPECT_EQ(right[47], -5.0) << "one tick before park";
    host_->vars.write("stop", 0);
    // Sixty frames are more than a whole sweep out and back (48 ticks), so the blades reach park
    // from wherever they were.
    host_->runFrames(60);
    EXPECT_EQ(element("wipermainr", 1).turn, -10.0);
    EXPECT_EQ(element("wipermainl", 1).turn, 10.0);
}

TEST_F(CockpitPanel, TheStandbyCardTurnsOnePerClick) {
    click("selectpanel", 600 , 300);
    host_->runFrames(2);
    for (int i = 0; i < 10; ++i) click("stbyspeed", 280, 270);
    // The two spots turn the card opposite ways: ten clicks one way and three the other leave 10 -
    // 3 = 7.
    for (int i = 0; i < 3; ++i) click("stbyspeed", 250, 270);
    click("stbyspeed", 200, 200);  // on the dial, not an area
    host_->runFrame();
    EXPECT_EQ(element("stbyspeed", 1).turn, 7.0);
}

// The standby dial's knots ticks stand apart from their numerals: each major tick (at the
// knots table's points) is a mark of its own in the dial's picture, and no other light mark
// comes within 2 pixels of it. A numeral laid over or against its tick joins the two.
TEST_F(CockpitPanel, NoStandbyNumeralTouchesAKnotsTick) {
    const host::Bitmap* dial = gauge("stbyspeed").elements[0].bitmap;
    ASSERT_NE(dial, nullptr);
    cairo_surface_t* rgb = dial->rgb();
    cairo_surface_flush(rgb);
    const int w = cairo_image_surface_get_width(rgb), h = cairo_image_surface_get_height(rgb);
    auto light = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(rgb) +
                                                          y * cairo_image_surface_get_stride(rgb));
        const std::uint32_t p = row[x];
        return std::min({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}) > 0x90;
    };
    constexpr int Centre = 158;
    struct Tick {
        int knots, x, y;  // the knots table's point of the tick
    };
    const Tick ticks[] = {{120, 262, 85}, {140, 286, 144}, {160, 280, 199}, {180, 255, 248}, {200, 216, 277},
                          {250, 138, 285}, {300, 76, 257}, {400, 29, 160}, {500, 49, 94}, {600, 112, 33}};
    for (const Tick& t : ticks) {
        // The tick's light pixels, from a point near its outer end.
        const double a = std::atan2(t.y - Centre, t.x - Centre);
        const std::pair<int, int> start{static_cast<int>(std::lround(Centre + 128 * std::cos(a))),
                                        static_cast<int>(std::lround(Centre + 128 * std::sin(a)))};
        ASSERT_TRUE(light(start.first, start.second)) << t.knots;
        std::set<std::pair<int, int>> mark{start};
        std::vector<std::pair<int, int>> open{start};
        while (!open.empty()) {
            auto [x, y] = open.back();
            open.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (light(x + dx, y + dy) && mark.insert({x + dx, y + dy}).second) open.push_back({x + dx, y + dy});
        }
        int near = 0;
        for (auto [x, y] : mark)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    near += dx * dx + dy * dy <= 4 && light(x + dx, y + dy) && !mark.count({x + dx, y + dy});
        EXPECT_EQ(near, 0) << t.knots << " knots: a light mark within 2 pixels of the tick";
        // A tick alone: a stroke about 19 pixels long and 3 wide.
        EXPECT_LT(mark.size(), 90u) << t.knots << " knots: the tick runs into another mark";
    }
}

TEST_F(CockpitPanel, TheNoseAndVisorFollowTheirTokens) {
    click("selectpanel", 400, 300);
    // Each token moves its own picture by its value, one to one: 807 drives element 1 and 806
    // element 2, both along y alone.
    host_->setToken(807, 35);
    host_->setToken(806, 1.25);
    host_->runFrame();
    EXPECT_EQ(element("visornose", 1).moveY, 35.0);
    EXPECT_EQ(element("visornose", 2).moveY, 1.25);
    EXPECT_EQ(element("visornose", 1).moveX, 0.0);
}

TEST_F(CockpitPanel, IconBarsOpenAndCloseTheWindowsTheyName) {
    click("selectpanel", 400, 300);
    host_->runFrame();
    EXPECT_FALSE(host_->windowOpen(0));
    for (std::uint32_t w : {17, 27, 37, 57, 117}) EXPECT_TRUE(host_->windowOpen(w)) << w;
    // No frame is run between this click and the checks, so the windows must have changed by the
    // time the click returns.
    click("iconmain", 10, 50);  // to the flight engineer
    for (std::uint32_t w : {17, 27, 37, 57, 117}) EXPECT_FALSE(host_->windowOpen(w)) << w;
    for (std::uint32_t w : {16, 26, 36, 56}) EXPECT_TRUE(host_->windowOpen(w)) << w;
    // The engineer's station has no bar: the station selection takes the user on.
    host_->openWindow(0, true);
    host_->applyWindowRequests();
    click("selectpanel", 800, 300);  // to the first officer
    host_->applyWindowRequests();
    for (std::uint32_t w : {19, 29, 39, 59}) EXPECT_TRUE(host_->windowOpen(w)) << w;
    click("iconcopilot", 15, 15);  // the overhead, from the first officer's bar
    EXPECT_TRUE(host_->windowOpen(135));
    click("iconcopilot", 10, 85);  // to the main panel: the overhead closes
    EXPECT_FALSE(host_->windowOpen(135));
    EXPECT_TRUE(host_->windowOpen(16)) << "no bar closes the engineer's windows";
}

TEST_F(CockpitPanel, TheSoundLibraryIsReleasedWhenEveryGaugeIsKilled) {
    click("selectpanel", 400, 300);
    host_->runFrames(3);
    // Shows that the library really was bound, without which the zero at the end would prove
    // nothing.
    EXPECT_GT(plat::libraryReferenceCount("GaugeSound"), 0);
    host_->reload(false);
    host_->runFrames(3);
    EXPECT_GT(plat::libraryReferenceCount("GaugeSound"), 0) << "bound again at the updates";
    // Both kinds of reload come before the shutdown, so a reference that either of them left
    // behind would show in the final count.
    host_->reload(true);
    host_->runFrames(3);
    host_->shutdown();
    EXPECT_EQ(plat::libraryReferenceCount("GaugeSound"), 0);
}

}  // namespace
