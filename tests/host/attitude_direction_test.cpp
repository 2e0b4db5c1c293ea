// The host's angle conventions meet the attitude indicator's picture: a right bank (token
// 0x50 positive) raises the horizon's right side, as a pilot banking right sees it, and nose
// down (token 0x4E negative) raises the horizon. Read from the pixels the window shows.
#include <cairo.h>

#include <cstdint>

#include "host_fixture.h"

namespace {

using hosttest::HostTest;

// At its own size, so that window pixels are the gauge's; the card turns about (151, 148).
constexpr const char* HorizonPanel = R"([Window00]
size_mm=302,302
gauge00=horizon3!horizon3, 0, 0, 302
)";
constexpr int PivotX = 151, PivotY = 148;

struct SkyAndGround {
    int sky = 0, ground = 0;
};

// The sky is blue, the ground brown: counts each in a box of the window's picture.
SkyAndGround classify(host::Host& h, int x0, int y0, int x1, int y1) {
    cairo_surface_t* s = h.paintWindow(0)->surface.get();
    cairo_surface_flush(s);
    SkyAndGround n;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s));
        for (int x = x0; x < x1; ++x) {
            int r = (row[x] >> 16) & 0xFF, b = row[x] & 0xFF;
            n.sky += b > r + 40;
            n.ground += r > b + 20;
        }
    }
    return n;
}

class AttitudeDirections : public HostTest {
protected:
    void fly(double pitch, double bank) {
        ASSERT_TRUE(host_->setToken(0x4E, pitch));
        ASSERT_TRUE(host_->setToken(0x50, bank));
        host_->runFrame();
    }
    // Bands 5 to 15 pixels above the pivot, 40 to 80 pixels to its left and right: with 20
    // degrees of bank the horizon crosses them 15 to 29 pixels above or below the pivot.
    SkyAndGround left() { return classify(*host_, PivotX - 80, PivotY - 15, PivotX - 40, PivotY - 5); }
    SkyAndGround right() { return classify(*host_, PivotX + 40, PivotY - 15, PivotX + 80, PivotY - 5); }
};

TEST_F(AttitudeDirections, ARightBankRaisesTheHorizonsRightSide) {
    startPanel(HorizonPanel);
    constexpr int Band = 40 * 10;
    fly(0, 20);
    EXPECT_GT(left().sky, Band * 9 / 10);
    EXPECT_GT(right().ground, Band * 9 / 10);
    fly(0, -20);  // a left bank: the other way
    EXPECT_GT(left().ground, Band * 9 / 10);
    EXPECT_GT(right().sky, Band * 9 / 10);
    fly(0, 0);  // level: above the pivot is sky on both sides
    EXPECT_GT(left().sky, Band * 9 / 10);
    EXPECT_GT(right().sky, Band * 9 / 10);
}

TEST_F(AttitudeDirections, NoseDownRaisesTheHorizon) {
    startPanel(HorizonPanel);
    // 10 degrees nose down moves the card 20 pixels up: just above the pivot is ground; nose
    // up it is sky. (Below the pivot lie the reference bar's wings.)
    auto abovePivot = [&] { return classify(*host_, PivotX - 60, PivotY - 14, PivotX - 20, PivotY - 6); };
    fly(-10, 0);
    EXPECT_GT(abovePivot().ground, 40 * 8 * 9 / 10);
    fly(10, 0);
    EXPECT_GT(abovePivot().sky, 40 * 8 * 9 / 10);
}

}  // namespace
