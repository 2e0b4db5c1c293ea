// Nothing of the moving sky and ground, nor of the bank scale, shows past the attitude
// indicator's case: outside the case's window every pixel the window shows is the one the
// case alone shows, at every attitude, by day and at night, at the design size and zoomed.
// Read from the pixels of the window's picture.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "outside/mm_master/mm_master.h"

namespace {

constexpr const char* HorizonPanel = R"([Window00]
size_mm=302,302
gauge00=horizon3!horizon3, 0, 0, 302
)";

// The case's window is a circle of radius 116 about (150, 148); from radius 119 outwards
// (past the window's shaded edge) every pixel belongs to the case or to what lies behind it.
constexpr double WindowX = 150, WindowY = 148, OutsideRadius = 119;

// Sprites in chain order: the pitch card by day and at night, the bank scale by day and at
// night.
constexpr std::size_t MovingElements[] = {1, 2, 3, 4};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

Picture copyOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    Picture p;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    p.pixels.resize(static_cast<std::size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < p.width; ++x) p.pixels[static_cast<std::size_t>(y * p.width + x)] = row[x];
    }
    return p;
}

struct Attitude {
    double pitch, bank;
};
// Level, the gallery's climbing turn, banks both ways and inverted, and the card at both of
// its stops, level and banked: each sends a corner or an edge of the card toward the case's
// rim.
constexpr Attitude Attitudes[] = {
    {0, 0},    {8, 20},   {0, 45},    {0, -45},  {0, 90},    {0, 180},  {43, 0},   {-43, 0},
    {43, 30},  {-43, -30}, {43, 90},  {-43, 135}, {20, -60},  {-30, -120}, {43, 180}, {-43, 225},
};

class HorizonCaseEdge : public hosttest::HostTest, public ::testing::WithParamInterface<std::tuple<bool, double>> {
protected:
    void SetUp() override {
        const auto [night, zoom] = GetParam();
        std::string error;
        ASSERT_TRUE(lights_.writeWord("mm_master", 0x168, night ? 1 : 0, error)) << error;
        startPanel(HorizonPanel);
        host_->reload(true);  // the block is looked for once per module life
        host_->setZoom(zoom);
        host_->runFrame();
        host::Placement* p = host_->findPlacement("horizon3!horizon3", 1);
        ASSERT_NE(p, nullptr);
        placement_ = p;
        const bool nightShown = !(p->elements[2].element->imageFlags & ImageHidden);
        ASSERT_EQ(nightShown, night);
    }

    // The case alone: the window's picture with the moving elements hidden (the gauge's next
    // update shows them again).
    Picture caseAlone() {
        for (std::size_t i : MovingElements) placement_->elements[i].element->imageFlags |= ImageHidden;
        return copyOf(host_->paintWindow(0, true)->surface.get());
    }

    // The window's picture at an attitude, as the window shows it after the frame.
    Picture at(const Attitude& a) {
        EXPECT_TRUE(host_->setToken(0x4E, a.pitch));
        EXPECT_TRUE(host_->setToken(0x50, a.bank));
        host_->runFrame();
        return copyOf(host_->paintWindow(0)->surface.get());
    }

    outside::BlockPublisher lights_;
    host::Placement* placement_ = nullptr;
};

TEST_P(HorizonCaseEdge, OutsideTheCaseWindowOnlyTheCaseShows) {
    const double zoom = std::get<1>(GetParam());
    const Picture reference = caseAlone();
    const double cx = WindowX * zoom, cy = WindowY * zoom, r = OutsideRadius * zoom;
    for (const Attitude& a : Attitudes) {
        const Picture shown = at(a);
        ASSERT_EQ(shown.width, reference.width);
        ASSERT_EQ(shown.height, reference.height);
        int leaks = 0;
        std::string first;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy < r * r || shown.at(x, y) == reference.at(x, y)) continue;
                if (leaks++ < 4) {
                    char where[64];
                    std::snprintf(where, sizeof where, " (%d, %d) %06x for %06x", x, y, shown.at(x, y), reference.at(x, y));
                    first += where;
                }
            }
        EXPECT_EQ(leaks, 0) << "pitch " << a.pitch << ", bank " << a.bank << ":" << first;
    }
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, HorizonCaseEdge,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0, 2.5)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) ? "Night" : "Day") +
                                    (std::get<1>(param.param) == 1.0 ? "AtDesignSize" : "Zoomed");
                         });

}  // namespace
