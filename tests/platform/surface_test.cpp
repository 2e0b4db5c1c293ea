/*
 * Draws on small in-memory surfaces, through plat::Canvas or through Cairo itself, and reads the
 * result back as 0xRRGGBB words. The first group covers the pixel storage: direct access, refused
 * sizes and PNG output. The second covers drawing: strokes, clips, transforms, text and bad
 * numbers. Shapes start from a black surface, so a non-zero pixel means paint, and the helpers
 * count such pixels or find the columns they span.
 */
#include "platform/surface.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

// Cairo's font cache and fontconfig's parsed configuration are kept until exit in a
// form the leak checker cannot follow (bounded: one set per font face used), so the
// sanitizer build reports them when text has been drawn. They are not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer asks for this text at run time and drops a leak when a frame of its allocation
    // stack matches the pattern. The symbol has to be visible for the runtime to find it.
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

// Null when the surface cannot be made, so callers check the result before using it.
std::unique_ptr<plat::Surface> blackSurface(int w, int h) {
    auto s = plat::Surface::create(w, h);
    if (s) s->fill(0x000000);
    return s;
}

// Columns (x) holding any non-black pixel, as [min, max]; min > max when none.
std::pair<int, int> paintedColumns(const plat::Surface& s) {
    // The limits start the wrong way round so that the first painted pixel sets both; with no
    // paint they come back unchanged, as INT_MAX and INT_MIN.
    int lo = INT_MAX, hi = INT_MIN;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

int paintedCount(const plat::Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) != 0;
    return n;
}

TEST(Surface, CanvasFillReadsBackAsTheSameRgbWord) {
    auto s = blackSurface(8, 6);
    ASSERT_NE(s, nullptr);
    {
        plat::Canvas c(*s);
        c.setBrush(0x123456);
        c.rectangle(0, 0, 8, 6);
        c.fill();
    }
    EXPECT_EQ(s->pixel(0, 0), 0x123456u);
    EXPECT_EQ(s->pixel(7, 5), 0x123456u);
    EXPECT_EQ(s->row(3)[4] & 0x00FFFFFFu, 0x123456u);  // native 32-bit words, one per pixel
    EXPECT_GE(s->stride(), 8 * 4);
}

TEST(Surface, DirectWritesAreSeenByCairo) {
    auto source = blackSurface(4, 4);
    auto copy = blackSurface(4, 4);
    ASSERT_TRUE(source && copy);
    source->setPixel(1, 2, 0xABCDEF);
    source->row(3)[0] = 0x00FEDCBA;
    // Cairo has to be told when pixels change behind its back, before it next reads the surface as
    // a source.
    source->markDirty();

    cairo_t* cr = cairo_create(copy->cairoSurface());
    cairo_set_source_surface(cr, source->cairoSurface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(copy->pixel(1, 2), 0xABCDEFu);
    EXPECT_EQ(copy->pixel(0, 3), 0xFEDCBAu);
    EXPECT_EQ(copy->pixel(0, 0), 0u);
}

TEST(Surface, PixelAccessOutsideIsHarmless) {
    auto s = plat::Surface::create(5, 3);
    ASSERT_NE(s, nullptr);
    s->fill(0x010203);
    // Four points lie one step past an edge; the extreme ones would overflow an offset computed
    // before the range is checked.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {INT_MIN, INT_MIN}, {INT_MAX, 1}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(s->pixel(x, y), 0u);
        // White differs from the fill, so the loop below would show a write that landed inside
        // after all: with rows of five words, (5, 0) would wrap round to (0, 1).
        s->setPixel(x, y, 0xFFFFFF);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s->pixel(x, y), 0x010203u) << x << "," << y;
}

TEST(Surface, UnusableSizesAndInjectedFailuresGiveNoSurface) {
    // 100000 is past the 32767 pixels Cairo allows for a side, even though the other side is only
    // 1.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, INT_MIN}, {100000, 1}, {INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(plat::Surface::create(w, h), nullptr);
    }
    // The count is used up by the next two creations, and the third works again.
    plat::testing::failSurfaceCreation(2);
    EXPECT_EQ(plat::Surface::create(4, 4), nullptr);
    EXPECT_EQ(plat::Surface::create(4, 4), nullptr);
    EXPECT_NE(plat::Surface::create(4, 4), nullptr);
}

