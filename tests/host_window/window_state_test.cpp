// What the interactive window does that needs no display: a session recorded through the
// recording code and replayed headless, the state console's rows and set-ups, the zoom,
// and the memory a closed window gives back.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "frame/tokens.h"
#include "host/host_flight.h"
#include "host/host.h"
#include "host/script.h"
#include "host/window/outline.h"
#include "host/window/record.h"
#include "host/window/session.h"
#include "host/window/state_console.h"
#include "platform/keyboard.h"
#include "tests/host_window/picture_checks.h"

namespace {

namespace fs = std::filesystem;

// The switches on the main window, and the brake gauge again on a second window that
// starts closed.
constexpr const char* Panel = R"([Window Titles]
Window00=Switches
Window01=Brakes again

[Window00]
ident=0
size_mm=640,400
visible=1
gauge00=goaround!747Toga, 40, 40, 104
gauge01=brakepsi!Kesto Brake Pressure, 200, 20, 302
gauge02=warnlights!Kesto Solvane Warning Lights, 70, 320, 500

[Window01]
ident=7
size_mm=320,320
visible=0
gauge00=brakepsi!Kesto Brake Pressure, 0, 0, 302

[Window02]
ident=9
size_mm=1024,768
visible=1
)";

class WindowState : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("solvane-windowstate-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "panel.cfg") << Panel;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::unique_ptr<host::Host> startHost() {
        host::HostOptions o;
        o.panel = dir_ / "panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.root = dir_;
        auto h = std::make_unique<host::Host>(o);
        h->start();
        return h;
    }
    fs::path dir_;
};

using windowtest::near;
using windowtest::pixel;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A user flies the panel: the window's calls, in the order the window makes them.
TEST_F(WindowState, ARecordedSessionReplaysHeadlessWithTheSameEventsAndTexts) {
    std::string script;
    {
        auto h = startHost();
        host::SessionRecorder rec(*h, "Switches");
        host::ScriptedChanges changes(*h, &rec);
        std::string error;
        auto frames = [&](int n) {
            h->runFrames(n);
            rec.framesRan(n);
        };
        frames(3);
        host::Placement* toga = h->findPlacement("goaround!747Toga");
        ASSERT_NE(toga, nullptr);
        // A press on the button (taken, so recorded), held, then let go.
        ASSERT_TRUE(h->press(*toga, 13, 13, MouseLeftSingle));
        rec.action(host::clickLine(*toga, 13, 13, MouseLeftSingle));
        h->releaseHeld();
        frames(7);
        ASSERT_TRUE(changes.perform("token 0x7C 1", error)) << error;  // the console: TO/GA lamp on
        ASSERT_TRUE(changes.perform("token 0x140 8192", error)) << error;
        EXPECT_FALSE(changes.perform("token 1 5", error)) << "the tick count follows the simulated time";
        EXPECT_NE(error.find("kept by the host"), std::string::npos) << error;
        ASSERT_TRUE(changes.perform("var solvane_test_word 12", error)) << error;
        frames(40);  // the needle turns to its reading at its rate
        ASSERT_TRUE(changes.perform("open 7", error)) << error;
        frames(2);
        plat::pushKey(0x1E, true);
        rec.action("key 0x1E down");
        plat::pushKey(0x1E, false);
        rec.action("key 0x1E up");
        ASSERT_TRUE(h->press(*toga, 2, 24, MouseLeftSingle));
        rec.action(host::clickLine(*toga, 2, 24, MouseLeftSingle));
        h->releaseHeld();
        ASSERT_TRUE(changes.perform("close 7", error)) << error;
        frames(5);
        // The marks: the lamp, the needles, the lamps' strings and pictures.
        for (const char* label : {"goaround!747Toga", "brakepsi!Kesto Brake Pressure", "warnlights!Kesto Solvane Warning Lights"}) {
            host::Placement* p = h->findPlacement(label);
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < static_cast<int>(p->elements.size()); ++i) rec.mark(*p, i);
        }
        frames(4);
        script = rec.script();
    }
    EXPECT_EQ(count(script, "expect event 65861"), 2) << script;
    EXPECT_NE(script.find("click goaround!747Toga 13 13 left"), std::string::npos) << script;
    EXPECT_NE(script.find("wait 0.388888889\ntoken 0x7C 1"), std::string::npos) << "7 frames at 18 a second\n" << script;
    EXPECT_NE(script.find("expect element goaround!747Toga 1 hidden 0"), std::string::npos) << script;
    EXPECT_NE(script.find("expect element \"brakepsi!Kesto Brake Pressure\" 1 value 8192"), std::string::npos) << script;
    EXPECT_EQ(script.find("token 1 5"), std::string::npos) << "a refused change is not recorded";

    // Replayed on a fresh host, every expectation holds, and there is no event left over.
    auto h = startHost();
    std::vector<host::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(host::parseScript(script + "expect no-event\n", "recorded", commands, error)) << error;
    std::FILE* out = std::tmpfile();
    host::ScriptResult r = host::runScript(*h, commands, "recorded", out);
    std::fclose(out);
    EXPECT_FALSE(r.scriptError);
    EXPECT_EQ(r.failed, 0) << script;
    EXPECT_EQ(r.passed, count(script, "\nexpect ") + 1);
    EXPECT_EQ(h->frameCount(), 61u) << "the waits add up to the frames the session ran";
}

