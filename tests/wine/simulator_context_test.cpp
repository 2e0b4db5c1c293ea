// The traffic gauge on the simulator's kind of drawing context: each element's image record
// carries the device context of a DIB section (24-bit bottom-up, as the simulator loads the
// case pictures, or 32-bit top-down), and the gauge reaches it through the simulator's
// mapping (platform/win32/simulator/drawing_context.cpp), which this program links in place
// of the platform DLL's. What the gauge drew is read back from the context with GetPixel
// once the frame has returned: the shaded case, the needle and the failure text.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "frame/elements.h"
#include "platform/windows.h"
#include "tests/support/strict_host.h"
#include "trafficvsi/ivsi_gauge.h"

namespace {

using namespace trafficvsi;

constexpr std::uint32_t Bright = 0x808080, Darker = 0x202020, PanelColour = 0x404040;

std::uint32_t rgbOf(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
COLORREF colourOf(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A case picture as the simulator holds it: a DIB section selected into a memory context.
struct ContextPicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;

    ContextPicture(int bits, bool topDown, std::uint32_t rgb) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = DesignSize;
        info.bmiHeader.biHeight = topDown ? -DesignSize : DesignSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* pixels = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (!dc || !bitmap) return;
        original = SelectObject(dc, bitmap);
        fill(rgb);
    }
    ~ContextPicture() {
        if (original) SelectObject(dc, original);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    ContextPicture(const ContextPicture&) = delete;
    ContextPicture& operator=(const ContextPicture&) = delete;

    void fill(std::uint32_t rgb) {
        const RECT all{0, 0, DesignSize, DesignSize};
        HBRUSH brush = CreateSolidBrush(colourOf(rgb));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        GdiFlush();
    }
    std::uint32_t at(int x, int y) const { return rgbOf(GetPixel(dc, x, y)); }
    int count(std::uint32_t rgb, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += at(x, y) == rgb;
        return n;
    }
};

struct Format {
    int bits;
    bool topDown;
};
void PrintTo(const Format& f, std::ostream* out) { *out << f.bits << "-bit " << (f.topDown ? "top-down" : "bottom-up"); }

struct SimulatorContext : ::testing::TestWithParam<Format> {
    ContextPicture bright{GetParam().bits, GetParam().topDown, Bright};
    ContextPicture dark{GetParam().bits, GetParam().topDown, Darker};
    ImageRecord brightImage{{DesignSize, DesignSize}, bright.dc, nullptr, 0};
    ImageRecord darkImage{{DesignSize, DesignSize}, dark.dc, nullptr, 0};
    StaticImageElement drawing = frame::staticImage({.resource = CaseBrightResource, .flags = CaseImageFlags});
    ElementHeader* next[2] = {&drawing.header, nullptr};
    StaticImageElement background =
        frame::staticImage({.resource = CaseDarkResource, .flags = CaseImageFlags, .next = next});
    ElementHeader* root = &background.header;
    GaugeHeader header{};
    testsupport::StrictHost host;
    TrafficModule module;
    plat::WindowId mainWindow = plat::registerWindow("FS98MAIN", "simulator");
    plat::WindowId panel = plat::registerWindow("FS98CHILD", MainPanelTitle, {},
                                                [](int, int) -> std::optional<std::uint32_t> { return PanelColour; });
    IvsiGauge gauge{module};

    SimulatorContext() {
        drawing.header.image = &brightImage;
        background.header.image = &darkImage;
        header.elementRoot = &root;
        header.parameters = "aa=n";  // hard-edged: the probes read exact colours
        header.positionX = 20;
        header.positionY = 30;
        header.pixelWidth = header.pixelHeight = DesignSize;
        using K = testsupport::StrictHost::Kind;
        host.declareToken(token::TickCount, 0, K::Integer);
        for (std::int32_t t : {token::VerticalSpeed, token::Latitude, token::Longitude, token::Altitude, token::HeightAboveGround,
                               token::Heading, token::VelocityNorth, token::VelocityEast, token::VelocityUp})
            host.declareToken(t, 0);
        host.declareToken(token::TrafficDisplayPower, 1, K::Integer);
    }
    ~SimulatorContext() override {
        plat::unregisterWindow(panel);
        plat::unregisterWindow(mainWindow);
    }
    void frameAt(std::uint32_t tick) {
        host.set(token::TickCount, tick);
        drawing.header.imageFlags |= ImageNoRedraw;
        gauge.frame(host);
    }
    // The needle's pixel 30 out from its pivot at level flight, in the element's pixels.
    ScreenPoint needle() const {
        const DisplayGeometry& g = gauge.display()->geometry();
        const ScreenPoint p = polar(g.pivotX, g.pivotY, 30, scaleAngle(0));
        return {gauge.displayArea().x0 + p.x, gauge.displayArea().y0 + p.y};
    }
    int failureRed(const ContextPicture& picture) const {
        const DisplayGeometry& g = gauge.display()->geometry();
        const int x = gauge.displayArea().x0, y = gauge.displayArea().y0 + g.cy + g.radius / 2;
        return picture.count(Red, x + g.cx - 30, y - 12, x + g.cx + 30, y + 2);
    }
};

TEST_P(SimulatorContext, WhatTheGaugeDrawsIsInTheElementsBitmapWhenTheFrameReturns) {
    ASSERT_NE(bright.bitmap, nullptr);
    gauge.setUp(&header);
    ASSERT_TRUE(gauge.ready());
    EXPECT_EQ(gauge.displayArea(), (PixelBox{14, 15, 145, 146}));  // the size came from the bitmap
    frameAt(100);
    EXPECT_EQ(drawing.header.imageFlags & ImageNoRedraw, 0u);
    EXPECT_EQ(bright.at(3, 80), 0x404040u);  // the case, shaded to the panel: 128 x 0.5
    const ScreenPoint n = needle();
    EXPECT_EQ(bright.at(n.x, n.y), White);
    EXPECT_GT(failureRed(bright), 20);  // no traffic service here
    // The darker picture is only read.
    EXPECT_EQ(dark.count(Darker, 0, 0, DesignSize - 1, DesignSize - 1), DesignSize * DesignSize);
}

TEST_P(SimulatorContext, APassDrawsOverThePictureTheSimulatorHoldsNow) {
    gauge.setUp(&header);
    frameAt(100);
    // Pixels the gauge does not draw, in the part it hands back: a corner of the display
    // area outside the screen, painted in the context between two frames.
    SetPixelV(bright.dc, 15, 16, colourOf(0x123456));
    frameAt(101);  // a redraw of the screen, no shading pass
    EXPECT_EQ(bright.at(15, 16), 0x123456u);
    const ScreenPoint n = needle();
    EXPECT_EQ(bright.at(n.x, n.y), White);
}

TEST_P(SimulatorContext, AnotherContextForTheElementIsTakenUpAtTheNextFrame) {
    gauge.setUp(&header);
    frameAt(100);
    ContextPicture again{GetParam().bits, GetParam().topDown, Bright};
    brightImage.drawingContext = again.dc;
    bright.fill(0x000000);
    frameAt(101);
    EXPECT_EQ(again.at(3, 80), 0x404040u);  // set up anew, and shaded at once
    const ScreenPoint n = needle();
    EXPECT_EQ(again.at(n.x, n.y), White);
    EXPECT_EQ(bright.count(0x000000, 0, 0, DesignSize - 1, DesignSize - 1), DesignSize * DesignSize);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SimulatorContext, ::testing::Values(Format{24, false}, Format{32, true}),
                         [](const ::testing::TestParamInfo<Format>& f) {
                             return std::to_string(f.param.bits) + (f.param.topDown ? "BitTopDown" : "BitBottomUp");
                         });

}  // namespace
