// What the canvas covers on the pixel grid, the same on every backend: pixel (i, j) is the
// square from (i, j) to (i + 1, j + 1), and drawn hard-edged a fill or stroke covers the
// pixels whose centres it holds (ties going up and left). Lines of each width and end, dots,
// rectangles on and off the grid, a turned one and a circle; canvases that share a surface
// keep their own clips. The GDI backend rounds its points so as to cover the same pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "platform/surface.h"
#include "tests/platform/surface_probes.h"

namespace {

using surfaceprobes::blackSurface;
using surfaceprobes::Box;
using surfaceprobes::paintedBox;

struct Shape {
    const char* name;
    std::function<void(plat::Canvas&)> draw;
    Box covered;
    int count;  // pixels painted; -1: every pixel of the box
    // Curves reach GDI as polygons on the pixel grid: their edges may lie a pixel off
    // Cairo's, and so many pixels more or fewer be painted.
    int edgeSlack = 0, countSlack = 0;
};

void line(plat::Canvas& c, double width, plat::LineCap cap, double x0, double y0, double x1, double y1) {
    c.setPen(0xFFFFFF, width, cap);
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
}

TEST(CanvasGrid, ShapesCoverThePixelsWhoseCentresTheyHoldHardEdged) {
    using plat::LineCap;
    const Shape shapes[] = {
        {"filled rectangle on the grid", [](plat::Canvas& c) { c.rectangle(2, 3, 8, 6), c.fill(); }, {2, 3, 9, 8}, -1},
        {"filled rectangle off the grid by half a pixel",
         [](plat::Canvas& c) { c.rectangle(2.5, 2.5, 4, 3), c.fill(); }, {2, 2, 5, 4}, -1},
        {"one-pixel line through pixel centres, flat ends",
         [](plat::Canvas& c) { line(c, 1, LineCap::Flat, 5.5, 20.5, 35.5, 20.5); }, {5, 20, 34, 20}, -1},
        {"one-pixel line, square ends", [](plat::Canvas& c) { line(c, 1, LineCap::Square, 5.5, 20.5, 35.5, 20.5); },
         {5, 20, 35, 20}, -1},
        {"one-pixel diagonal, square ends", [](plat::Canvas& c) { line(c, 1, LineCap::Square, 5.5, 5.5, 25.5, 25.5); },
         {5, 5, 25, 25}, 21},
        {"one-pixel line on a grid line (the tie goes up)",
         [](plat::Canvas& c) { line(c, 1, LineCap::Flat, 5, 10, 35, 10); }, {5, 9, 34, 9}, -1},
        {"two-pixel line on a grid line", [](plat::Canvas& c) { line(c, 2, LineCap::Flat, 5, 10, 35, 10); },
         {5, 9, 34, 10}, -1},
        {"eight-pixel line, flat ends", [](plat::Canvas& c) { line(c, 8, LineCap::Flat, 10, 30, 30, 30); },
         {10, 26, 29, 33}, -1},
        {"eight-pixel line, square ends", [](plat::Canvas& c) { line(c, 8, LineCap::Square, 10, 30, 30, 30); },
         {6, 26, 33, 33}, -1},
        {"three-pixel vertical line", [](plat::Canvas& c) { line(c, 3, LineCap::Flat, 20.5, 4, 20.5, 14); },
         {19, 4, 21, 13}, -1},
        {"one-pixel round dot", [](plat::Canvas& c) { line(c, 1, LineCap::Round, 10.5, 10.5, 10.5, 10.5); },
         {10, 10, 10, 10}, -1},
        {"three-pixel round dot", [](plat::Canvas& c) { line(c, 3, LineCap::Round, 10.5, 10.5, 10.5, 10.5); },
         {9, 9, 11, 11}, -1},
        {"a dot with flat ends is nothing", [](plat::Canvas& c) { line(c, 5, LineCap::Flat, 20.5, 20.5, 20.5, 20.5); },
         {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 0},
        {"so is one with square ends (they have no direction)",
         [](plat::Canvas& c) { line(c, 5, LineCap::Square, 20.5, 20.5, 20.5, 20.5); },
         {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 0},
        {"filled circle", [](plat::Canvas& c) { c.arc(20.5, 20.5, 4.2, 0, 2 * std::numbers::pi), c.fill(); },
         {16, 16, 24, 24}, 61, 1, 8},
        {"rectangle turned a quarter about (10, 10)", [](plat::Canvas& c) {
             c.translate(10, 10);
             c.rotate(std::numbers::pi / 2);  // +x now points down
             c.rectangle(2, -1, 6, 2);
             c.fill();
         }, {9, 12, 10, 17}, -1},
        {"closed outline, one pixel", [](plat::Canvas& c) {
             c.setPen(0xFFFFFF, 1, LineCap::Square);
             c.rectangle(4.5, 4.5, 10, 6);
             c.stroke();
         }, {4, 4, 14, 10}, 2 * 11 + 2 * 5},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto s = blackSurface(40, 40);
        ASSERT_NE(s, nullptr);
        plat::Canvas c(*s);
        c.antialias(false);
        c.setBrush(0xFFFFFF);
        shape.draw(c);
        int count = 0;
        const Box painted = paintedBox(*s, &count), &b = shape.covered;
        if (shape.edgeSlack == 0) {
            EXPECT_EQ(painted, b);
        } else {
            for (auto [got, want] : {std::pair{painted.x0, b.x0}, {painted.y0, b.y0}, {painted.x1, b.x1}, {painted.y1, b.y1}})
                EXPECT_LE(std::abs(got - want), shape.edgeSlack) << painted;
        }
        EXPECT_NEAR(count, shape.count >= 0 ? shape.count : (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1), shape.countSlack);
    }
}

TEST(CanvasGrid, CanvasesOnOneSurfaceKeepTheirOwnClips) {
    auto s = blackSurface(20, 20);
    ASSERT_NE(s, nullptr);
    plat::Canvas left(*s), whole(*s);
    left.rectangle(0, 0, 10, 20);
    left.clipToPath();
    auto paint = [&](plat::Canvas& c, std::uint32_t rgb) {
        c.setBrush(rgb);
        c.rectangle(0, 0, 20, 20);
        c.fill();
    };
    paint(left, 0x0000FF);
    EXPECT_EQ(s->pixel(9, 5), 0x0000FFu);
    EXPECT_EQ(s->pixel(10, 5), 0u);
    paint(whole, 0x00FF00);  // the other canvas is not clipped by the first one's clip
    EXPECT_EQ(s->pixel(19, 19), 0x00FF00u);
    paint(left, 0xFF0000);  // and the first one is clipped again
    EXPECT_EQ(s->pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(s->pixel(10, 5), 0x00FF00u);

    // A clip inside save/restore goes with the restore; the one before it stays.
    left.save();
    left.rectangle(0, 0, 5, 5);
    left.clipToPath();
    paint(left, 0xFFFFFF);
    EXPECT_EQ(s->pixel(5, 5), 0xFF0000u);
    left.restore();
    paint(left, 0x808080);
    EXPECT_EQ(s->pixel(5, 5), 0x808080u);
    EXPECT_EQ(s->pixel(10, 5), 0x00FF00u);
    left.resetClip();
    paint(left, 0x101010);
    EXPECT_EQ(s->pixel(19, 0), 0x101010u);
}

}  // namespace