TEST_F(WindowState, TheConsoleListsWhatTheGaugesReadAndItsChangesKeepTheScriptsRules) {
    auto h = startHost();
    h->runFrame();
    host::StateConsole console;
    console.refresh(*h);
    const host::ConsoleRow* lamp = nullptr;
    const host::ConsoleRow* brake = nullptr;
    for (const auto& r : console.rows()) {
        if (r.token && r.number == 124) lamp = &r;
        if (r.token && r.number == 320) brake = &r;
        EXPECT_TRUE(r.token || !r.name.empty());
    }
    ASSERT_NE(lamp, nullptr) << "the TO/GA button reads token 124";
    ASSERT_NE(brake, nullptr) << "the brake gauge reads token 320";
    EXPECT_EQ(lamp->name, "take-off/go-around lamp");
    EXPECT_FALSE(brake->keptByHost);
    for (const auto& r : console.rows()) EXPECT_NE(r.number, 0x236) << "no gauge here reads the engines";

    // Typed values: integer tokens truncate toward zero; text that is no number is refused.
    struct Typed {
        const char* text;
        const char* line;
    };
    const Typed cases[] = {{"2.7", "token 0x140 2"}, {"-2.7", "token 0x140 -2"}, {"0x10", "token 0x140 16"},
                           {"1e3", "token 0x140 1000"}};
    int row = -1;
    for (int i = 0; i < static_cast<int>(console.rows().size()); ++i)
        if (console.rows()[static_cast<std::size_t>(i)].number == 320 && console.rows()[static_cast<std::size_t>(i)].token) row = i;
    for (const Typed& c : cases) {
        console.beginEdit(row);
        console.type(c.text);
        auto line = console.commit();
        ASSERT_TRUE(line) << c.text;
        EXPECT_EQ(*line, c.line);
    }
    console.beginEdit(row);
    console.type("-");
    EXPECT_FALSE(console.commit());
    EXPECT_NE(console.message.find("not a number"), std::string::npos);
    // A drag right by 25 pixels from the value it had.
    console.beginDrag(row, 100);
    EXPECT_EQ(console.dragTo(125, false), "token 0x140 25");
    EXPECT_EQ(console.dragTo(90, true), "token 0x140 -100");

    // Every set-up is lines the script takes, and does what it says.
    host::ScriptedChanges changes(*h, nullptr);
    std::string error;
    for (const auto& setup : host::consoleSetups())
        for (const char* line : setup.lines) EXPECT_TRUE(changes.perform(line, error)) << setup.name << ": " << error;
    EXPECT_TRUE(changes.perform(host::nightLine(*h), error)) << error;
    EXPECT_EQ(h->tokens.get(10), 1.0);
    EXPECT_EQ(h->tokens.get(0x254), 1.0);
    EXPECT_EQ(h->tokens.get(60), 0.0) << "airborne came after on the ground";
    EXPECT_EQ(host::nightLine(*h), "token 10 0");
    // A variable's row after a script wrote it, with its value.
    ASSERT_TRUE(changes.perform("var \"a word\" 5", error)) << error;
    console.refresh(*h);
    bool found = false;
    for (const auto& r : console.rows())
        if (!r.token && r.name == "a word") found = r.value == 5 && host::settingLine(r, 6) == "var \"a word\" 6";
    EXPECT_TRUE(found);
}

