// What only the GDI backend of the drawing services does, read back pixel by pixel: the
// surface is a DIB section GDI copies from; a canvas may outlive its surface; pens past the
// canvas's cache keep their colours; a face the system lacks is drawn with a stand-in of the
// same build; text sits on its baseline hard-edged; bad input leaves the canvas working; the
// PNG file holds the pixels. The pixel grid itself is tests/platform/canvas_grid_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/win32/surface_gdi.h"
#include "tests/platform/surface_probes.h"

namespace {

namespace fs = std::filesystem;
using surfaceprobes::blackSurface;
using surfaceprobes::Box;
using surfaceprobes::paintedBox;

TEST(GdiSurface, PixelsAreTheSectionsWordsAndGdiSeesDirectWrites) {
    auto s = blackSurface(8, 6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stride(), 8 * 4);
    // What GDI itself paints into the context, the rows hold as 0x00RRGGBB words.
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    const RECT all{0, 0, 8, 6};
    FillRect(plat::gdi::deviceContext(*s), &all, brush);
    DeleteObject(brush);
    for (auto [x, y] : {std::pair{0, 0}, {7, 5}, {4, 3}}) EXPECT_EQ(s->row(y)[x] & 0x00FFFFFFu, 0x123456u);

    // Words written straight into the rows are what GDI copies from the context.
    s->setPixel(1, 2, 0xABCDEF);
    s->row(3)[0] = 0x00FEDCBA;
    s->markDirty();
    auto copy = blackSurface(8, 6);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(BitBlt(plat::gdi::deviceContext(*copy), 0, 0, 8, 6, plat::gdi::deviceContext(*s), 0, 0, SRCCOPY));
    EXPECT_EQ(copy->pixel(1, 2), 0xABCDEFu);
    EXPECT_EQ(copy->pixel(0, 3), 0xFEDCBAu);
    EXPECT_EQ(copy->pixel(5, 5), 0x123456u);
    BITMAP info{};
    ASSERT_TRUE(GetObject(plat::gdi::bitmap(*s), sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 8);
}

// A side of up to 32767 pixels, as on Cairo; past it, or with no pixels, no surface is made
// (nor a DIB section asked for). An injected failure gives none either, once.
TEST(GdiSurface, SidesPastTheLimitAndInjectedFailuresGiveNoSurface) {
    const struct {
        int w, h;
        bool made;
    } sides[] = {{32767, 1, true}, {1, 32767, true}, {32768, 1, false}, {1, 32768, false},
                 {0, 1, false},     {1, -1, false},    {INT_MIN, INT_MAX, false}};
    for (const auto& k : sides) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        auto s = plat::Surface::create(k.w, k.h);
        EXPECT_EQ(s != nullptr, k.made);
        if (s) {
            EXPECT_EQ(s->stride(), k.w * 4);
        }
    }
    plat::testing::failSurfaceCreation(1);
    EXPECT_EQ(plat::Surface::create(4, 4), nullptr);
    EXPECT_NE(plat::Surface::create(4, 4), nullptr);
}

// The stored blocks of the file's zlib stream, joined: the rows as written.
std::vector<unsigned char> storedImage(const std::vector<unsigned char>& png, int* width, int* height) {
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
               static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    std::vector<unsigned char> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = be32(at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t data = at + 8;
        if (type == "IHDR") *width = static_cast<int>(be32(data)), *height = static_cast<int>(be32(data + 4));
        if (type == "IDAT")
            for (std::size_t b = data + 2; b + 5 <= data + length;) {
                const std::size_t n = png[b + 1] | png[b + 2] << 8;
                out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(b + 5),
                           png.begin() + static_cast<std::ptrdiff_t>(b + 5 + n));
                if (png[b] & 1) break;
                b += 5 + n;
            }
        at = data + length + 4;
    }
    return out;
}

