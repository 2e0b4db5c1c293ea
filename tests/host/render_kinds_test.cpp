// What each element kind puts on the window, read back by pixel probes from the window's
// standing picture (what the window and snapshots show). The test gauges under
// tests/modules/ carry pictures of known colours: background 0x204080, green, yellow, red.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/elements/code_pages.h"
#include "host/elements/element_kind.h"
#include "host/fonts.h"
#include "host/script.h"
#include "host_fixture.h"

namespace {

using hosttest::HostTest;

// Puts one gauge at a time on a window, sets tokens, runs frames and compares the colours found at
// chosen points of the painted picture. RenderTest holds the helpers: place() starts the panel,
// frames() lets the host take in new readings, and at() and ink() paint the window and look at it.
// A token keeps its value until it is set again, so steps within a test build on each other, and
// frames() has to come between a setToken and the probe. Element kinds, font names and character
// sets are checked without a panel.
constexpr std::uint32_t Blue = 0x204080, Red = 0xFF0000, Green = 0x00FF00, Yellow = 0xFFFF00, White = 0xFFFFFF,
                        Magenta = 0xFF00FF, Cyan = 0x00FFFF;

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    // Drops the top byte, which is not part of the colour, so that pixels compare equal to
    // constants such as Blue.
    return row[x] & 0xFFFFFF;
}
// The mean of the three channels, 0 to 255: Blue gives (32 + 64 + 128) / 3 = 74 and pure red or
// green only 85, so none of them counts as ink.
int brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; }

class RenderTest : public HostTest {
protected:
    // One gauge on a window of its own size (or the given one).
    void place(const std::string& gaugeLine, int width = 100, int height = 100) {
        startPanel("[Window00]\nsize_mm=" + std::to_string(width) + "," + std::to_string(height) +
                   "\ngauge00=" + gaugeLine + "\n");
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(host_->problems.empty()) << host_->problems.front();
    }
    void frames(int n = 1) { host_->runFrames(n); }
    // A pixel of the window as it is shown now.
    std::uint32_t at(int x, int y) {
        // Painting is asked for at every probe, so the pixel includes whatever changed since the
        // last one.
        const host::WindowPicture* pic = host_->paintWindow(0);
        return pixel(pic->surface.get(), x, y);
    }
    // Pixels brighter than mid-grey in a box of the shown window (text and needles are thin).
    int ink(int x0, int y0, int x1, int y1) {
        const host::WindowPicture* pic = host_->paintWindow(0);
        int n = 0;
        // x1 and y1 are exclusive, so neighbouring boxes can share an edge without counting a
        // pixel twice.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += brightness(pixel(pic->surface.get(), x, y)) > 128;
        return n;
    }
    // The label has to name a gauge on the running panel, since the placement found is used
    // without a check; index is the element's place in that gauge's list.
    host::ElementState& element(const std::string& label, int index) {
        return host_->findPlacement(label)->elements[static_cast<std::size_t>(index)];
    }
};

TEST_F(RenderTest, StaticImagesKeyOutBlackWhenAskedAndHideOnlyThemselves) {
    place("render_static!Static, 0, 0");
    frames();
    EXPECT_EQ(at(11, 11), Red);
    EXPECT_EQ(at(20, 20), Blue) << "the keyed picture's black centre lets the background through";
    EXPECT_EQ(at(50, 20), 0x000000u) << "without the transparency flag black is drawn";
    EXPECT_EQ(at(80, 20), Green);
    EXPECT_EQ(at(80, 50), Yellow);
    host_->setToken(124, 1);
    frames();
    EXPECT_EQ(at(80, 20), Blue) << "hidden";
    EXPECT_EQ(at(80, 50), Yellow) << "the element below a hidden one keeps its own flags";
    host_->setToken(124, 0);
    frames();
    EXPECT_EQ(at(80, 20), Green);
}