TEST(Surface, PngIsWrittenAndReadsBackTheSamePixels) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("solvane-surface-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "picture.png";

    auto s = blackSurface(6, 4);
    ASSERT_NE(s, nullptr);
    s->setPixel(0, 0, 0xFF0000);
    s->setPixel(5, 3, 0x00FF80);
    s->setPixel(2, 1, 0x123456);
    ASSERT_TRUE(s->writePng(file));

    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 6);
    EXPECT_EQ(cairo_image_surface_get_height(png), 4);
    // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // words. The mask drops the top byte, which is not part of the colour.
    const auto at = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(png);
        return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(png))[x] &
               0x00FFFFFFu;
    };
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(5, 3), 0x00FF80u);
    EXPECT_EQ(at(2, 1), 0x123456u);
    EXPECT_EQ(at(1, 1), 0u);
    cairo_surface_destroy(png);

    EXPECT_FALSE(s->writePng(dir / "no such folder" / "picture.png"));
    fs::remove_all(dir);
}

TEST(Canvas, StrokedLinePaintsAlongItAndNowhereElse) {
    auto s = blackSurface(40, 40);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    // Without antialiasing a pixel is either fully painted or untouched, so exact colours can be
    // compared.
    c.antialias(false);
    c.setPen(0xFFFFFF, 2.0);
    c.moveTo(5, 20);
    c.lineTo(35, 20);
    c.stroke();
    // A pen 2 wide centred on y = 20 covers rows 19 and 20, from column 5 to 34. The loop leaves
    // out column 5, the first one at the end point.
    for (int x = 6; x < 35; ++x) EXPECT_EQ(s->pixel(x, 20), 0xFFFFFFu) << x;
    EXPECT_EQ(s->pixel(20, 17), 0u);
    EXPECT_EQ(s->pixel(20, 23), 0u);
    EXPECT_EQ(s->pixel(2, 20), 0u);
    EXPECT_EQ(s->pixel(37, 20), 0u);  // flat caps end at the end points

    // The stroke cleared the path: a second stroke draws nothing more.
    const int before = paintedCount(*s);
    c.setPen(0xFF0000, 2.0);
    c.stroke();
    EXPECT_EQ(paintedCount(*s), before);
}

TEST(Canvas, LineCapsReachPastTheEndPointsAsTheirKindSays) {
    const struct {
        plat::LineCap cap;
        bool pastEnd;
    } cases[] = {{plat::LineCap::Flat, false}, {plat::LineCap::Square, true}, {plat::LineCap::Round, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.cap));
        auto s = blackSurface(40, 40);
        ASSERT_NE(s, nullptr);
        plat::Canvas c(*s);
        c.antialias(false);
        c.setPen(0x00FF00, 8.0, k.cap);
        c.moveTo(10, 20);
        c.lineTo(30, 20);
        c.stroke();
        // Half the pen is 4, so a cap reaches from 30 to 34 and from 10 back to 6, over columns 32
        // and 7. The corner pixel (33, 23) has its centre 3.5 right of and 3.5 below the end
        // point, about 4.95 away: inside the square, outside the circle of radius 4.
        EXPECT_EQ(s->pixel(32, 20) != 0, k.pastEnd);
        EXPECT_EQ(s->pixel(7, 20) != 0, k.pastEnd);
        EXPECT_EQ(s->pixel(20, 20), 0x00FF00u);
        // A square cap fills the corner a round one leaves out.
        EXPECT_EQ(s->pixel(33, 23) != 0, k.cap == plat::LineCap::Square);
    }
}

