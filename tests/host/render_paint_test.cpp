// The window's standing picture is repainted only where something changed, and what it
// shows is always what a full redraw would show. Also the pointer (cursors, tooltips,
// repeats while held) and the window's key map and layout.
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <cairo.h>

#include <cstdint>

#include "host/window/window.h"
#include "platform/windows.h"
#include "host_fixture.h"

namespace {

using hosttest::HostTest;

constexpr const char* EveryKindPanel = R"([Window00]
size_mm=480,260
gauge00=render_static!Static, 0, 0
gauge01=render_icon!Icon, 110, 0
gauge02=render_needle!Needle, 220, 0, 150
gauge03=render_string!String, 380, 0
gauge04=render_slider!Slider, 0, 110
gauge05=render_moving!Moving, 110, 110, 100, 140
gauge06=render_sprite!Sprite, 380, 110
)";

// Pixels whose colour differs between two pictures of the same size.
int differences(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a), n = 0;
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    return n;
}

// How many pixels of the window's standing picture, as it stands, differ from the same
// picture redrawn in full (which it then is).
int differencesFromAFullRedraw(host::Host& h, std::uint32_t window) {
    cairo_surface_t* picture = h.paintWindow(window)->surface.get();
    host::SurfaceRef shown(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(picture),
                                                      cairo_image_surface_get_height(picture)));
    cairo_t* cr = cairo_create(shown.get());
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return differences(shown.get(), h.paintWindow(window, true)->surface.get());
}

// A fixed sequence of pseudo-random numbers in [0, range).
struct Draws {
    std::uint32_t seed;
    int operator()(int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    }
};

long area(const std::vector<host::PixelBox>& boxes) {
    long a = 0;
    for (const auto& b : boxes) a += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
    return a;
}

TEST_F(HostTest, TheStandingPictureIsWhatAFullRedrawShowsAfterEveryChange) {
    startPanel(EveryKindPanel);
    ASSERT_TRUE(host_->problems.empty());
    Draws next{12345};
    for (int frame = 0; frame < 80; ++frame) {
        // A few readings change each frame, some frames none.
        switch (next(7)) {
        case 0: host_->setToken(2, next(60) - 10); break;             // needle, slider, sprite, moving image
        case 1: host_->setToken(73, next(200)); break;                // slider, string, sprite turn, own drawing
        case 2: host_->setToken(320, next(5) - 1); break;             // icon
        case 3: host_->setToken(321, next(4)); break;                 // stepping icon
        case 4: host_->setToken(124, next(2)); break;                 // hidden static image
        case 5: host_->setToken(10, frame > 40 ? next(2) : 0); break; // night
        default: break;
        }
        host_->runFrame();
        // What the picture shows after repainting only what changed, against the same
        // picture then redrawn in full.
        EXPECT_EQ(differencesFromAFullRedraw(*host_, 0), 0) << "frame " << frame;
    }
}

// A frame in which only needles turned repaints the boxes their pictures covered before and
// after, and the picture stays what a full redraw shows, over hundreds of random frames of
// a gauge with four needles (two on one centre, one keyed and lit, one on a table, one
// opaque, a cap drawn over them), placed larger, smaller and at its own size, by day and
// at night.
TEST_F(HostTest, TurningNeedlesRepaintWhatAFullRedrawShowsOverRandomFrames) {
    startPanel("[Window00]\nsize_mm=420,180\n"
               "gauge00=render_needles!Needles, 3, 2, 171\n"
               "gauge01=render_needles!Needles, 180, 7, 61\n"
               "gauge02=render_needles!Needles, 260, 40\n");
    ASSERT_TRUE(host_->problems.empty());
    Draws next{4242};
    const std::int32_t tokens[] = {2, 73, 320, 321};
    long repainted = 0, frames = 400;
    for (int frame = 0; frame < frames; ++frame) {
        for (std::int32_t t : tokens)
            if (next(3) == 0) host_->setToken(t, next(900) - 300 + next(100) / 100.0);
        if (frame % 97 == 50) host_->forceNight(!host_->nightForced());
        host_->runFrame();
        repainted += area(host_->paintWindow(0)->repaint);
        ASSERT_EQ(differencesFromAFullRedraw(*host_, 0), 0) << "frame " << frame;
    }
    // The needles' boxes, not their gauges: well under a third of the window a frame.
    EXPECT_LT(repainted / frames, 420L * 180 / 3);
}

