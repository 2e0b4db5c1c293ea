// The fuel mass plate drawn by the host at its own size: the digits of every mass an
// aircraft can carry lie whole inside the plate's two windows, right-aligned, none cut at
// the plate's edge.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "host/host.h"

namespace {

// The plate's windows (resources/fuelmass/0x1100.svg), inside their frames.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 excluded
};
constexpr Box FirstWindow{14, 12, 116, 30}, SecondWindow{14, 29, 116, 47};
constexpr int PlateWidth = 120, PlateHeight = 53;

class FuelPlate : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("solvane-fuelplate-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        std::ofstream(root_ / "panel.cfg") << "[Window00]\nsize_mm=" << PlateWidth << "," << PlateHeight
                                           << "\ngauge00=fuelmass!fuelmass, 0, 0, " << PlateWidth << "\n";
        host::HostOptions o;
        o.panel = root_ / "panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.root = root_;
        host_ = std::make_unique<host::Host>(o);
        host_->start();
        ASSERT_TRUE(host_->problems.empty()) << host_->problems.front();
    }
    void TearDown() override {
        host_.reset();
        std::filesystem::remove_all(root_);
    }
    // The text colour (pure red) where it is drawn at full strength, away from the dark
    // red of the windows and the grey of the plate.
    bool ink(int x, int y) {
        cairo_surface_t* s = host_->paintWindow(0)->surface.get();
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                           y * cairo_image_surface_get_stride(s));
        const std::uint32_t p = row[x];
        return ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) <= 100 && (p & 0xFF) <= 100;
    }
    std::string text(int element) {
        return host_->findPlacement("fuelmass!fuelmass")->elements.at(static_cast<std::size_t>(element)).text;
    }

    std::filesystem::path root_;
    std::unique_ptr<host::Host> host_;
};

TEST_F(FuelPlate, EveryDigitOfAnAircraftsFuelMassIsInsideItsWindow) {
    // Pounds for the masses shown (× 5/11): six digits and a sign is more than any aircraft
    // carries; 8 is the widest digit.
    const struct {
        double firstPounds, tankPounds;  // token 791; each of the four tanks
        const char* first;
        const char* second;
    } cases[] = {
        {888888 * 2.2, -888888 * 2.2 / 4, "  888888", " -888888"},
        {22000, 5500, "   10000", "   10000"},
        {2.2, 0, "       1", "       0"},
    };
    for (const auto& c : cases) {
        host_->setToken(791, c.firstPounds);
        for (int tank : {638, 657, 676, 695}) host_->setToken(tank, c.tankPounds);
        host_->runFrame();
        ASSERT_EQ(text(1), c.first);
        ASSERT_EQ(text(2), c.second);
        int inFirst = 0, inSecond = 0, outside = 0, rightmost = 0;
        for (int y = 0; y < PlateHeight; ++y)
            for (int x = 0; x < PlateWidth; ++x) {
                if (!ink(x, y)) continue;
                const bool first = x >= FirstWindow.x0 && x < FirstWindow.x1 && y >= FirstWindow.y0 && y < FirstWindow.y1;
                const bool second =
                    x >= SecondWindow.x0 && x < SecondWindow.x1 && y >= SecondWindow.y0 && y < SecondWindow.y1;
                inFirst += first;
                inSecond += second && !first;
                outside += !first && !second;
                rightmost = std::max(rightmost, x);
            }
        EXPECT_GT(inFirst, 20) << c.first;
        EXPECT_GT(inSecond, 20) << c.second;
        EXPECT_EQ(outside, 0) << c.first << " / " << c.second << ": text drawn outside the windows";
        EXPECT_LT(rightmost, FirstWindow.x1 - 1) << "the last digit ends short of the window's frame";
        EXPECT_GT(rightmost, FirstWindow.x1 - 6) << "the digits are right-aligned at the window's end";
    }
}

}  // namespace