TEST(Canvas, PenAndBrushAreSeparateAndRestoredWithTheState) {
    auto s = blackSurface(30, 30);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.antialias(false);
    c.setPen(0xFF0000, 2.0);
    c.setBrush(0x0000FF);
    // The green pen and yellow brush set after this are dropped by restore, so the rectangle must
    // come out blue with a red edge.
    c.save();
    c.setPen(0x00FF00, 2.0);
    c.setBrush(0xFFFF00);
    c.restore();
    c.rectangle(5, 5, 20, 20);
    // The path has to survive the fill because the stroke uses it again. Stroking second also puts
    // the inner half of the pen on top of the blue.
    c.fillPreserve();
    c.stroke();
    // The 2-pixel pen straddles the edges: at x = 5 it covers columns 4 and 5.
    EXPECT_EQ(s->pixel(15, 15), 0x0000FFu);
    EXPECT_EQ(s->pixel(6, 15), 0x0000FFu);
    EXPECT_EQ(s->pixel(5, 15), 0xFF0000u);
    EXPECT_EQ(s->pixel(4, 15), 0xFF0000u);
    EXPECT_EQ(s->pixel(3, 15), 0u);
    EXPECT_EQ(s->pixel(15, 25), 0xFF0000u);
    EXPECT_EQ(s->pixel(15, 26), 0u);
}