// Needles that turned on their own are painted again over what they kept of what lay under
// them, without the dial below them, and the picture stays what a full redraw shows: by day
// and at night, beside a gauge whose lamps change, and after a pixel read painted only a pixel.
TEST_F(HostTest, NeedlesThatTurnedAloneArePaintedOverWhatTheyKept) {
    startPanel("[Window00]\nsize_mm=900,560\n"
               "gauge00=brakepsi!Kesto Brake Pressure, 0, 0, 483\n"
               "gauge01=warnlights!Kesto Solvane Warning Lights, 20, 490, 800\n");
    ASSERT_TRUE(host_->problems.empty());
    const plat::WindowId window = host_->windows().at(0).platformWindow;
    host_->paintWindow(0);
    Draws next{99};
    int alone = 0, frames = 150;
    for (int frame = 0; frame < frames; ++frame) {
        host_->setToken(320, next(16384));
        host_->setToken(321, next(16384));
        if (frame % 40 == 20) host_->forceNight(!host_->nightForced());
        if (frame % 17 == 3) host_->setToken(124, next(2));  // the warning lights' test
        host_->runFrame();
        if (frame % 29 == 7) {
            ASSERT_TRUE(plat::readWindowPixel(window, next(900), next(560)).has_value());
        }
        const host::WindowPicture& pic = *host_->paintWindow(0);
        alone += pic.alone.size() == 2;
        ASSERT_EQ(differencesFromAFullRedraw(*host_, 0), 0) << "frame " << frame;
    }
    EXPECT_GT(alone, frames * 3 / 4);
}

// A gauge's pixel read paints only the pixel it reads: the rest of what changed waits for
// the next paint that needs it, and then the picture is still what a full redraw shows.
TEST_F(HostTest, APixelReadPaintsOnlyThePixelItReads) {
    startPanel("[Window00]\nsize_mm=420,180\n"
               "gauge00=render_needles!Needles, 3, 2, 171\n"
               "gauge01=render_needles!Needles, 180, 7, 61\n");
    ASSERT_TRUE(host_->problems.empty());
    const plat::WindowId window = host_->windows().at(0).platformWindow;
    host_->paintWindow(0);
    Draws next{777};
    for (int frame = 0; frame < 60; ++frame) {
        host_->setToken(2, next(900) - 300);
        host_->setToken(73, next(900) - 300);
        host_->runFrame();
        const int x = next(420), y = next(180);
        const auto read = plat::readWindowPixel(window, x, y);
        ASSERT_TRUE(read.has_value());
        EXPECT_LE(area(host_->windows().at(0).picture->repaint), 1) << "frame " << frame;
        if (frame % 5 == 4) {
            // The read pixel is the one a full redraw shows, and so is every other one.
            EXPECT_EQ(differencesFromAFullRedraw(*host_, 0), 0) << "frame " << frame;
            auto* s = host_->paintWindow(0)->surface.get();
            auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                              y * cairo_image_surface_get_stride(s));
            EXPECT_EQ(*read, row[x] & 0xFFFFFFu) << "frame " << frame;
        }
    }
}

TEST_F(HostTest, AFrameInWhichNothingMovedRepaintsNothing) {
    startPanel("[Window00]\nsize_mm=1024,768\n"
               "gauge00=goaround!747Toga, 40, 40, 104\n"
               "gauge01=brakepsi!Kesto Brake Pressure, 200, 20, 302\n"
               "gauge02=warnlights!Kesto Solvane Warning Lights, 70, 320, 500\n");
    // What a paint repainted, taken as a window showing the picture takes it.
    auto paint = [&](bool full = false) {
        host::WindowPicture* pic = host_->paintWindow(0, full);
        auto boxes = pic->damage;
        pic->damage.clear();
        return boxes;
    };
    host_->runFrames(3);
    EXPECT_EQ(area(paint()), 1024L * 768) << "the first paint is whole";
    host_->runFrames(3);
    paint();
    host_->runFrame();
    EXPECT_TRUE(paint().empty());
    // The TO/GA lamp lights: only around it is painted again (the button is 104 pixels wide).
    host_->setToken(124, 1);
    host_->runFrame();
    auto damage = paint();
    ASSERT_FALSE(damage.empty());
    for (const auto& b : damage) {
        EXPECT_GE(b.x0, 40 - 4);
        EXPECT_LE(b.x1, 40 + 104 + 4);
    }
    EXPECT_LT(area(damage), 104L * 104);
    EXPECT_EQ(area(paint(true)), 1024L * 768) << "asked for in full";
    // Until whoever shows the picture takes the damage, paints add to it.
    host_->setToken(124, 0);
    host_->runFrame();
    host_->paintWindow(0);
    host_->runFrame();
    EXPECT_EQ(area(paint()), area(damage)) << "the lamp's box, kept from the earlier paint";
    // A new layout (gauges reinstalled, windows opened or closed) repaints everything.
    host_->reload(false);
    host_->runFrame();
    EXPECT_EQ(area(paint()), 1024L * 768);
}

