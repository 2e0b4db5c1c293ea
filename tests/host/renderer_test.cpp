// What the renderer puts on the window: read back by pixel probes, not whole-image goldens.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frame/picture_key.h"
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

// An SVG file rendered at a size by librsvg, keyed as the build keys the module's pictures.
host::SurfaceRef artAt(const std::string& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string svg = bytes.str();
    host::SurfaceRef out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!handle) return out;
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_flush(argb);
    for (int y = 0; y < height; ++y) {
        auto* from = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(argb) +
                                                            y * cairo_image_surface_get_stride(argb));
        auto* to = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out.get()) +
                                                    y * cairo_image_surface_get_stride(out.get()));
        for (int x = 0; x < width; ++x) to[x] = frame::keyedPixel(from[x]);
    }
    cairo_surface_destroy(argb);
    cairo_surface_mark_dirty(out.get());
    return out;
}

// The largest difference of one colour channel between a picture and the art over a w x h
// box, where the art is not the colour key (there the window shows through).
int largestDifference(cairo_surface_t* shown, cairo_surface_t* art, int w, int h) {
    int most = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixel(shown, x, y), q = pixel(art, x, y);
            if (q == 0) continue;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
        }
    return most;
}

// The take-off/go-around button's art is 26 pixels square (resources/goaround/167.svg). Drawn
// at another size, by its panel line or the zoom or both, the window shows that art rendered
// at the size it is drawn: not the 26-pixel bitmap smoothed four times larger, whose legend
// reads "TO;GA", nor shrunk by dropping pixels.
TEST_F(HostTest, AGaugeDrawnAtAnotherSizeShowsItsArtRenderedAtThatSize) {
    const struct {
        int width;    // on the panel line, design pixels
        double zoom;
        int drawn;    // window pixels
    } cases[] = {{104, 1, 104}, {208, 0.5, 104}, {52, 2, 104}, {26, 4, 104}, {39, 1, 39}, {13, 1, 13}, {26, 1, 26}};
    const std::string art = std::string(SOLVANE_SOURCE_DIR) + "/resources/goaround/167.svg";
    for (const auto& c : cases) {
        SCOPED_TRACE("TO/GA " + std::to_string(c.width) + " wide at zoom " + std::to_string(c.zoom));
        TearDown();
        startPanel("[Window00]\nsize_mm=" + std::to_string(c.width) + "," + std::to_string(c.width) +
                   "\ngauge00=goaround!747Toga, 0, 0, " + std::to_string(c.width) + "\n");
        host_->setZoom(c.zoom);
        host_->runFrame();
        cairo_surface_t* shown = host_->paintWindow(0)->surface.get();
        ASSERT_EQ(cairo_image_surface_get_width(shown), c.drawn);
        host::SurfaceRef expected = artAt(art, c.drawn, c.drawn);
        EXPECT_LE(largestDifference(shown, expected.get(), c.drawn, c.drawn), 2);
    }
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