TEST(Canvas, ClipKeepsPaintInsideUntilReset) {
    auto s = blackSurface(20, 20);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.antialias(false);
    c.rectangle(5, 5, 10, 10);
    c.clipToPath();
    c.setBrush(0xFFFFFF);
    c.rectangle(0, 0, 20, 20);
    c.fill();
    // The clip spans columns 5 to 14, so 4 and 15 are the first ones outside it.
    EXPECT_EQ(s->pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(s->pixel(4, 10), 0u);
    EXPECT_EQ(s->pixel(15, 10), 0u);
    c.resetClip();
    c.setBrush(0x808080);
    c.rectangle(0, 0, 20, 20);
    c.fill();
    EXPECT_EQ(s->pixel(0, 0), 0x808080u);
}

TEST(Canvas, TranslateAndRotateMoveWhatIsDrawn) {
    auto s = blackSurface(20, 20);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.antialias(false);
    c.setBrush(0xFFFFFF);
    // The order matters: the rotation turns about the new origin, so (x, y) lands on (10 - y, 10 +
    // x). The rectangle covers x 9 to 11 and y 12 to 18, which holds (10, 15) but not (15, 10).
    // Rotating first would carry the origin to (-10, 10), off the surface.
    c.translate(10, 10);
    c.rotate(std::numbers::pi / 2);  // +x now points down
    c.rectangle(2, -1, 6, 2);
    c.fill();
    EXPECT_NE(s->pixel(10, 15), 0u);
    EXPECT_EQ(s->pixel(15, 10), 0u);
}

TEST(Canvas, TextIsPaintedWithTheBrushAndAlignedByItsAdvance) {
    const auto draw = [](plat::TextAlign align) {
        auto s = blackSurface(100, 30);
        plat::Canvas c(*s);
        c.setBrush(0xFFFFFF);
        c.text(50, 20, "W0W0", "DejaVu Sans", 14, 400, align);
        return s;
    };
    // Measuring paints nothing, so a single pixel is enough of a surface.
    auto probe = blackSurface(1, 1);
    plat::Canvas measure(*probe);
    const double width = measure.textWidth("W0W0", "DejaVu Sans", 14);
    ASSERT_GT(width, 20.0);
    EXPECT_GT(measure.textWidth("W0W0", "DejaVu Sans", 14, 700), width);  // heavy weights are bold
    EXPECT_EQ(measure.textWidth("W0W0", "DejaVu Sans", 0), 0.0);

    const auto [leftLo, leftHi] = paintedColumns(*draw(plat::TextAlign::Left));
    // The ink may pass the advance box by about a pixel, as antialiased edges spill over and the
    // width is cut to a whole number.
    EXPECT_GE(leftLo, 49);
    EXPECT_LE(leftHi, 51 + static_cast<int>(width));
    const auto [rightLo, rightHi] = paintedColumns(*draw(plat::TextAlign::Right));
    EXPECT_GE(rightLo, 49 - static_cast<int>(width));
    EXPECT_LE(rightHi, 51);
    const auto [midLo, midHi] = paintedColumns(*draw(plat::TextAlign::Centre));
    EXPECT_LT(midLo, 50);
    EXPECT_GT(midHi, 50);
    // The ink reaches about equally far to both sides of x = 50; the slack of 3 allows for the
    // blank margins of the outer letters and for rounding.
    EXPECT_LE(std::abs((50 - midLo) - (midHi - 50)), 3);
}

TEST(Canvas, TextPathAddsTheOutlinesToThePath) {
    auto s = blackSurface(60, 30);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.setBrush(0xFFFFFF);
    c.textPath(5, 22, "H", "DejaVu Sans", 20, 700);
    EXPECT_EQ(paintedCount(*s), 0);  // nothing until the path is used
    c.fill();
    EXPECT_GT(paintedCount(*s), 20);
    EXPECT_LT(paintedColumns(*s).second, 30);
}

TEST(Canvas, BadInputLeavesTheCanvasWorking) {
    // Being constexpr, these two can be used in the lambdas below without a capture.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A Cairo context that has met an error stays in it and ignores later drawing, so one bad
    // value let through would silence the canvas for good. The entries try an unmatched restore,
    // non-finite and huge numbers, negative sizes, malformed UTF-8 and an embedded zero byte.
    const std::function<void(plat::Canvas&)> badCalls[] = {
        [](plat::Canvas& c) { c.restore(); },
        [](plat::Canvas& c) { c.translate(nan, 1); },
        [](plat::Canvas& c) { c.rotate(inf); },
        [](plat::Canvas& c) { c.moveTo(nan, nan); c.lineTo(inf, 0); c.arc(5, 5, nan, 0, 1); },
        [](plat::Canvas& c) { c.arc(0, 0, 1e200, 0, 7); c.arc(5, 5, -3, 0, 1); c.stroke(); },
        [](plat::Canvas& c) { c.arc(5, 5, 3, 1e300, -1e300); c.arc(5, 5, 3, 0, -1e-300); c.stroke(); },
        [](plat::Canvas& c) { c.rectangle(0, 0, nan, 2); c.fill(); },
        [](plat::Canvas& c) { c.setPen(0xFFFFFF, nan); c.stroke(); },
        [](plat::Canvas& c) { c.text(2, 10, "\xff\xfe bad \xed\xa0\x80 \xef\xbf\xbe", "DejaVu Sans", 10); },
        [](plat::Canvas& c) { c.text(2, 10, std::string_view("a\0b", 3), "\xc3", 10, 700, plat::TextAlign::Centre); },
        [](plat::Canvas& c) { c.text(2, 10, "size", "DejaVu Sans", nan); c.text(2, 10, "x", "", -4); },
        [](plat::Canvas& c) { c.textPath(2, 10, "\x80", "DejaVu Sans", 1e12); c.textWidth("\xc0\xaf", "Sans", inf); },
    };
    int index = 0;
    for (const auto& bad : badCalls) {
        SCOPED_TRACE(index++);
        // A fresh surface and canvas for each entry keep one bad call from hiding or causing the
        // failure of another.
        auto s = blackSurface(10, 10);
        ASSERT_NE(s, nullptr);
        plat::Canvas c(*s);
        bad(c);
        EXPECT_EQ(cairo_status(c.cairo()), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(c.cairo()));
        // A bad call may leave a half-built path behind, which would otherwise join the rectangle
        // filled below.
        c.newPath();
        c.resetClip();
        c.setBrush(0x00FF00);
        c.rectangle(0, 0, 10, 10);
        c.fill();
        EXPECT_EQ(s->pixel(9, 9), 0x00FF00u);
    }
}

TEST(Canvas, LongTextIsDrawn) {
    auto s = blackSurface(400, 20);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.setBrush(0xFFFFFF);
    const std::string longText(300, 'I');  // past any small buffer
    c.text(0, 15, longText, "DejaVu Sans", 8);
    EXPECT_EQ(cairo_status(c.cairo()), CAIRO_STATUS_SUCCESS);
    // Ink past column 300 shows that the string was not cut off after a first short piece.
    EXPECT_GT(paintedColumns(*s).second, 300);
}

}  // namespace