TEST_F(RenderTest, AGaugeDrawsIntoItsBackgroundThroughTheImageRecordAndAsksForTheRedraw) {
    place("render_static!Static, 0, 0");
    ElementHeader* root = element("render_static!Static", 0).element;
    ImageRecord* image = root->image;
    ASSERT_TRUE(image != nullptr);
    PixelSize size = image->size;
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 100);
    auto* surface = static_cast<plat::Surface*>(image->drawingContext);
    ASSERT_TRUE(surface != nullptr);
    EXPECT_EQ(surface->width(), 100);
    std::uint32_t* pixels = image->pixels;
    // Both ways to the picture lead to the same memory: writing through the record's pixel pointer
    // changes the surface behind drawingContext.
    EXPECT_EQ(pixels, surface->row(0));

    frames();
    EXPECT_EQ(at(15, 75), Blue);
    host_->setToken(73, 1);  // the gauge paints its square white and clears bit 31
    frames();
    EXPECT_EQ(at(15, 75), White);
    EXPECT_TRUE(root->imageFlags & ImageNoRedraw) << "the host took the request and set the bit again";
    host_->setToken(73, 0);
    frames();
    EXPECT_EQ(at(15, 75), Blue);

    // Pixels changed without clearing bit 31 are not looked at; clearing it shows them.
    for (int y = 70; y < 80; ++y)
        for (int x = 30; x < 40; ++x) surface->setPixel(x, y, 0x123456);
    // markDirty alone is not a redraw request to the host; the probe below still finds the old
    // colour.
    surface->markDirty();
    frames();
    EXPECT_EQ(at(35, 75), Blue);
    // Clearing the bit is the request. The pixels were written earlier, which shows that the host
    // reads the surface when asked and not when it is changed.
    root->imageFlags &= ~ImageNoRedraw;
    frames();
    EXPECT_EQ(at(35, 75), 0x123456u);
}

TEST_F(RenderTest, IconsJumpOrStepToTheirPictureAndVanishWhenNegative) {
    place("render_icon!Icon, 0, 0");
    // Two icons driven by separate tokens: 320 for the one probed by jump, 321 for the one probed
    // by step. Their pictures are 0 green, 1 yellow, 2 red.
    auto jump = [&] { return at(15, 15); };
    auto step = [&] { return at(45, 15); };
    frames();
    EXPECT_EQ(jump(), Green);
    EXPECT_EQ(step(), Green);
    host_->setToken(320, 2);
    host_->setToken(321, 2);
    frames();
    EXPECT_EQ(jump(), Red) << "switch type 0 shows the picture at once";
    EXPECT_EQ(step(), Yellow) << "switch type 3 steps one picture a frame";
    frames();
    EXPECT_EQ(step(), Red);
    // Stepping works downwards as well: from 2 to 0 by way of yellow.
    host_->setToken(321, 0);
    frames();
    EXPECT_EQ(step(), Yellow);
    frames();
    EXPECT_EQ(step(), Green);

    host_->setToken(320, 7);
    frames();
    EXPECT_EQ(jump(), Red) << "past the last picture: the last one";
    host_->setToken(320, -1);
    frames();
    EXPECT_EQ(jump(), Blue) << "negative: hidden";
    EXPECT_EQ(element("render_icon!Icon", 1).picture, -1);
    host_->setToken(321, -1);
    frames();
    // This frame hides the stepping icon, which last stood at picture 0. Stepping on from there
    // would show yellow after one frame, so red below proves that the return skips the steps.
    host_->setToken(321, 2);
    frames();
    EXPECT_EQ(step(), Red) << "a hidden icon comes back at its picture";
}