// With an aircraft flying, its tokens are written every frame: each set-up key acts on the
// aircraft itself, so what it set is still what the tokens (and the console) show frames later.
TEST_F(WindowState, SetUpKeysActOnAFlyingAircraft) {
    std::ofstream(dir_ / "world.txt") << "ground 80\naircraft 51.4775 -0.4614 alt 80 heading 270 speed 0\n";
    auto h = startHost();
    std::string error;
    ASSERT_TRUE(host::startWorld(*h, dir_ / "world.txt", error)) << error;
    host::ScriptedChanges changes(*h, nullptr);
    auto setup = [](char letter) {
        for (const auto& s : host::consoleSetups())
            if (s.letter == letter) return s;
        ADD_FAILURE() << "no set-up Ctrl+" << letter;
        return host::consoleSetups().front();
    };
    auto doAction = [&](const host::SetupAction& action) {
        EXPECT_FALSE(action.lines.empty()) << action.note;
        for (const auto& line : action.lines) ASSERT_TRUE(changes.perform(line, error)) << line << ": " << error;
        h->runFrames(30);
    };
    ASSERT_TRUE(changes.perform("aircraft-switch power 0", error)) << error;
    ASSERT_TRUE(changes.perform("aircraft-switch engines 0", error)) << error;
    h->runFrames(2);
    ASSERT_EQ(h->tokens.get(frame::token::InstrumentPower), 0.0);

    struct Case {
        char letter;  // 'N' for night
        std::int32_t token;
        double shown, within;
    };
    const Case cases[] = {
        {'P', frame::token::InstrumentPower, 1, 0},
        {'E', frame::token::Engine1Running, 1, 0},
        {'E', frame::token::EngineRunning[3], 1, 0},
        {'A', frame::token::OnGround, 0, 0},
        {'A', frame::token::Altitude, 3080 * 0.3048, 30},  // 3000 feet above the ground of 80
        {'A', frame::token::IndicatedAirspeed, 250, 12},
        {'N', frame::token::PanelLights, 1, 0},
        {'N', frame::token::PanelLights, 0, 0},
        {'G', frame::token::OnGround, 1, 0},
        {'G', frame::token::GroundSpeed, 0, 0.01},
    };
    for (const Case& c : cases) {
        doAction(c.letter == 'N' ? host::nightAction(*h) : host::setupAction(*h, setup(c.letter)));
        auto v = h->tokens.get(c.token);
        ASSERT_TRUE(v) << c.letter;
        EXPECT_NEAR(*v, c.shown, c.within) << "Ctrl+" << c.letter << ", token " << c.token;
    }
    // The token lines of the set-ups are for a panel with no aircraft.
    EXPECT_EQ(host::setupAction(*h, setup('G')).lines.front().rfind("aircraft at ", 0), 0u);
}

