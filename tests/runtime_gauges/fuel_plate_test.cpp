// The fuel mass plate drawn by the host at its own size: the digits of every mass an
// aircraft can carry lie whole inside the plate's two windows, right-aligned, none cut at
// the plate's edge.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/host/host_fixture.h"

namespace {

// The plate's windows (resources/fuelmass/0x1100.svg), inside their frames.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 excluded
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
constexpr Box FirstWindow{14, 12, 116, 30}, SecondWindow{14, 29, 116, 47};
constexpr int PlateWidth = 120, PlateHeight = 53;

// The plate alone at its own size on a window that fits it.
class FuelPlate : public hosttest::HostTest {
protected:
    void SetUp() override {
        startPanel("[Window00]\nsize_mm=" + std::to_string(PlateWidth) + "," + std::to_string(PlateHeight) +
                   "\ngauge00=fuelmass!fuelmass, 0, 0, " + std::to_string(PlateWidth) + "\n");
        ASSERT_TRUE(host_->problems.empty()) << host_->problems.front();
    }
    // The text colour (pure red) where it is drawn at full strength, away from the dark
    // red of the windows and the grey of the plate.
    static bool ink(cairo_surface_t* s, int x, int y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                           y * cairo_image_surface_get_stride(s));
        const std::uint32_t p = row[x];
        return ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) <= 100 && (p & 0xFF) <= 100;
    }
    std::string text(int element) {
        return host_->findPlacement("fuelmass!fuelmass")->elements.at(static_cast<std::size_t>(element)).text;
    }
};

TEST_F(FuelPlate, EveryDigitOfAnAircraftsFuelMassIsInsideItsWindow) {
    // Pounds for the masses shown (× 5/11): six digits and a sign is more than any aircraft
    // carries; 8 covers the most of its digit cell.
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
        cairo_surface_t* shown = host_->paintWindow(0)->surface.get();
        int inFirst = 0, inSecond = 0, outside = 0, rightmost = 0;
        for (int y = 0; y < PlateHeight; ++y)
            for (int x = 0; x < PlateWidth; ++x) {
                if (!ink(shown, x, y)) continue;
                const bool first = FirstWindow.holds(x, y), second = SecondWindow.holds(x, y);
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
