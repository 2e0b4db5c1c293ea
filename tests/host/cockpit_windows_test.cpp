// The cockpit panel's windows as the window list shows them: each title names one window,
// and none says "(empty)" itself (the window list says it of a window without gauges); each station's icon-bar window
// holds that station's own bar (the flight engineer has none in this set).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "host/panel_config.h"

namespace {

TEST(CockpitWindows, TitlesAreUniqueAndLeaveEmptinessToTheWindowList) {
    auto cfg = host::loadPanelConfig(SOLVANE_SOURCE_DIR "/panels/cockpit/panel.cfg");
    ASSERT_TRUE(cfg.read);
    EXPECT_TRUE(cfg.problems.empty()) << cfg.problems.front();
    ASSERT_EQ(cfg.windows.size(), 33u);
    std::set<std::string> titles;
    std::map<std::uint32_t, std::string> bars;
    for (const auto& w : cfg.windows) {
        EXPECT_TRUE(titles.insert(w.title).second) << "two windows are called " << w.title;
        EXPECT_NE(w.title, w.section) << "window " << w.section << " has no title";
        EXPECT_EQ(w.title.find("(empty"), std::string::npos) << w.title << ": the window list says it";
        for (const auto& g : w.gauges)
            if (g.module.starts_with("icon")) bars[w.ident] = g.module;
    }
    EXPECT_EQ(bars, (std::map<std::uint32_t, std::string>{{37, "iconmain"}, {38, "iconpilot"}, {39, "iconcopilot"}}));
}

}  // namespace