TEST_F(WindowState, AZoomedPanelIsPaintedAtTheZoomAndClicksStayInDesignPixels) {
    auto h = startHost();
    h->setToken(124, 1);
    h->runFrames(2);
    cairo_surface_t* one = h->paintWindow(0)->surface.get();
    std::uint32_t lamp = pixel(one, 40 + 52, 40 + 52);
    std::uint32_t background = pixel(one, 620, 200);
    h->setZoom(2);
    h->runFrame();
    cairo_surface_t* two = h->paintWindow(0)->surface.get();
    EXPECT_EQ(cairo_image_surface_get_width(two), 1280);
    EXPECT_EQ(cairo_image_surface_get_height(two), 800);
    // The same picture, drawn from the same pixels at twice the size.
    EXPECT_TRUE(near(pixel(two, 2 * 92, 2 * 92), lamp)) << std::hex << pixel(two, 2 * 92, 2 * 92) << " " << lamp;
    EXPECT_EQ(pixel(two, 1240, 400), background);
    host::Placement* toga = h->findPlacement("goaround!747Toga");
    EXPECT_EQ(toga->x, 80);
    EXPECT_EQ(toga->header.positionX, 40) << "the gauge still sees its design place";
    EXPECT_TRUE(h->click(*toga, 25, 25, MouseLeftSingle));
    auto e = h->events.next();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->event, 65861u);
}

// Zoomed, the gauges' art is rendered at the drawn size: the brake gauge's face and needles
// come out sharper than its picture at the panel's size enlarged, and in the same place.
TEST_F(WindowState, AZoomedPanelDrawsItsArtSharpAtTheDrawnSize) {
    auto h = startHost();
    h->setToken(320, 6000);
    h->runFrames(60);
    // The design-size picture enlarged twice, as a window that only scaled it would show it.
    host::SurfaceRef enlarged = windowtest::enlarged(h->paintWindow(0)->surface.get(), 2);
    h->setZoom(2);
    h->runFrame();
    cairo_surface_t* two = h->paintWindow(0)->surface.get();
    // The brake gauge: 302 pixels at (200, 20), twice that now.
    const int x0 = 400, y0 = 40, x1 = 400 + 604, y1 = 40 + 604;
    double sharp = windowtest::sharpness(two, x0, y0, x1, y1), soft = windowtest::sharpness(enlarged.get(), x0, y0, x1, y1);
    EXPECT_GT(sharp, 1.25 * soft) << sharp << " against " << soft;
    int alike = 0, all = 0;
    for (int y = y0; y < y1; y += 7)
        for (int x = x0; x < x1; x += 7, ++all) alike += near(pixel(two, x, y), pixel(enlarged.get(), x, y));
    EXPECT_GT(alike, all * 8 / 10) << "the same picture, in the same place";
}

// The outline key's boxes: the TO/GA button's click area, inside the gauge.
TEST_F(WindowState, TheOutlineShowsTheMouseAreasWithinTheGauge) {
    auto h = startHost();
    host::Placement* toga = h->findPlacement("goaround!747Toga");
    auto areas = host::mouseAreasOf(*toga);
    ASSERT_FALSE(areas.empty());
    bool clickable = false;
    const int w = static_cast<int>(toga->width / toga->scaleX), hh = static_cast<int>(toga->height / toga->scaleY);
    for (const auto& a : areas) {
        clickable = clickable || a.clickable;
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, w);
        EXPECT_LE(a.y + a.height, hh);
        // What the host's own hit test finds in the middle of a clickable area.
        if (a.clickable) {
            EXPECT_TRUE(h->hover(*toga, a.x + a.width / 2, a.y + a.height / 2).clickable);
        }
    }
    EXPECT_TRUE(clickable);
}