TEST(GdiSurface, PngFileHoldsThePixelsAndAFailedWriteLeavesNothing) {
    const fs::path dir = fs::temp_directory_path() / ("solvane-gdi-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);
    auto s = blackSurface(3, 2);
    ASSERT_NE(s, nullptr);
    s->setPixel(0, 0, 0xFF0000);
    s->setPixel(2, 1, 0x00FF80);
    ASSERT_TRUE(s->writePng(dir / "picture.png"));
    std::vector<unsigned char> png;
    {
        std::ifstream in(dir / "picture.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    int w = 0, h = 0;
    const std::vector<unsigned char> rows = storedImage(png, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const std::vector<unsigned char> expected{0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,  // filter byte, then RGB
                                              0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x80};
    EXPECT_EQ(rows, expected);

    EXPECT_FALSE(s->writePng(dir / "no such folder" / "picture.png"));
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    fs::remove_all(dir);
}

// A context the mirror does not own, with a 24-bit picture, as the simulator gives a gauge.
struct ForeignPicture {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    ForeignPicture(int w, int h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // bottom-up rows
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        original = SelectObject(dc, bitmap);
        HBRUSH fill = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        HBRUSH top = CreateSolidBrush(RGB(0x80, 0x80, 0x00));  // the top row, to tell up from down
        const RECT first{0, 0, w, 1};
        FillRect(dc, &first, top);
        DeleteObject(top);
    }
    ~ForeignPicture() {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(GdiContextMirror, DrawingOnTheMirrorReachesAContextOfAnotherDepthWherePushed) {
    ForeignPicture picture(20, 10);
    ASSERT_NE(picture.bitmap, nullptr);
    auto mirror = plat::gdi::ContextMirror::over(picture.dc);
    ASSERT_NE(mirror, nullptr);
    plat::Surface& s = mirror->surface();
    EXPECT_EQ(s.width(), 20);
    EXPECT_EQ(s.height(), 10);
    EXPECT_EQ(s.pixel(3, 3), 0x204060u);  // pulled at once, rows the right way up
    EXPECT_EQ(s.pixel(3, 0), 0x808000u);
    EXPECT_EQ(s.pixel(3, 9), 0x204060u);
    {
        plat::Canvas c(s);
        c.setBrush(0xFF0000);
        c.rectangle(0, 0, 20, 10);
        c.fill();
    }
    s.setPixel(1, 1, 0x00FF00);
    ASSERT_TRUE(mirror->push(0, 0, 5, 5));
    EXPECT_EQ(GetPixel(picture.dc, 2, 2), RGB(0xFF, 0, 0));
    EXPECT_EQ(GetPixel(picture.dc, 1, 1), RGB(0, 0xFF, 0));  // written straight into a row
    EXPECT_EQ(GetPixel(picture.dc, 10, 5), RGB(0x20, 0x40, 0x60));  // outside the pushed part
    for (auto [x, y, w, h] : {std::array{INT_MAX, 0, INT_MAX, 5}, {-5, -5, 3, 3}, {0, 0, -1, 4}, {INT_MIN, 0, INT_MAX, 1}})
        EXPECT_TRUE(mirror->push(x, y, w, h));
    EXPECT_EQ(GetPixel(picture.dc, 10, 5), RGB(0x20, 0x40, 0x60));
    // Pulled again, the mirror has what the context has.
    ASSERT_TRUE(mirror->pull());
    EXPECT_EQ(s.pixel(10, 5), 0x204060u);
    EXPECT_EQ(plat::gdi::ContextMirror::over(nullptr), nullptr);
}

TEST(GdiCanvas, ACanvasMayOutliveItsSurface) {
    auto s = blackSurface(10, 10);
    ASSERT_NE(s, nullptr);
    auto c = std::make_unique<plat::Canvas>(*s);
    c->rectangle(0, 0, 5, 5);
    c->clipToPath();
    c->text(1, 8, "x", "Arial", 8);
    s.reset();
    c->setPen(0xFFFFFF, 3, plat::LineCap::Round);  // draws into the context it still holds
    c->moveTo(2, 2);
    c->lineTo(8, 8);
    c->stroke();
    c.reset();
    EXPECT_NE(blackSurface(10, 10), nullptr);
}

TEST(GdiCanvas, PensBeyondTheCacheKeepTheirColoursAndWidths) {
    auto s = blackSurface(40, 40);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    // Twenty pens, each used twice, apart: every one is created, dropped and made again.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20; ++i) {
            const std::uint32_t rgb = 0x010101u * static_cast<std::uint32_t>(10 + i) + static_cast<std::uint32_t>(round);
            c.setPen(rgb, 1 + i % 2, plat::LineCap::Flat);
            c.moveTo(0, i * 2 + 0.5 + (i % 2) * 0.5);
            c.lineTo(40, i * 2 + 0.5 + (i % 2) * 0.5);
            c.stroke();
        }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s->pixel(20, i * 2), 0x010101u * static_cast<std::uint32_t>(10 + i) + 1u) << i;
}

// ----- text ---------------------------------------------------------------------------------------
int CALLBACK faceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM result) {
    *reinterpret_cast<bool*>(result) = true;
    return 0;
}

bool systemHasFace(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, faceFound, reinterpret_cast<LPARAM>(&found), 0);
    DeleteDC(dc);
    return found;
}

TEST(GdiText, AMonospacedFaceStaysMonospacedWhereTheSystemLacksIt) {
    auto s = blackSurface(4, 4);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    for (const char* face : {"Lucida Console", "Courier New"}) {
        SCOPED_TRACE(face);
        const double narrow = c.textWidth("iiii", face, 20), wide = c.textWidth("WWWW", face, 20);
        EXPECT_GT(narrow, 20);
        EXPECT_EQ(narrow, wide);
    }
    // Where the face is missing (Wine has none of Windows's fonts), a stand-in of the same
    // build is drawn rather than the mapper's proportional default.
    if (!systemHasFace(L"Lucida Console") && systemHasFace(L"DejaVu Sans Mono")) {
        EXPECT_EQ(c.textWidth("+05", "Lucida Console", 20), c.textWidth("+05", "DejaVu Sans Mono", 20));
    }
    // And a black face's stand-in is drawn heavy whatever weight is asked.
    if (!systemHasFace(L"Arial Black") && systemHasFace(L"DejaVu Sans")) {
        EXPECT_EQ(c.textWidth("mmmm", "Arial Black", 40, 400), c.textWidth("mmmm", "DejaVu Sans", 40, 900));
        EXPECT_GT(c.textWidth("mmmm", "Arial Black", 40, 400), c.textWidth("mmmm", "DejaVu Sans", 40, 400));
    }
    EXPECT_GT(c.textWidth("mmmm", "Arial", 40, 700), c.textWidth("mmmm", "Arial", 40));  // bold is wider
    EXPECT_EQ(c.textWidth("mmmm", "Arial", 0), 0.0);
    const plat::Canvas::FontMetrics m = c.fontMetrics("Lucida Console", 100);
    EXPECT_GT(m.ascent, 60);
    EXPECT_GT(m.descent, 10);
    EXPECT_LT(m.ascent + m.descent, 140);
}

TEST(GdiText, TextSitsOnItsBaselineAlignedByItsAdvanceInTheBrushColour) {
    auto probe = blackSurface(1, 1);
    ASSERT_NE(probe, nullptr);
    plat::Canvas measure(*probe);
    const double width = measure.textWidth("W0W0", "Lucida Console", 14);
    const plat::Canvas::FontMetrics m = measure.fontMetrics("Lucida Console", 14);
    const struct {
        plat::TextAlign align;
        double from, to;  // where the ink may lie, relative to x = 50
    } cases[] = {{plat::TextAlign::Left, 0, width}, {plat::TextAlign::Right, -width, 0},
                 {plat::TextAlign::Centre, -width / 2, width / 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.align));
        auto s = blackSurface(100, 30);
        ASSERT_NE(s, nullptr);
        plat::Canvas c(*s);
        c.antialias(false);
        c.setBrush(0x63B5E8);
        c.text(50, 20, "W0W0", "Lucida Console", 14, 400, k.align);
        const Box ink = paintedBox(*s);
        EXPECT_GE(ink.x0, 50 + static_cast<int>(std::floor(k.from)) - 1);
        EXPECT_LE(ink.x1, 50 + static_cast<int>(std::ceil(k.to)) + 1);
        EXPECT_GE(ink.y0, 20 - static_cast<int>(std::ceil(m.ascent)));
        EXPECT_LE(ink.y1, 20);  // digits and capitals stand on the baseline
        EXPECT_GE(ink.y1, 18);
        for (int y = 0; y < 30; ++y)  // hard-edged: the brush colour or nothing
            for (int x = 0; x < 100; ++x)
                if (s->pixel(x, y) != 0) {
                    ASSERT_EQ(s->pixel(x, y), 0x63B5E8u) << x << "," << y;
                }
    }
}

TEST(GdiText, TheOutlineJoinsThePathAndAHaloStrokesAroundTheText) {
    auto s = blackSurface(60, 30);
    ASSERT_NE(s, nullptr);
    plat::Canvas c(*s);
    c.antialias(false);
    c.textPath(5, 22, "H", "Lucida Console", 20, 700);
    EXPECT_EQ(paintedBox(*s), (Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));  // nothing until the path is used
    c.setPen(0x000010, 5, plat::LineCap::Square);
    c.stroke();
    int halo = 0;
    const Box around = paintedBox(*s, &halo);
    c.setBrush(0xFFFFFF);
    c.text(5, 22, "H", "Lucida Console", 20, 700);
    int all = 0;
    const Box ink = paintedBox(*s, &all);
    EXPECT_EQ(ink, around);  // the halo reaches past the glyph on every side
    EXPECT_GT(halo, 100);
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) white += s->pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20);
    EXPECT_LT(around.x1, 30);
}

