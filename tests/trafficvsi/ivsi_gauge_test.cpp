// The gauge around the display: its options, the range clicks, the case shading from the
// panel's pixels, the darker case with the lighting module's word, and the frame schedule,
// on hand-made element records and the strict host.
#include "trafficvsi/ivsi_gauge.h"

#include <gtest/gtest.h>


#include "frame/elements.h"
#include "outside/uipcmain/uipc_service.h"
#include "tests/support/strict_host.h"

namespace {

using namespace trafficvsi;

TEST(GaugeOptions, ParameterCases) {
    struct Case {
        const char* text;
        bool smooth, blueplane, shade;
        std::int32_t period;
        int limit;
    } cases[] = {
        {nullptr, true, false, true, 1, 99},
        {"", true, false, true, 1, 99},
        {"vsirate=6", true, false, true, 3, 99},
        {"vsirate=40", true, false, true, 0, 99},
        {"vsirate=-5", true, false, true, -3, 99},
        {"vsirate=x", true, false, true, 1, 99},
        {"other=10", true, false, true, 1, 27},
        {"other=150", true, false, true, 1, 99},
        {"blueplane=1,shade=n", true, true, false, 1, 99},
        {"aa=n,vsirate=9,other=27", false, false, true, 2, 27},
        {"shade=Y,aa", false, false, true, 1, 99},  // "aa" at the very end, without a value
        {"aa=Y", true, false, true, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        const GaugeOptions o = readOptions(c.text);
        EXPECT_EQ(o.smooth, c.smooth);
        EXPECT_EQ(o.blueplane, c.blueplane);
        EXPECT_EQ(o.shade, c.shade);
        EXPECT_EQ(o.drawPeriod, c.period);
        EXPECT_EQ(o.altitudeLimit, c.limit);
    }
}

TEST(RangeClicks, HeldToTheTable) {
    TrafficModule m;
    stepRange(m, false);
    EXPECT_EQ(currentRange(m), 6);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        stepRange(m, true);
        seen.push_back(currentRange(m));
    }
    EXPECT_EQ(seen, (std::vector<int>{12, 18, 24, 40, 40}));
}

constexpr std::uint32_t Bright = 0x808080, Darker = 0x404040;

// The gauge's two case pictures as the host would give them, a strict host with the own
// aircraft's tokens, and a panel window whose pixels left of the gauge the test chooses.
struct GaugeFixture : ::testing::Test {
    std::unique_ptr<plat::Surface> brightSurface = plat::Surface::create(DesignSize, DesignSize);
    std::unique_ptr<plat::Surface> darkSurface = plat::Surface::create(DesignSize, DesignSize);
    ImageRecord brightImage{{DesignSize, DesignSize}, brightSurface.get(), nullptr, 0};
    ImageRecord darkImage{{DesignSize, DesignSize}, darkSurface.get(), nullptr, 0};
    StaticImageElement drawing = frame::staticImage({.resource = CaseBrightResource, .flags = CaseImageFlags});
    ElementHeader* next[2] = {&drawing.header, nullptr};
    StaticImageElement background =
        frame::staticImage({.resource = CaseDarkResource, .flags = CaseImageFlags, .next = next});
    ElementHeader* root = &background.header;
    GaugeHeader header{};
    testsupport::StrictHost host;
    TrafficModule module;
    std::uint32_t panelColour = 0x404040;
    plat::WindowId mainWindow = plat::registerWindow("FS98MAIN", "panelhost");
    plat::WindowId panel = plat::registerWindow("FS98CHILD", MainPanelTitle, {},
                                                [this](int, int) -> std::optional<std::uint32_t> { return panelColour; });
    outside::UipcService service;