// The F1 list of keys on windows of several sizes (the switches panel's 640 pixels among
// them): drawn on a plain green screen, its dark box lies on the screen and every letter lies
// inside the box, the longest line as far from the right edge as the lines are from the left
// one; nothing is drawn outside it.
TEST_F(WindowState, TheKeyListFitsItsBoxOnEveryWindowSize) {
    auto h = startHost();
    constexpr std::uint32_t Green = 0x00FF00;
    for (auto [width, height] : {std::pair{640, 422}, {1024, 790}, {420, 300}, {1582, 790}, {2000, 1200}}) {
        host::window::Session s(*h, {});
        s.screen.width = width;
        s.screen.height = height;
        host::SurfaceRef picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        cairo_surface_t* screen = picture.get();
        cairo_t* cr = cairo_create(screen);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        host::window::drawHelp(s, cr);
        cairo_destroy(cr);
        cairo_surface_flush(screen);
        // The box: where its own colour (black at 0.82 over green) shows.
        const std::uint32_t box = pixel(screen, width / 2, 2 + s.screen.overlays.at(0).y0);
        int bx0 = width, by0 = height, bx1 = -1, by1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixel(screen, x, y) == box) bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
        ASSERT_GE(bx1, 0) << width;
        EXPECT_GE(bx0, 0);
        EXPECT_LT(bx1, width);
        int outside = 0, letters = 0, lx0 = width, ly0 = height, lx1 = -1, ly1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = pixel(screen, x, y);
                // the box's own edge may be a blend of a pixel
                const bool inBox = x >= bx0 - 1 && x <= bx1 + 1 && y >= by0 - 1 && y <= by1 + 1;
                const bool edge = inBox && !(x >= bx0 && x <= bx1 && y >= by0 && y <= by1);
                if (!inBox) outside += c != Green;
                else if (c != box && !edge) {
                    ++letters;
                    lx0 = std::min(lx0, x), ly0 = std::min(ly0, y), lx1 = std::max(lx1, x), ly1 = std::max(ly1, y);
                }
            }
        EXPECT_EQ(outside, 0) << width << " x " << height << ": drawn past the box";
        EXPECT_GT(letters, 2000) << width << " x " << height;
        // As much room on the right of the longest line as on the left of every line.
        const int left = lx0 - bx0, right = bx1 - lx1;
        EXPECT_GE(right, 5) << width << " x " << height << ": letters at the box's right edge";
        EXPECT_LE(std::abs(left - right), 3) << width << " x " << height << ": left " << left << ", right " << right;
        EXPECT_GE(ly0 - by0, 2) << width << " x " << height;
        EXPECT_GE(by1 - ly1, 2) << width << " x " << height;
    }
}

// F7 outlines only what can be clicked: with the second window opened over the TO/GA
// button, nothing of the outline shows inside that window (its brake gauge has no mouse
// areas), while the warning lights' areas beside it still show; closed again, the button's
// outline is back.
TEST_F(WindowState, TheOutlineLeavesOutTheAreasAWindowAboveCovers) {
    auto h = startHost();
    h->runFrames(2);
    host::window::Session s(*h, {});
    s.screen.width = s.layout.width;
    s.screen.height = s.layout.height + host::StatusLineHeight;
    host::window::followOpenWindows(s);
    // The pixels the outline draws in a box of the screen (drawn on black).
    auto outlined = [&](int x0, int y0, int x1, int y1) {
        host::SurfaceRef screen(cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.screen.width, s.screen.height));
        cairo_t* cr = cairo_create(screen.get());
        host::window::drawOutline(s, cr);
        cairo_destroy(cr);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixel(screen.get(), x, y) != 0;
        return n;
    };
    const host::Placement* toga = h->findPlacement("goaround!747Toga");
    const host::Placement* lights = h->findPlacement("warnlights!Kesto Solvane Warning Lights");
    ASSERT_NE(toga, nullptr);
    ASSERT_NE(lights, nullptr);
    auto togaBox = [&] { return outlined(toga->x, toga->y, toga->x + toga->width, toga->y + toga->height); };
    auto lightsBox = [&] { return outlined(lights->x, lights->y, lights->x + lights->width, lights->y + lights->height); };
    const int uncovered = togaBox();
    EXPECT_GT(uncovered, 100) << "the button's area is outlined";
    EXPECT_GT(lightsBox(), 100);

    h->openWindow(7, true);
    h->applyWindowRequests();
    host::window::followOpenWindows(s);
    const host::ScreenPlace* above = host::window::placeOf(s, 7);
    ASSERT_NE(above, nullptr);
    ASSERT_LT(above->x, toga->x + toga->width) << "the window lies over the button";
    ASSERT_LT(above->y, toga->y + toga->height);
    EXPECT_EQ(outlined(above->x, above->y, above->x + above->width, above->y + above->height), 0)
        << "nothing outlined under the window on top";
    EXPECT_GT(lightsBox(), 100) << "the uncovered areas still are";

    h->openWindow(7, false);
    h->applyWindowRequests();
    host::window::followOpenWindows(s);
    EXPECT_EQ(togaBox(), uncovered);
}