TEST_F(RenderTest, TheNeedleTipLiesOnTheTablePointOfItsValue) {
    place("render_needle!Needle, 0, 0");
    // Table: 0 -> 0 degrees (90, 50), 10 -> 90 degrees (50, 90), 40 -> 180 degrees (10, 50);
    // linear in value between the points, the nearer end beyond them.
    struct Case {
        // Segments have their own slopes: 5 is half way to 10, so 45 degrees, and 25 is half way
        // from 10 to 40, so 90 + 45 = 135.
        double value, degrees;
    } cases[] = {{0, 0}, {10, 90}, {40, 180}, {5, 45}, {25, 135}, {-3, 0}, {99, 180}};
    for (const auto& c : cases) {
        host_->setToken(2, c.value);
        frames();
        // y grows downwards, so positive angles turn clockwise and 90 degrees points to the
        // bottom. The 3 x 3 box around the rounded point allows for a thin, smoothed needle.
        auto probe = [&](double degrees, int distance) {
            int x = static_cast<int>(std::lround(50 + distance * std::cos(degrees * std::numbers::pi / 180)));
            int y = static_cast<int>(std::lround(50 + distance * std::sin(degrees * std::numbers::pi / 180)));
            return ink(x - 1, y - 1, x + 2, y + 2) > 0;
        };
        EXPECT_TRUE(probe(c.degrees, 30)) << c.value;
        // Looking to the side and behind rules out a picture that is bright everywhere, which
        // would pass the first probe.
        EXPECT_FALSE(probe(c.degrees + 90, 20)) << c.value;
        EXPECT_FALSE(probe(c.degrees + 180, 20)) << c.value;
        EXPECT_FALSE(probe(c.degrees, 40)) << c.value << ": the needle is 37 pixels from its centre";
    }
}

TEST_F(RenderTest, StringsAreAlignedInTheirBoxAndStayInsideIt) {
    place("render_string!String, 0, 0");
    frames();
    // Six characters share 90 pixels: a character cell is 15 pixels wide.
    EXPECT_GT(ink(5, 5, 20, 21), 10) << "left";
    EXPECT_EQ(ink(25, 5, 95, 21), 0) << "left";
    // The box runs from 5 to 95, so a single 15 pixel cell in its middle covers about 42 to 58.
    EXPECT_GT(ink(42, 25, 58, 41), 10) << "centred";
    EXPECT_EQ(ink(5, 25, 38, 41) + ink(62, 25, 95, 41), 0) << "centred";
    EXPECT_GT(ink(80, 45, 95, 61), 10) << "right";
    EXPECT_EQ(ink(5, 45, 75, 61), 0) << "right";
    EXPECT_EQ(at(6, 6), 0x400000u) << "the background colour fills the box";
    // Glyph edges are blended with the background, so the brightest pixel is looked for instead of
    // one fixed point.
    std::uint32_t brightest = 0;
    for (int y = 5; y < 21; ++y)
        for (int x = 5; x < 20; ++x) brightest = std::max(brightest, static_cast<std::uint32_t>(brightness(at(x, y))));
    EXPECT_GE(brightest, 240u) << "white text";

    // The number box holds four characters: the host cuts the text, nothing runs past the box.
    host_->setToken(73, 123456);
    frames();
    EXPECT_EQ(element("render_string!String", 4).text, "1234");
    // Only the shown text is cut; the element keeps the full reading.
    EXPECT_DOUBLE_EQ(element("render_string!String", 4).value, 123456);
    EXPECT_GT(ink(5, 65, 65, 81), 40);
    // Four cells of 15 pixels end at x = 65, so ink from 66 on would be text running out of its
    // box.
    EXPECT_EQ(ink(66, 63, 100, 83), 0);
    // Without background (image flag 0x1) the gauge's picture shows around the text.
    EXPECT_EQ(at(6, 86), Blue);
    EXPECT_GT(ink(5, 85, 15, 97), 5);
}

TEST(ElementKinds, EveryKindNumberHasItsOwnRulesAndOthersNone) {
    for (std::int32_t kind = StaticImage; kind <= Sprite; ++kind) {
        const host::ElementKindRules& rules = host::kindRules(kind);
        // The entry names its own kind, so a table whose order has slipped out of step with the
        // kind numbers fails here.
        EXPECT_EQ(rules.kind, kind) << rules.name;
        EXPECT_NE(rules.draw, nullptr) << rules.name;
    }
    for (std::int32_t kind : {-1, 7, 1000}) {
        // An unknown kind still yields a rules object; callers recognise it by its null draw and
        // update, which they have to check before calling.
        const host::ElementKindRules& rules = host::kindRules(kind);
        EXPECT_EQ(rules.draw, nullptr);
        EXPECT_EQ(rules.update, nullptr);
    }
}