    GaugeFixture() {
        brightSurface->fill(Bright);
        darkSurface->fill(Darker);
        drawing.header.image = &brightImage;
        background.header.image = &darkImage;
        header.elementRoot = &root;
        header.positionX = 20;
        header.positionY = 30;
        header.pixelWidth = header.pixelHeight = DesignSize;
        using K = testsupport::StrictHost::Kind;
        host.declareToken(token::TickCount, 0, K::Integer);
        for (std::int32_t t : {token::VerticalSpeed, token::Latitude, token::Longitude, token::Altitude, token::HeightAboveGround,
                               token::Heading, token::VelocityNorth, token::VelocityEast, token::VelocityUp})
            host.declareToken(t, 0);
        host.declareToken(token::TrafficDisplayPower, 1, K::Integer);
        service.setPresent(true);
    }
    ~GaugeFixture() override {
        plat::unregisterWindow(panel);
        plat::unregisterWindow(mainWindow);
    }
    std::uint32_t casePixel() const { return brightSurface->pixel(3, 80); }
    std::uint32_t screenPixel() const { return brightSurface->pixel(40, 40); }  // inside the octagon
    void frameAt(std::uint32_t tick, IvsiGauge& g) {
        host.set(token::TickCount, tick);
        g.frame(host);
    }
};

TEST_F(GaugeFixture, DisplayWindowGeometry) {
    IvsiGauge g(module);
    g.setUp(&header);
    ASSERT_TRUE(g.ready());
    EXPECT_EQ(g.displayArea(), (PixelBox{14, 15, 145, 146}));
    EXPECT_TRUE(g.displayRegion().contains(79, 80));
    EXPECT_FALSE(g.displayRegion().contains(15, 16));  // the cut corner belongs to the case
    EXPECT_TRUE(g.bezelRegion().contains(15, 16));
    EXPECT_FALSE(g.bezelRegion().contains(79, 80));
    EXPECT_TRUE(g.feed().connected());
}

TEST_F(GaugeFixture, TheCaseFollowsThePanelAroundTheGauge) {
    IvsiGauge g(module);
    g.setUp(&header);
    drawing.header.imageFlags |= ImageNoRedraw;
    frameAt(100, g);
    EXPECT_NEAR(g.factors().red, 0.5, 1e-6);
    EXPECT_EQ(casePixel(), 0x404040u);  // 128 x 0.5, rounded
    EXPECT_NE(screenPixel(), 0x404040u);  // the screen is the display's, not shaded
    EXPECT_EQ(drawing.header.imageFlags & ImageNoRedraw, 0u);  // asks for a redraw
    // Brighter panel, but before the next shading pass: unchanged.
    panelColour = 0x606060;
    frameAt(110, g);
    EXPECT_EQ(casePixel(), 0x404040u);
    frameAt(118, g);
    EXPECT_EQ(casePixel(), 0x606060u);
    // A panel brighter than the picture holds the factors at 1.
    panelColour = 0xFFFFFF;
    frameAt(136, g);
    EXPECT_EQ(casePixel(), Bright);
}

TEST_F(GaugeFixture, SameFactorsSkipTheTintUnlessARefreshIsAsked) {
    IvsiGauge g(module);
    g.setUp(&header);
    frameAt(100, g);
    brightSurface->setPixel(3, 80, 0x123456);  // something paints over the case
    frameAt(118, g);
    EXPECT_EQ(casePixel(), 0x123456u);  // same factors: left alone
    module.forceRefresh = true;          // the refresh area
    frameAt(119, g);
    EXPECT_EQ(casePixel(), 0x404040u);
}

TEST_F(GaugeFixture, WithoutAPanelWindowTheCaseStaysBright) {
    plat::unregisterWindow(panel);
    IvsiGauge g(module);
    g.setUp(&header);
    frameAt(100, g);
    EXPECT_EQ(g.factors(), (ShadeFactors{1, 1, 1}));
    EXPECT_EQ(casePixel(), Bright);
    panel = plat::registerWindow("FS98CHILD", MainPanelTitle, {}, [](int, int) { return std::optional<std::uint32_t>(0x404040); });
    frameAt(118, g);  // looked up again at the next pass
    EXPECT_EQ(casePixel(), 0x404040u);
}

TEST_F(GaugeFixture, AHostThatMakesTheDrawingSurfaceAgainIsFollowed) {
    IvsiGauge g(module);
    g.setUp(&header);
    frameAt(100, g);
    brightSurface = plat::Surface::create(DesignSize, DesignSize);  // the old one is gone
    brightSurface->fill(Bright);
    brightImage.drawingContext = brightSurface.get();
    frameAt(101, g);  // set up again on the new surface, and shaded at once
    EXPECT_EQ(casePixel(), 0x404040u);
    EXPECT_NE(screenPixel(), Bright);
}

TEST_F(GaugeFixture, ShadingOffLeavesTheCase) {
    header.parameters = "shade=0";
    IvsiGauge g(module);
    g.setUp(&header);
    frameAt(100, g);
    EXPECT_EQ(casePixel(), Bright);
}

TEST_F(GaugeFixture, WithoutADrawingElementTheGaugeIsInert) {
    background.header.next = nullptr;
    IvsiGauge g(module);
    g.setUp(&header);
    EXPECT_FALSE(g.ready());
    host.clearLookups();
    frameAt(100, g);  // reads nothing, draws nothing
    EXPECT_TRUE(host.lookups().size() <= 1);
}

TEST_F(GaugeFixture, TheRedrawPeriodFollowsVsirate) {
    header.parameters = "vsirate=6";  // every third tick
    IvsiGauge g(module);
    g.setUp(&header);
    int redraws = 0;
    for (std::uint32_t tick = 100; tick < 118; ++tick) {
        drawing.header.imageFlags |= ImageNoRedraw;
        frameAt(tick, g);
        redraws += (drawing.header.imageFlags & ImageNoRedraw) == 0;
    }
    EXPECT_EQ(redraws, 6);
    header.parameters = "vsirate=-5";  // never reached as an unsigned tick difference
    IvsiGauge never(module);
    never.setUp(&header);
    frameAt(200, never);
    drawing.header.imageFlags |= ImageNoRedraw;
    for (std::uint32_t tick = 201; tick < 260; ++tick) frameAt(tick, never);
    EXPECT_NE(drawing.header.imageFlags & ImageNoRedraw, 0u);
}

// The lighting module of the build (outside/aps): 1.2.4.0, its word inside its image.
struct LightingFixture : GaugeFixture {
    LightingFixture() { plat::setLibrarySearchPath({SOLVANE_OUTSIDE_DIR}); }
    ~LightingFixture() override {
        plat::testing::clearLibraryFailures();
        setWord(0);
    }
    void setWord(std::uint32_t v) {
        plat::Library* aps = plat::loadLibrary("APS");
        ASSERT_NE(aps, nullptr) << plat::lastLibraryError();
        auto set = reinterpret_cast<bool (*)(std::uint32_t)>(plat::findSymbol(aps, "ApsSetPanelLighting"));
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set(v));
        plat::releaseLibrary(aps);
    }
};