TEST_F(WindowState, AClosedWindowHoldsNoPictureAndIsDrawnAfreshWhenOpened) {
    auto h = startHost();
    h->setToken(320, 5000);
    h->openWindow(7, true);
    h->applyWindowRequests();
    h->runFrames(60);
    const host::PanelWindow* w = nullptr;
    for (const auto& pw : h->windows())
        if (pw.config.ident == 7) w = &pw;
    ASSERT_NE(w, nullptr);
    cairo_surface_t* before = h->paintWindow(7)->surface.get();
    std::vector<std::uint32_t> shown;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 320; x += 3) shown.push_back(pixel(before, x, y));
    // The left needle's picture (the face is a static image: it shows its own pixels).
    const host::Bitmap* face = w->placements.front()->elements[1].bitmap;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(w->placements.front()->elements[1].element->kind, Needle);

    h->openWindow(7, false);
    h->applyWindowRequests();
    EXPECT_EQ(w->picture, nullptr);
    EXPECT_TRUE(face->decoded()) << "the same face shows on the open main window";

    h->openWindow(0, false);
    h->applyWindowRequests();
    EXPECT_FALSE(face->decoded()) << "no open window shows it any more";

    h->openWindow(7, true);
    h->applyWindowRequests();
    h->runFrame();
    cairo_surface_t* after = h->paintWindow(7)->surface.get();
    std::size_t k = 0, differ = 0;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 320; x += 3) differ += pixel(after, x, y) != shown[k++];
    EXPECT_EQ(differ, 0u) << "drawn afresh, it shows what it showed";
}

// An unload or reload hands a static image's own pixels on to the next installation only
// when its gauge never changed them: the painted background is copied afresh from its
// picture, the untouched picture beside it is taken as it was.
TEST_F(WindowState, ReinstalledGaugesTakeOnlyThePixelsTheirGaugeNeverChanged) {
    std::ofstream(dir_ / "panel.cfg") << "[Window00]\nident=0\nsize_mm=200,200\ngauge00=render_static!Static, 0, 0\n";
    host::HostOptions o;
    o.panel = dir_ / "panel.cfg";
    o.gauges = {SOLVANE_GAUGES_DIR, SOLVANE_TEST_GAUGES_DIR};
    o.root = dir_;
    host::Host h(o);
    h.start();
    h.setToken(73, 1);  // the gauge paints a white square into its background
    h.runFrame();
    for (bool unload : {false, true}) {
        host::Placement* p = h.findPlacement("render_static!Static");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->elements[0].own->pixel(15, 75) & 0xFFFFFFu, 0xFFFFFFu);
        // Elements 1 and 2 show the same untouched picture (keyed and plain): either may take
        // either's pixels.
        std::set<const plat::Surface*> untouched{p->elements[1].own.get(), p->elements[2].own.get()};
        h.reload(unload);
        p = h.findPlacement("render_static!Static");
        EXPECT_EQ(p->elements[0].own->pixel(15, 75) & 0xFFFFFFu, 0x204080u) << "unload " << unload;
        EXPECT_EQ((std::set<const plat::Surface*>{p->elements[1].own.get(), p->elements[2].own.get()}), untouched)
            << "unload " << unload;
        h.runFrame();  // painted again by the new installation
    }
}

}  // namespace

