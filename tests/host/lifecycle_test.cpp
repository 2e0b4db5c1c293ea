// The order in which the host drives a gauge, and what it does with a bad panel.
#if SOLVANE_HOST_DRAWING
#include <cairo.h>
#endif

#include <thread>

#include "frame/tokens.h"
#include "host_fixture.h"

namespace {

using hosttest::HostTest;

constexpr const char* ProbePanel = R"([Window Titles]
Window00=Main
Window01=Overhead

[Window00]
size_mm=200,100
gauge00=probe!Probe, 0, 0, 40, 20, hello, world

[Window01]
ident=16
size_mm=100,100
visible=0
gauge00=probe!Probe, 10, 10
)";

TEST_F(HostTest, InstallRunsTheServiceCodesInOrderWithTheParameterStringSet) {
    startPanel(ProbePanel);
    auto seen = events();
    // First placement: parameter string "hello, world" (12 characters) before PreInstall's work.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> first(seen.begin(), seen.begin() + 10);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{
        {0x30000 + PreQuery, 0}, {0x30000 + PostQuery, 0}, {0x30000 + PreInstall, 0}, {0x30100, 12},
        {0x30000 + PostInstall, 0}, {0x30000 + PreInitialize, 0}, {0x30000 + PostInitialize, 0},
        // second placement, no parameter string
        {0x30000 + PreQuery, 0}, {0x30000 + PostQuery, 0}, {0x30000 + PreInstall, 0}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(seen[10], std::make_pair(0x30100u, 0xFFFFFFFFu));
    // Only the gauge on the visible window is connected.
    int connects = 0;
    for (auto [e, v] : seen) connects += e == 0x30000 + ConnectToWindow;
    EXPECT_EQ(connects, 1);
}

TEST_F(HostTest, EachFrameRunsUpdateGenerateDrawOnlyForConnectedGauges) {
    startPanel(ProbePanel);
    events();
    host_->runFrame();
    EXPECT_EQ(services(), (std::vector<int>{PreUpdate, PostUpdate, PreGenerate, PostGenerate, PreDraw, PostDraw}));
    EXPECT_EQ(host_->vars.read("probe.count"), 1);
}

TEST_F(HostTest, WindowsConnectAndDisconnectTheirGaugesInPairs) {
    startPanel(ProbePanel);
    events();
    host_->openWindow(16, true);
    host_->applyWindowRequests();
    host_->runFrame();
    auto s = services();
    ASSERT_GE(s.size(), 1u);
    EXPECT_EQ(s[0], ConnectToWindow);
    EXPECT_EQ(s.size(), 1u + 12u);  // both placements now run a frame
    host_->toggleWindow(16);
    host_->applyWindowRequests();
    EXPECT_EQ(services(), std::vector<int>{Disconnect});
    host_->toggleWindow(16);  // toggled back open
    host_->applyWindowRequests();
    EXPECT_EQ(services(), std::vector<int>{ConnectToWindow});
}

TEST_F(HostTest, KillComesLastAfterDisconnect) {
    startPanel(ProbePanel);
    events();
    host_->shutdown();
    // Placements are killed in reverse order; the connected one disconnects first.
    EXPECT_EQ(services(), (std::vector<int>{PreKill, PostKill, Disconnect, PreKill, PostKill}));
    EXPECT_FALSE(host_->vars.read("probe.count").has_value());
}

TEST_F(HostTest, ReloadReinstallsInTheSameModuleLifeAndUnloadStartsANewOne) {
    startPanel(ProbePanel);
    host_->runFrames(3);
    events();
    host_->reload(false);
    EXPECT_EQ(host_->vars.read("probe.count"), 3);  // module storage kept
    host_->reload(true);
    EXPECT_EQ(host_->vars.read("probe.count"), 0);  // a fresh copy of the module
}

// The module's pictures outlive its life: the new life after an unload finds them decoded
// already (the very same bitmaps), and the cache keeps only what a module holds.
TEST_F(HostTest, UnloadFindsTheModulesPicturesDecodedAlready) {
    startPanel(ProbePanel);
    const host::Bitmap* bitmap = host_->placements()[0]->elements[0].bitmap;
    ASSERT_NE(bitmap, nullptr);
    host_->reload(true);
    EXPECT_EQ(host_->placements()[0]->elements[0].bitmap, bitmap);
}

#if SOLVANE_HOST_DRAWING
// (Where the host draws: the pictures are made and read back through the drawing library.)
// PNG bytes of a 2 x 1 picture of one colour.
std::string pngOf(std::uint32_t rgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 1);
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    row[0] = row[1] = rgb;
    cairo_surface_mark_dirty(s);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        s,
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