TEST(GdiText, LongAndBadTextAndBadValuesLeaveTheCanvasWorking) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::function<void(plat::Canvas&)> badCalls[] = {
        [](plat::Canvas& c) { c.restore(); },
        [](plat::Canvas& c) { c.translate(nan, 1); c.rotate(inf); },
        [](plat::Canvas& c) { c.moveTo(nan, nan); c.lineTo(inf, 0); c.arc(5, 5, nan, 0, 1); c.stroke(); },
        [](plat::Canvas& c) { c.moveTo(-1e300, 0); c.lineTo(1e300, 1e12); c.arc(0, 0, 1e200, 0, 7); c.stroke(); },
        [](plat::Canvas& c) { c.arc(5, 5, 3, 1e300, -1e300); c.arc(5, 5, 3, 0, -1e-300); c.stroke(); },
        [](plat::Canvas& c) { c.setPen(0xFFFFFF, 1e300); c.moveTo(1, 1); c.lineTo(2, 2); c.stroke(); },
        [](plat::Canvas& c) { c.rectangle(0, 0, nan, 2); c.fill(); c.setPen(0xFFFFFF, nan); c.stroke(); },
        [](plat::Canvas& c) { c.text(2, 10, "\xff\xfe bad \xed\xa0\x80 \xef\xbf\xbe", "Lucida Console", 10); },
        [](plat::Canvas& c) { c.text(2, 10, std::string_view("a\0b", 3), "\xc3", 10, 700, plat::TextAlign::Centre); },
        [](plat::Canvas& c) { c.text(2, 10, "size", "Arial", nan); c.text(2, 10, "x", "", -4); },
        [](plat::Canvas& c) { c.textPath(2, 10, "\x80", "Arial", 1e12); c.textWidth("\xc0\xaf", "Sans", inf); },
        [](plat::Canvas& c) { c.text(0, 8, std::string(3000, 'I'), std::string(200, 'F'), 8); },
        [](plat::Canvas& c) { c.rectangle(0, 0, 0, 0); c.clipToPath(); c.resetClip(); c.save(); c.save(); },
    };
    int index = 0;
    for (const auto& bad : badCalls) {
        SCOPED_TRACE(index++);
        auto s = blackSurface(10, 10);
        ASSERT_NE(s, nullptr);
        plat::Canvas c(*s);
        bad(c);
        c.newPath();
        c.resetClip();
        c.setBrush(0x00FF00);
        c.rectangle(0, 0, 10, 10);
        c.fill();
        EXPECT_EQ(s->pixel(9, 9), 0x00FF00u);
    }
}

}  // namespace