// F8 over a CDU's display marks the display's text, not a decimal point or sign drawn over
// it; an element that is no part of a larger text stays itself.
TEST(MarkedElement, OverADisplayIsTheDisplayItself) {
    host::HostOptions o;
    o.panel = SOLVANE_SOURCE_DIR "/tests/scripts/gallery/trinav.cfg";
    o.gauges = {SOLVANE_GAUGES_DIR};
    o.root = fs::temp_directory_path();
    host::Host h(o);
    h.start();
    h.runFrames(2);
    host::Placement* p = h.findPlacement("trinav!CDU1");
    ASSERT_NE(p, nullptr);
    h.paintWindow(p->window);
    auto centre = [&](int element) {
        const auto& b = p->elements.at(static_cast<std::size_t>(element)).painted.box;
        return std::pair{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    };
    // element under the pointer's point -> the element marked
    const struct { int over, marked; const char* what; } cases[] = {
        {5, 1, "a decimal point of the left display"},
        {1, 1, "the left display's middle"},
        {9, 8, "a point over the right display's edge"},
        {10, 8, "a point of the right display"},
        {8, 8, "the right display's middle"},
        {6, 6, "the letter N beside the displays"},
        {15, 15, "the FROM-TO display"},
        {25, 25, "the data selector knob"},
    };
    for (const auto& c : cases) {
        auto [x, y] = centre(c.over);
        EXPECT_EQ(host::elementAt(*p, x, y), c.marked) << c.what;
    }
}

// The cockpit's main panel station opened from the selection picture: its droop nose and
// visor window opens last and lies on top, yet covers no gauge of the main panel (the
// flight-director switch, MASTER WARNING, the wipers, the panel toggle's areas), and none of
// its own is covered: at points across every gauge of the two windows, the topmost gauge
// under the point is one of that gauge's window.
TEST(CockpitMainStation, TheVisorWindowOnTopCoversNoGaugeOfTheMainPanel) {
    host::HostOptions o;
    o.panel = SOLVANE_SOURCE_DIR "/panels/cockpit/panel.cfg";
    o.gauges = {SOLVANE_GAUGES_DIR};
    o.root = fs::temp_directory_path();
    host::Host h(o);
    h.start();
    host::window::Session s(h, {});
    s.screen.width = s.layout.width;
    s.screen.height = s.layout.height + host::StatusLineHeight;
    host::window::followOpenWindows(s);
    host::Placement* select = h.findPlacement("selectpanel!selectpanel");
    ASSERT_NE(select, nullptr);
    h.click(*select, 396, 312, MouseLeftSingle);  // the main panel's picture
    h.applyWindowRequests();
    h.runFrame();
    host::window::followOpenWindows(s);
    ASSERT_TRUE(h.windowOpen(17));
    ASSERT_TRUE(h.windowOpen(57));
    ASSERT_GT(std::find(s.order.begin(), s.order.end(), 57u) - std::find(s.order.begin(), s.order.end(), 17u), 0)
        << "opened after the main panel, on top of it";
    std::set<std::string> checked;
    for (const auto& p : h.placements()) {
        if (p->window != 17 && p->window != 57) continue;
        const host::ScreenPlace* w = host::window::placeOf(s, p->window);
        ASSERT_NE(w, nullptr);
        checked.insert(p->label);
        for (int fy = 0; fy <= 8; ++fy)
            for (int fx = 0; fx <= 8; ++fx) {
                const int x = w->x + p->x + (p->width - 1) * fx / 8, y = w->y + p->y + (p->height - 1) * fy / 8;
                auto targets = host::window::targetsAt(s, x, y);
                ASSERT_FALSE(targets.empty()) << p->label << " at " << x << ", " << y;
                EXPECT_EQ(targets.front().placement->window, p->window)
                    << p->label << " is covered by " << targets.front().placement->label << " at " << x << ", " << y;
            }
    }
    EXPECT_EQ(checked, (std::set<std::string>{"flightdir!flightdir", "masterwarn!masterwarn", "wipermainl!wipermainl",
                                              "wipermainr!wipermainr", "paneltoggle!paneltoggle",
                                              "visornose!visornose", "visoralert!visoralert"}));
}
