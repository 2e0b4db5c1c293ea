// What the renderer puts on the window: read back by pixel probes, not whole-image goldens.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "host/elements/needle.h"
#include "host_fixture.h"

namespace {

using hosttest::HostTest;

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    return row[x] & 0xFFFFFF;
}
int brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; }

// A point at `distance` pixels from the pivot toward a table point.
std::pair<int, int> toward(int px, int py, int tx, int ty, double distance) {
    double dx = tx - px, dy = ty - py, len = std::hypot(dx, dy);
    return {static_cast<int>(std::lround(px + dx * distance / len)), static_cast<int>(std::lround(py + dy * distance / len))};
}

class BrakeDial : public HostTest {
protected:
    void SetUp() override {
        startPanel("[Window00]\nsize_mm=302,302\ngauge00=brakepsi!Kesto Brake Pressure, 0, 0, 302\n");
    }
    bool needleOver(int tx, int ty, bool left) {
        auto [x, y] = toward(left ? 135 : 165, 150, tx, ty, 75);
        cairo_surface_t* s = host_->paintWindow(0)->surface.get();
        int b = 0;  // the brightest pixel around the probe: the needle is thin
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) b = std::max(b, brightness(pixel(s, x + dx, y + dy)));
        return b > 180;
    }
};

TEST_F(BrakeDial, NeedlesPointAtTheTablePointOfTheirValue) {
    struct Case {
        double value;
        int leftX, leftY, rightX, rightY;
    } cases[] = {
        {0, 117, 266, 185, 266}, {6554, 37, 188, 265, 188}, {16384, 116, 38, 185, 38},
        {20000, 116, 38, 185, 38},  // clamped to full scale
        {-5, 117, 266, 185, 266},   // clamped to zero
    };
    for (const auto& c : cases) {
        host_->setToken(320, c.value);
        host_->setToken(321, c.value);
        host_->runFrames(60);  // long enough for the turn-rate limit
        EXPECT_TRUE(needleOver(c.leftX, c.leftY, true)) << c.value;
        EXPECT_TRUE(needleOver(c.rightX, c.rightY, false)) << c.value;
    }
    // Resting at zero now, and not where another value would put it.
    EXPECT_FALSE(needleOver(116, 38, true));
    EXPECT_FALSE(needleOver(37, 188, true));
    EXPECT_FALSE(needleOver(265, 188, false));
}

TEST_F(BrakeDial, TheNeedleTurnsAtMostSixDegreesAFrame) {
    host_->setToken(320, 16384);
    host_->runFrames(2);
    auto* p = host_->findPlacement("brakepsi!Kesto Brake Pressure");
    ASSERT_NE(p, nullptr);
    double top = p->elements[1].angle;
    host_->setToken(320, 0);
    host_->runFrame();
    EXPECT_NEAR(std::abs(p->elements[1].angle - top), 6.0, 1e-9);
    host_->runFrames(100);
    EXPECT_NEAR(std::abs(p->elements[1].angle - top), std::abs(host::needleAngle(*reinterpret_cast<NeedleElement*>(
                                                                   p->elements[1].element), 0) - top), 1e-9);
}

TEST_F(HostTest, IconsShowTheirPictureAndHiddenElementsVanish) {
    startPanel("[Window00]\nsize_mm=60,30\ngauge00=probe!Probe, 0, 0, 40\n");
    auto colourAt = [&](int x, int y) { return pixel(host_->paintWindow(0)->surface.get(), x, y); };
    host_->runFrame();
    EXPECT_EQ(colourAt(10, 10), 0xFF0000u);  // picture 0 of the icon at (5, 5)
    host_->setToken(103, 1);
    host_->runFrame();
    EXPECT_EQ(colourAt(10, 10), 0x00FF00u);  // picture 1
    host_->setToken(103, -1);
    host_->runFrame();
    EXPECT_EQ(colourAt(10, 10), 0x336699u);  // negative: hidden, the background shows
    EXPECT_EQ(colourAt(50, 10), host::WindowBackground) << "outside the gauge the window is bare";
}

TEST(NeedleTable, AnglesStayContinuousAcrossTheSeam) {
    // Points around the left side of a pivot at (100, 100): the angle passes 180 degrees.
    NeedlePoint table[] = {{{100, 200}, 0, 0}, {{0, 100}, 50, 0}, {{100, 0}, 100, 0}};
    NeedleElement n{};
    n.header.position = {100, 100};
    n.table = table;
    n.tableCount = 3;
    host::prepareNeedleTable(n);
    EXPECT_NEAR(table[0].degrees, 90, 1e-9);
    EXPECT_NEAR(table[1].degrees, 180, 1e-9);
    EXPECT_NEAR(table[2].degrees, 270, 1e-9);
    EXPECT_NEAR(host::needleAngle(n, 75), 225, 1e-9);
    EXPECT_NEAR(host::needleAngle(n, -10), 90, 1e-9);   // beyond the table: the nearer end
    EXPECT_NEAR(host::needleAngle(n, 1e9), 270, 1e-9);
    EXPECT_NEAR(host::needleAngle(n, std::nan("")), 90, 1e-9);
}

}  // namespace