TEST(BitmapCache, TheSameBytesDecodeOnceOtherBytesAnewAndUnheldOnesGo) {
    host::BitmapCache cache;
    const std::string red = pngOf(0xFF0000), blue = pngOf(0x0000FF);
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    auto a = cache.decode(bytes(red), red.size());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(cache.decode(bytes(red), red.size()), a);
    auto b = cache.decode(bytes(blue), blue.size());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b->rgb()))[0] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(cache.decode(bytes(red), red.size() - 10), nullptr);  // cut short: does not decode
    b.reset();
    cache.prune();
    EXPECT_EQ(cache.size(), 1u);  // the red one is still held
}
#endif

TEST_F(HostTest, PanelWindowKeyEventsActOnWindowsByIdent) {
    startPanel(ProbePanel);
    host_->fireKeyEvent(frame::PanelWindowOpenKey, 16);
    host_->applyWindowRequests();
    EXPECT_TRUE(host_->windowOpen(16));
    host_->fireKeyEvent(frame::PanelWindowCloseKey, 16);
    host_->applyWindowRequests();
    EXPECT_FALSE(host_->windowOpen(16));
    host_->fireKeyEvent(frame::PanelWindowToggleKey, 16);
    host_->applyWindowRequests();
    EXPECT_TRUE(host_->windowOpen(16));
    host_->fireKeyEvent(frame::PanelWindowToggleKey, 99);
    host_->applyWindowRequests();
    EXPECT_TRUE(reported("no panel window with ident 99"));
}

TEST_F(HostTest, BadPanelLinesAreReportedWithTheirLineAndTheRestRuns) {
    startPanel(R"([Window00]
size_mm=300,300
gauge00=nosuchmodule!Thing, 0, 0
gauge01=probe!No Such Gauge, 0, 0
gauge02=noexports!Thing, 0, 0
gauge03=probe Probe 0 0
gauge04=../probe!Probe, 0, 0
gauge05=probe!Probe, 0, 0
gauge06=probe!PROBE, 0, 0
visible=2
)");
    EXPECT_TRUE(reported("panel.cfg:3: module \"nosuchmodule\" not found"));
    EXPECT_TRUE(reported("panel.cfg:4: module \"probe\" has no gauge \"No Such Gauge\""));
    EXPECT_TRUE(reported("panel.cfg:5: module \"noexports\" does not export Linkage and ImportTable"));
    EXPECT_TRUE(reported("panel.cfg:6: gauge line without module!name"));
    EXPECT_TRUE(reported("panel.cfg:7: module name \"../probe\" is not a bare name"));
    EXPECT_TRUE(reported("panel.cfg:9: module \"probe\" has no gauge \"PROBE\" (did you mean \"Probe\"?)"));
    EXPECT_TRUE(reported("panel.cfg:10: visible must be 0 or 1"));
    ASSERT_EQ(host_->placements().size(), 1u);
    host_->runFrame();
    EXPECT_EQ(host_->vars.read("probe.count"), 1);
}

// Exports too small for their records, or off their alignment, are refused from the
// module's symbol table before the host reads a byte of them.
TEST_F(HostTest, ExportsSmallerThanTheirRecordsOrMisalignedAreRefused) {
    startPanel(R"([Window00]
size_mm=300,300
gauge00=tiny_exports!Thing, 0, 0
gauge01=misaligned_exports!Thing, 0, 0
gauge02=probe!Probe, 0, 0
)");
#ifdef _WIN32
    // A DLL's export carries no size: the record must lie within the section holding it.
    EXPECT_TRUE(reported("panel.cfg:3: module \"tiny_exports\" exports Linkage where its " +
                         std::to_string(sizeof(Linkage)) + "-byte record runs past the end of the section that holds it"));
#else
    EXPECT_TRUE(reported("panel.cfg:3: module \"tiny_exports\" exports Linkage as a 1-byte object; its record takes " +
                         std::to_string(sizeof(Linkage)) + " bytes"));
#endif
    EXPECT_TRUE(reported("panel.cfg:4: module \"misaligned_exports\" exports Linkage at an address not aligned to " +
                         std::to_string(alignof(Linkage)) + " bytes"));
    ASSERT_EQ(host_->placements().size(), 1u);
    host_->runFrame();
    EXPECT_EQ(host_->vars.read("probe.count"), 1);
}

TEST_F(HostTest, MouseAreasRouteClicksToChildrenByRectangleAndEventBits) {
    startPanel(ProbePanel);
    auto* p = host_->findPlacement("probe!Probe");
    ASSERT_NE(p, nullptr);
    events();
    struct Case {
        int x, y;
        std::uint32_t bits;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> fired;
    } cases[] = {
        {3, 4, MouseLeftSingle, {{0x30200, 3004}}},    // left child, callback with relative point
        {19, 19, MouseLeftSingle, {{0x30200, 19019}}},
        {25, 5, MouseRightSingle, {{0x30300, 0}}},     // right child: the host fires its key event
        {25, 5, MouseLeftSingle, {}},                  // wrong button for that child
        {3, 4, MouseRightSingle, {}},
        {40, 5, MouseLeftSingle, {}},                  // outside the parent
        {-1, 5, MouseLeftSingle, {}},
    };
    for (const auto& c : cases) {
        host_->click(*p, c.x, c.y, c.bits);
        EXPECT_EQ(events(), c.fired) << "click at " << c.x << "," << c.y;
    }
}