TEST_F(LightingFixture, TheWordLiesInsideTheModulesImage) {
    LightingModule m = loadLightingModule();
    ASSERT_NE(m.library, nullptr);
    ASSERT_NE(m.word, nullptr);
    const auto image = plat::libraryImage(m.library);
    ASSERT_TRUE(image);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.word), image->base + LightingWordOffset);
    setWord(7);
    EXPECT_EQ(lightingWord(m), 7u);
    releaseLightingModule(m);
    plat::testing::failLibraryLoad("APS");
    m = loadLightingModule();
    EXPECT_EQ(m.word, nullptr);
    EXPECT_EQ(lightingWord(m), 0u);
}

TEST_F(LightingFixture, ANonZeroWordShowsTheDarkerCaseOnceUntilItReturnsToZero) {
    IvsiGauge g(module);
    g.setUp(&header);
    ASSERT_TRUE(g.hasLightingFlag());
    setWord(1);
    frameAt(100, g);
    EXPECT_TRUE(g.dark());
    EXPECT_EQ(casePixel(), Darker);
    EXPECT_NE(screenPixel(), Darker);
    brightSurface->setPixel(3, 80, 0x123456);
    frameAt(118, g);
    EXPECT_EQ(casePixel(), 0x123456u);  // once only
    setWord(0);
    frameAt(136, g);
    EXPECT_FALSE(g.dark());
    EXPECT_EQ(casePixel(), 0x404040u);  // tinting resumes
}

}  // namespace