TEST(RenderFonts, TheSystemsFontNamesMapToInstalledFaces) {
    host::loadHostFonts();
    struct Case {
        const char* name;
        int weight;
        const char* family;
    } cases[] = {
        {"LCD", 400, "DSEG7 Classic"},   {"Quartz", 400, "DSEG14 Classic"},      {"Arial", 600, "Liberation Sans"},
        {"Arial Black", 400, "DejaVu Sans"}, {"Lucida Console", 400, "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::resolveFontFamily(c.name, c.weight), c.family) << c.name;
}

// The same sign has different bytes in different sets: the degree sign is 0xB0 in the Western one
// and 0xF8 in the OEM page. Without the charset the bytes are ambiguous; plain ASCII comes through
// unchanged.
TEST(RenderText, BytesAreReadInTheElementsCharacterSet) {
    struct Case {
        const char* bytes;
        std::int32_t charset;
        const char* utf8;
    } cases[] = {
        {"N 51\xB0", 0, "N 51\u00B0"},   // degree sign, Western
        {"\x80", 1, "\u20AC"},           // euro, default character set
        {"\xF8", 255, "\u00B0"},         // degree sign, OEM code page
        {"\x9C\xC4", 255, "\u00A3\u2500"},
        {"08-10", 0, "08-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::decodeText(c.bytes, c.charset), c.utf8) << c.bytes;
}

TEST_F(RenderTest, SlidersMoveByTheirReadingsTimesTheirScales) {
    place("render_slider!Slider, 0, 0");
    frames();
    EXPECT_EQ(at(15, 15), White);
    // Token 2 moves the slider across at 2 pixels a unit, token 73 up at 1 pixel a unit, and up
    // means a smaller y: (15, 15) goes to (25, 10).
    host_->setToken(2, 5);
    host_->setToken(73, 5);
    frames();
    EXPECT_EQ(at(25, 10), White) << "10 right, 5 up";
    EXPECT_EQ(at(15, 15), Blue);
}

TEST_F(RenderTest, MovingImagesSlideOverTheirRangeAndShowOnlyThroughTheirMask) {
    place("render_moving!Moving, 0, 0");
    struct Case {
        double value;
        int x;
        std::uint32_t colour;
    } across[] = {
        {0, 15, Magenta}, {0, 25, Cyan}, {0, 35, Blue},     // at the minimum: the mask's left edge
        {50, 25, Magenta}, {50, 35, Cyan},                   // half way: 10 of the 20 pixels of travel
        {100, 35, Magenta}, {100, 45, Blue}, {100, 15, Blue},  // the cyan half is under the masked part
        {150, 35, Magenta}, {-20, 15, Magenta},              // the range clamps
    };
    // Across, values 0 to 100 map to 20 pixels of travel, so 50 moves the picture by 10. Values
    // outside are held at the ends: 150 looks like 100 and -20 like 0.
    for (const auto& c : across) {
        host_->setToken(2, c.value);
        frames();
        EXPECT_EQ(at(c.x, 20), c.colour) << "value " << c.value << " at x " << c.x;
    }
    host_->setToken(73, 1);
    frames();
    EXPECT_EQ(at(35, 80), Magenta) << "down its mask: 40 pixels of travel";
    EXPECT_EQ(at(45, 80), Cyan);
    EXPECT_EQ(at(35, 40), Blue);
    // This range runs from 0 to 1, so 0.5 gives 20 of the 40 pixels: the magenta seen at y = 80
    // for the full value is at 60.
    host_->setToken(73, 0.5);
    frames();
    EXPECT_EQ(at(35, 60), Magenta);
}

TEST_F(RenderTest, SpritesTurnAndMoveAboutTheirTextureCentreInsideTheirMask) {
    place("render_sprite!Sprite, 0, 0");
    struct Case {
        double move, turn;
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {0, 0, 50, 42, Red},   {0, 0, 50, 55, Green},   // marker at the top middle of the texture
        {0, 90, 58, 50, Red},  {0, 90, 50, 42, Green},  // turned clockwise: the marker on the right
        {5, 0, 55, 42, Red},                            // moved along the texture's own x axis...
        {5, 90, 58, 55, Red},                           // ...which points down once turned
        {25, 0, 62, 50, Blue}, {25, 0, 57, 50, Blue},   // beyond the mask's window nothing shows
        {8, 0, 55, 50, Green},
    };
    // Both tokens are set for every case, so none depends on the one before. The marker lies 8
    // pixels above the centre (50, 50); a quarter turn takes it to (58, 50), and a move of 5 along
    // the turned axis then to (58, 55).
    for (const auto& c : cases) {
        host_->setToken(2, c.move);
        host_->setToken(73, c.turn);
        frames();
        EXPECT_EQ(at(c.x, c.y), c.colour) << "move " << c.move << " turn " << c.turn << " at " << c.x << "," << c.y;
    }
}

TEST_F(RenderTest, TheTextureScaleSizesTheSprite) {
    place("render_sprite!Scaled Sprite, 0, 0");
    frames();
    // At twice the size the marker's distance from the centre doubles too, from 8 to 16 pixels,
    // which puts it at y = 34.
    EXPECT_EQ(at(50, 34), Red) << "the 4 x 4 marker is 8 x 8";
    EXPECT_EQ(at(50, 50), Green);
    EXPECT_EQ(at(32, 50), Green) << "the 20 pixel texture covers 40";
    EXPECT_EQ(at(28, 50), Blue);
}

TEST_F(RenderTest, AGaugePaintsOnlyInsideItsRectangle) {
    place("render_sprite!Big Sprite, 0, 0", 300, 100);
    frames();
    EXPECT_EQ(at(90, 50), Green) << "the texture inside the gauge";
    // The window is 300 pixels wide so that there is room beside the gauge where an unclipped
    // texture would show.
    EXPECT_EQ(at(150, 50), host::WindowBackground) << "and not past its edge";
}

TEST_F(RenderTest, GaugesAreScaledToTheirPanelLine) {
    // The icon gauge is 100 x 100 with its first icon at (10, 10) to (30, 30).
    place("render_icon!Icon, 0, 0, 200", 200, 200);
    frames();
    EXPECT_EQ(at(22, 22), Green);
    EXPECT_EQ(at(58, 58), Green);
    EXPECT_EQ(at(64, 25), Blue);
    // With both sizes given the axes scale separately, and the position is added afterwards: x
    // runs from 10 + 20 = 30 to 70, y from 20 + 10 = 30 to 50.
    startPanel("[Window00]\nsize_mm=300,200\ngauge00=render_icon!Icon, 10, 20, 200, 100\n");
    frames();
    EXPECT_EQ(at(32, 32), Green) << "twice as wide, as high as designed";
    EXPECT_EQ(at(68, 48), Green);
    EXPECT_EQ(at(32, 52), Blue);
    EXPECT_EQ(at(5, 5), host::WindowBackground);
}

TEST_F(RenderTest, AtNightThePanelIsDimmedAndLitElementsStayBright) {
    place("render_static!Static, 0, 0");
    frames();
    EXPECT_EQ(at(5, 5), Blue);
    // Half of Blue's 74 is 37, so green at 85 has to lose more than half of its brightness to
    // pass.
    auto dimmed = [](std::uint32_t p) { return brightness(p) < brightness(Blue) / 2; };
    host_->setToken(10, 1);
    frames();
    EXPECT_TRUE(host_->night());
    EXPECT_TRUE(dimmed(at(5, 5)));
    EXPECT_TRUE(dimmed(at(80, 20))) << "green, not lit";
    EXPECT_EQ(at(80, 50), Yellow) << "image flag 0x4: drawn lit";
    host_->setToken(10, 0);
    frames();
    EXPECT_EQ(at(5, 5), Blue);
    // The script's night command: night whatever token 10 says.
    std::vector<host::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(host::parseScript("night 1\nframe\n", "n.script", commands, error));
    // The script's output goes to an unnamed temporary file, which vanishes when it is closed.
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(host::runScript(*host_, commands, "n.script", out).exitCode(), 0);
    std::fclose(out);
    // Token 10 is 0 at this point, so the darkness comes from the script alone. It lasts after the
    // script has ended, and no frames() is needed because the script ran a frame itself.
    EXPECT_TRUE(dimmed(at(5, 5)));
    EXPECT_EQ(at(80, 50), Yellow);
    // Lifting the forced night hands the decision back to token 10, which still says day.
    host_->forceNight(false);
    frames();
    EXPECT_EQ(at(5, 5), Blue);
}

}  // namespace