TEST_F(HostTest, ThePointerShowsTheCursorAndTooltipOfTheAreaUnderIt) {
    startPanel("[Window00]\nsize_mm=100,100\ngauge00=pointer!Pointer, 0, 0\n");
    host::Placement& p = *host_->findPlacement("pointer!Pointer");
    struct Case {
        int x, y;
        std::int32_t cursor;
        std::string tooltip;
    } cases[] = {{10, 10, 1, "Pointer"}, {60, 10, 2, "Down"}, {10, 60, 5, "Pointer"}, {99, 99, 5, "Pointer"}};
    for (const auto& c : cases) {
        host::MouseHover h = host_->hover(p, c.x, c.y);
        EXPECT_EQ(h.cursor, c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(h.tooltip ? std::string(h.tooltip) : std::string(), c.tooltip) << c.x << "," << c.y;
        EXPECT_TRUE(h.clickable);
    }
    EXPECT_EQ(host_->hover(p, 120, 10).cursor, NoCursor) << "off the gauge";
}

TEST_F(HostTest, AnAreaThatRepeatsGetsItsCallbackWhileTheButtonIsHeld) {
    startPanel("[Window00]\nsize_mm=100,100\ngauge00=pointer!Pointer, 0, 0\n");
    host::Placement& p = *host_->findPlacement("pointer!Pointer");
    using Fired = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_TRUE(host_->press(p, 10, 10, MouseLeftSingle));
    EXPECT_TRUE(host_->repeatHeld());
    EXPECT_TRUE(host_->repeatHeld());
    EXPECT_EQ(events(), (Fired{{0x31000, MouseLeftSingle}, {0x31000, MouseLeftSingle}, {0x31000, MouseLeftSingle}}));
    host_->moveHeld(60, 10);  // onto an area that does not repeat
    EXPECT_FALSE(host_->repeatHeld());
    host_->moveHeld(20, 20);
    EXPECT_TRUE(host_->repeatHeld());
    host_->releaseHeld();
    EXPECT_FALSE(host_->repeatHeld());
    EXPECT_EQ(events(), (Fired{{0x31000, MouseLeftSingle}}));
    EXPECT_TRUE(host_->press(p, 60, 10, MouseLeftSingle));
    EXPECT_FALSE(host_->repeatHeld());
    host_->releaseHeld();
    // Drags, releases and right clicks reach the area that asks for them, with their bits.
    EXPECT_TRUE(host_->click(p, 10, 60, MouseLeftDrag));
    EXPECT_TRUE(host_->click(p, 10, 60, MouseLeftRelease));
    EXPECT_TRUE(host_->press(p, 10, 60, MouseRightSingle));
    EXPECT_FALSE(host_->click(p, 10, 10, MouseLeftDrag)) << "the repeating area takes no drags";
    EXPECT_EQ(events(), (Fired{{0x31001, MouseLeftSingle},
                               {0x31002, MouseLeftDrag},
                               {0x31002, MouseLeftRelease},
                               {0x31002, MouseRightSingle}}));
}

TEST(WindowKeys, KeysReachTheKeyboardDeviceWithTheirPcScanCodes) {
    struct Case {
        SDL_Scancode sdl;
        int pc;
    } cases[] = {
        {SDL_SCANCODE_1, 2},        {SDL_SCANCODE_0, 11},        {SDL_SCANCODE_KP_1, 79},     {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_KP_7, 71},    {SDL_SCANCODE_KP_8, 72},     {SDL_SCANCODE_KP_0, 82},     {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_END, 207},    {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},   {SDL_SCANCODE_RIGHT, 205},   {SDL_SCANCODE_LEFT, 203},    {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_A, 0x1E},    {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_F13, 0},      {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(host::pcScanCode(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
}

TEST_F(HostTest, TheWindowShowsEveryPanelWindowAtItsPosition) {
    startPanel("[Window00]\nsize_mm=640,400\nposition=0,0\n"
               "[Window01]\nident=16\nsize_mm=300,200\nposition=500,300\nvisible=0\n");
    host::ScreenLayout l = host::screenLayout(*host_);
    EXPECT_EQ(l.width, 800);
    EXPECT_EQ(l.height, 500);
    ASSERT_EQ(l.windows.size(), 2u);
    EXPECT_EQ(l.windows[1].ident, 16u);
    EXPECT_EQ(l.windows[1].x, 500);
    EXPECT_EQ(l.windows[1].height, 200);
}

}  // namespace