TEST_F(HostTest, NestedParentsTakeClicksAndTooltipsAtTheirOwnPlace) {
    startPanel("[Window00]\nsize_mm=100,100\ngauge00=probe!Nested Probe, 0, 0, 40\n");
    auto* p = host_->findPlacement("probe!Nested Probe");
    ASSERT_NE(p, nullptr);
    events();
    host_->click(*p, 5, 6, MouseLeftSingle);
    EXPECT_EQ(events(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x30500, 0}}));
    host_->click(*p, 25, 6, MouseLeftSingle);  // relative to the second area, not the first
    EXPECT_EQ(events(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x30400, 5006}}));
    EXPECT_STREQ(host_->hover(*p, 25, 6).tooltip, "Right half");
    EXPECT_EQ(host_->hover(*p, 25, 6).cursor, CursorDownArrow);
    EXPECT_STREQ(host_->hover(*p, 5, 6).tooltip, "Left half");
    EXPECT_STREQ(host_->hover(*p, 5, 15).tooltip, "Whole");
}

TEST_F(HostTest, ModeSelectorAreasShowTheirOwnTooltipsInsideTheGaugeWideOne) {
    startPanel("[Window00]\nsize_mm=400,120\ngauge00=trinav!MSU1, 0, 0, 330\n");
    auto* p = host_->findPlacement("trinav!MSU1");
    ASSERT_NE(p, nullptr);
    struct Case {
        int x, y;
        const char* tooltip;
    } cases[] = {
        {40, 50, "Rotate ModeSelector Knob one position to the LEFT"},
        {70, 50, "Pull ModeSelector Knob"},
        {100, 50, "Rotate ModeSelector Knob one position to the RIGHT"},
        {160, 40, "NAV READY Light"},
        {300, 15, "Immediate Alignment"},
        {5, 5, "MSU - Mode Select Unit"},
    };
    for (const auto& c : cases) {
        const char* tip = host_->hover(*p, c.x, c.y).tooltip;
        ASSERT_NE(tip, nullptr) << c.x << "," << c.y;
        EXPECT_STREQ(tip, c.tooltip);
    }
}

TEST_F(HostTest, CurrentHeaderElementsGetTheirCallbacksAndImageRecords) {
    startPanel(ProbePanel);
    auto* p = host_->findPlacement("probe!Probe");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->elements.size(), 3u);
    // Packed host records: read fields by value, never bind references to them.
    ImageRecord* image = p->elements[0].element->image;
    ASSERT_TRUE(image != nullptr);
    EXPECT_EQ(image->size.width, 40);
    EXPECT_EQ(image->size.height, 20);
    std::uint32_t* pixels = image->pixels;
    EXPECT_TRUE(pixels != nullptr);
    host_->setToken(103, 1);
    host_->runFrames(2);
    EXPECT_EQ(p->elements[1].picture, 1);
    EXPECT_EQ(p->elements[2].text, "N=2");
    EXPECT_DOUBLE_EQ(p->elements[2].value, 2);
}

TEST_F(HostTest, NamedVariablesBindToThePublishersStorage) {
    startPanel(ProbePanel);
    TokenVar bound{};
    host_->initializeVarByName(&bound, "probe.count");
    void* storage = bound.storage;
    ASSERT_TRUE(storage != nullptr);
    host_->runFrames(4);
    host_->lookupVar(&bound);
    std::int32_t count = bound.value.n;
    EXPECT_EQ(count, 4);
    // A name nobody publishes binds to nothing and reads 0.
    TokenVar unbound{};
    host_->initializeVarByName(&unbound, "nobody");
    void* none = unbound.storage;
    EXPECT_TRUE(none == nullptr);
    std::int32_t unboundValue = unbound.value.n;
    EXPECT_EQ(unboundValue, 0);
    // A host-owned value written before the publisher arrives carries over to it.
    host_->vars.write("later", 7);
    std::int32_t later = 0;
    host_->registerVarByName(&later, NamedVarType, "later");
    EXPECT_EQ(later, 7);
}

TEST_F(HostTest, TokensAndEventsAreSafeFromAnotherThread) {
    startPanel(ProbePanel);
    events();
    std::thread worker([&] {
        TokenVar t{};
        t.token = 320;
        for (int i = 0; i < 200; ++i) {
            host_->services()->lookup_var(&t);
            host_->services()->trigger_key_event(0x40000, static_cast<std::uint32_t>(i));
        }
    });
    for (int i = 0; i < 200; ++i) host_->setToken(320, i);
    worker.join();
    EXPECT_EQ(events().size(), 200u);
}

}  // namespace
