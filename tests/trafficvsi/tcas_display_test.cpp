// The traffic display's picture, read back by pixel probes: the needle, the range dots,
// each level's symbol at its place and colour, tags and trend arrows, the suppression of
// other traffic, the failure text, and the copy of only the changed part.
#include "trafficvsi/tcas_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "trafficvsi/smoothing.h"

namespace {

using namespace trafficvsi;

constexpr double FeetPerNm = 6076.115;
constexpr std::uint32_t Magenta = 0xFF00FF;

struct Scene {
    std::unique_ptr<TcasDisplay> display;
    std::unique_ptr<plat::Surface> target = plat::Surface::create(132, 132);
    std::vector<TrafficTarget> targets;
    int range = 6;

    explicit Scene(DisplayOptions o = {.smooth = false}, int r = 6) : range(r) {
        display = TcasDisplay::create(132, 132, o, range);
        target->fill(Magenta);
    }
    // A target `north` nm ahead (heading 0) and `east` nm right, dz feet above.
    void add(int level, double north, double east, float dz, int vs = 0) {
        targets.push_back({static_cast<std::uint32_t>(targets.size() + 1), level, static_cast<float>(east * FeetPerNm),
                           static_cast<float>(north * FeetPerNm), dz, 0, vs});
    }
    void show(double vs = 0, double heading = 0) {
        std::vector<const TrafficTarget*> order;
        int advisories = 0;
        for (const auto& t : targets) {
            order.push_back(&t);
            if (t.level >= ThreatAdvisory) ++advisories;
        }
        display->updateTraffic(heading, {order, advisories, 0}, range);
        display->draw(*target, nullptr, 0, 0, vs, true, range);
    }
    std::uint32_t at(int x, int y) const { return target->pixel(x, y); }
    // Near a colour: the smoothing filter may move a channel by a few steps.
    bool near(int x, int y, std::uint32_t rgb, int tolerance = 6) const {
        const std::uint32_t p = at(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }
    // Pixels near this colour in the box [x0, x1] x [y0, y1].
    int count(std::uint32_t rgb, int x0, int y0, int x1, int y1, int tolerance = 6) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += near(x, y, rgb, tolerance);
        return n;
    }
    // Where a target `north`, `east` nm away lands, in gauge pixels.
    ScreenPoint place(double north, double east) const {
        const DisplayGeometry& g = display->geometry();
        const double p = static_cast<double>(g.rangeDistance) / range;
        const ScreenPoint q{g.ox + roundAway(east * p), g.oy - roundAway(north * p)};
        return g.smooth ? ScreenPoint{q.x / 2, q.y / 2} : q;
    }
};

TEST(DisplayGeometry, SizesAtFullAndDoubleResolution) {
    const DisplayGeometry n = displayGeometry(132, 132, false);
    EXPECT_EQ(n.size, 132);
    EXPECT_EQ(n.radius, 51);
    EXPECT_EQ(n.ownOffset, 26);
    EXPECT_EQ((ScreenPoint{n.ox, n.oy}), (ScreenPoint{66, 92}));
    EXPECT_EQ(n.rangeDistance, 76);
    EXPECT_EQ(n.thin, 1);
    EXPECT_EQ(n.halo, 6);
    EXPECT_EQ(n.symbol, 4);
    EXPECT_EQ(n.arrowOffset, 7);
    const DisplayGeometry s = displayGeometry(132, 132, true);
    EXPECT_EQ(s.ws, 265);
    EXPECT_EQ((ScreenPoint{s.cx, s.cy}), (ScreenPoint{133, 133}));
    EXPECT_EQ((ScreenPoint{s.pivotX, s.pivotY}), (ScreenPoint{132, 132}));
    EXPECT_EQ(s.radius, 103);
    EXPECT_EQ(s.ownOffset, 52);
    EXPECT_EQ(s.rangeDistance, 153);
    EXPECT_EQ(s.thin, 3);
    EXPECT_EQ(s.halo, 7);
    EXPECT_EQ(s.needleWidth, 5);
    EXPECT_EQ(s.arrowOffset, 16);
}

TEST(ScaleAngle, TheTableAndItsClamp) {
    auto degrees = [](double v) { return scaleAngle(v) * 180 / 3.14159265358979323846; };
    EXPECT_NEAR(degrees(0), 180, 1e-9);
    EXPECT_NEAR(degrees(1500), 90, 1e-9);
    EXPECT_NEAR(degrees(-1500), -90, 1e-9);
    EXPECT_NEAR(degrees(-8000), -9.5, 1e-9);
    EXPECT_NEAR(degrees(6000), 9.5, 1e-9);
    EXPECT_EQ(ScaleMarks.size(), 41u);
    int labels = 0;
    for (const auto& m : ScaleMarks) labels += m.label != nullptr;
    EXPECT_EQ(labels, 11);
}

// Each numeral of the scale stands clear of its tick, so that the tick does not read as part
// of it (the 6000 ft/min tick ran into its "6", which read "-6"): every white pixel near the
// tick's outer end that is not a tick lies 3 pixels or more from this mark's tick.
TEST(TcasDisplay, ScaleNumeralsStandClearOfTheirTicks) {
    for (const bool smooth : {false, true}) {
        Scene s({.connected = false, .smooth = smooth});
        s.show(1500);
        const DisplayGeometry& g = s.display->geometry();
        // A surface point in the pixels the target shows (half of them, when smooth).
        auto shown = [&](ScreenPoint p) {
            return smooth ? std::pair{(p.x - 1) / 2.0, (p.y - 1) / 2.0} : std::pair{double(p.x), double(p.y)};
        };
        struct Segment {
            double x0, y0, x1, y1;
            double distance(double x, double y) const {
                const double dx = x1 - x0, dy = y1 - y0;
                const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                return std::hypot(x - x0 - t * dx, y - y0 - t * dy);
            }
        };
        std::vector<Segment> ticks;
        for (const ScaleMark& m : ScaleMarks) {
            const ScaleKind& k = ScaleKinds[static_cast<std::size_t>(m.kind)];
            const auto [x0, y0] = shown(polar(g.cx, g.cy, k.inner * g.size, scaleAngle(m.feetPerMinute)));
            const auto [x1, y1] = shown(polar(g.cx, g.cy, k.outer * g.size, scaleAngle(m.feetPerMinute)));
            ticks.push_back({x0, y0, x1, y1});
        }
        const double radius = smooth ? g.radius / 2.0 : g.radius;
        const double centre = smooth ? (g.cx - 1) / 2.0 : g.cx;
        for (std::size_t i = 0; i < ScaleMarks.size(); ++i) {
            if (!ScaleMarks[i].label) continue;
            SCOPED_TRACE(std::to_string(ScaleMarks[i].feetPerMinute) + (smooth ? ", smooth" : ""));
            const Segment& own = ticks[i];
            double nearest = 1e9;
            int numeral = 0;
            for (int y = int(own.y1) - 13; y <= int(own.y1) + 13; ++y)
                for (int x = int(own.x1) - 13; x <= int(own.x1) + 13; ++x) {
                    if (x < 0 || y < 0 || x > 131 || y > 131 || !s.near(x, y, White, 90)) continue;
                    if (std::hypot(x - centre, y - centre) <= radius + 1) continue;
                    bool tick = false;
                    for (const Segment& t : ticks) tick = tick || t.distance(x, y) < 1.5;
                    if (tick) continue;
                    ++numeral;
                    nearest = std::min(nearest, own.distance(x, y));
                }
            EXPECT_GT(numeral, 5);
            // The "0" stands at the screen's left edge, where a gap of about a pixel is what fits
            // (the filter and GDI's glyphs take half a pixel of it).
            EXPECT_GE(nearest, ScaleMarks[i].feetPerMinute == 0 ? 1.5 : 3.0);
        }
    }
}

TEST(TcasDisplay, TheNeedlePointsAlongItsAngle) {
    for (double vs : {0.0, 1500.0, -1500.0, -8000.0, 4500.0}) {
        Scene s;
        s.show(vs);
        const DisplayGeometry& g = s.display->geometry();
        SCOPED_TRACE(vs);
        // 30 pixels out along the needle it is white; 20 the opposite way it is not.
        const double theta = scaleAngle(vs);
        const ScreenPoint tip = polar(g.pivotX, g.pivotY, 30, theta);
        const ScreenPoint back = polar(g.pivotX, g.pivotY, 20, theta + 3.14159265358979323846);
        EXPECT_EQ(s.at(tip.x, tip.y), White);
        EXPECT_NE(s.at(back.x, back.y), White);
    }
}

TEST(TcasDisplay, RangeDotsAtTwoAndFiveMiles) {
    for (int range : {6, 12}) {
        Scene s({.smooth = false}, range);
        s.show(0);
        const ScreenPoint two = s.place(0, 2), five = s.place(0, 5);
        SCOPED_TRACE(range);
        EXPECT_EQ(s.at(two.x, two.y), White);
        const ScreenPoint twoAhead = s.place(2, 0);
        EXPECT_EQ(s.at(twoAhead.x, twoAhead.y), White);
        EXPECT_EQ(s.at(five.x, five.y) == White, range == 12);
    }
}

TEST(TcasDisplay, EachLevelsSymbolAtItsPlaceAndColour) {
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "double resolution" : "full resolution");
        Scene s({.smooth = smooth});
        s.add(ThreatProximate, 3, -2, 500);
        s.add(ThreatAdvisory, 3, 2, 500);
        s.add(ThreatResolution, 1, 2.5, 500);
        s.show(0);
        EXPECT_TRUE(s.near(s.place(3, -2).x, s.place(3, -2).y, LightBlue));
        EXPECT_TRUE(s.near(s.place(3, 2).x, s.place(3, 2).y, Yellow));
        EXPECT_TRUE(s.near(s.place(1, 2.5).x, s.place(1, 2.5).y, Red));
        // The tag "+05" above each symbol, in its colour (its thin strokes, smoothed, blend
        // with the halo).
        const ScreenPoint ra = s.place(1, 2.5);
        EXPECT_GT(s.count(Red, ra.x - 8, ra.y - 20, ra.x + 8, ra.y - 5, smooth ? 110 : 0), 5);
    }
}

TEST(TcasDisplay, OtherTrafficIsAnOutlineAndGoesWhileAnAdvisoryIsShown) {
    Scene s;
    s.add(ThreatOther, 3, 0, 500);
    s.show(1500);  // the needle points up through the picture; move it away
    s.show(-3000);
    const ScreenPoint p = s.place(3, 0);
    const int half = s.display->geometry().symbol;
    EXPECT_EQ(s.at(p.x, p.y - half), LightBlue);  // the top corner of the diamond
    EXPECT_EQ(s.at(p.x, p.y), Ground);            // not filled
    s.add(ThreatAdvisory, -1, 2, 0);
    s.show(-3000);
    EXPECT_NE(s.at(p.x, p.y - half), LightBlue);
    EXPECT_EQ(s.count(LightBlue, p.x - 8, p.y - 20, p.x + 8, p.y + 8), 0);
}

TEST(TcasDisplay, AHiddenAdvisoryGoesOnTheCircleAndAHiddenProximateTargetIsNotDrawn) {
    Scene advisory;
    advisory.add(ThreatAdvisory, 10, 0, 0);
    advisory.show(-3000);
    const DisplayGeometry& g = advisory.display->geometry();
    // Straight ahead, on the circle's top: just inside it the symbol's lower half is yellow.
    EXPECT_EQ(advisory.at(g.cx, g.cy - g.radius + 2), Yellow);
    Scene proximate;
    proximate.add(ThreatProximate, 10, 0, 0);
    proximate.show(-3000);
    EXPECT_EQ(proximate.count(LightBlue, 0, 0, 131, 131), 0);
}

TEST(TcasDisplay, TagsAboveAndBelowAndTheAltitudeLimit) {
    struct Case {
        float dz;
        bool above, below;
    } cases[] = {{-40, true, false}, {1250, true, false}, {-270, false, true}};
    for (const Case& c : cases) {
        Scene s;
        s.add(ThreatProximate, 2, 2, c.dz);
        s.show(-3000);
        const ScreenPoint p = s.place(2, 2);
        SCOPED_TRACE(c.dz);
        EXPECT_EQ(s.count(LightBlue, p.x - 10, p.y - 20, p.x + 10, p.y - 6) > 5, c.above);
        EXPECT_EQ(s.count(LightBlue, p.x - 10, p.y + 6, p.x + 10, p.y + 20) > 5, c.below);
    }
    Scene limited({.smooth = false, .altitudeLimit = 27});
    limited.add(ThreatProximate, 2, 2, 9000);
    limited.show(-3000);
    EXPECT_EQ(limited.count(LightBlue, 0, 0, 131, 131), 0);
}

// A tag beside the scale is read whole: it has as many pixels of its colour as the same tag
// in the middle of the picture, where nothing cuts it (the circle at the scale's ticks cut
// off all but its "+").
TEST(TcasDisplay, ATagBesideTheScaleIsDrawnWhole) {
    struct Case {
        const char* where;
        double north, east;
        float dz;
    } cases[] = {
        {"upper right, tag above", 4.03, 3.16, 400},
        {"left, tag below", 1.1, -3.31, -500},
        {"lower right, tag below", 0.8, 3.2, -700},
    };
    for (const bool smooth : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (smooth ? ", smooth" : ""));
            Scene middle({.smooth = smooth}), edge({.smooth = smooth});
            middle.add(ThreatAdvisory, 2, 0.3, c.dz);
            edge.add(ThreatAdvisory, c.north, c.east, c.dz);
            middle.show(1500);
            edge.show(1500);
            const int whole = middle.count(Yellow, 0, 0, 131, 131, 60);
            const int shown = edge.count(Yellow, 0, 0, 131, 131, 60);
            EXPECT_GT(whole, 40);
            EXPECT_GE(shown, whole * 9 / 10);
        }
    }
}

TEST(TcasDisplay, ATrendArrowFrom500FeetPerMinute) {
    for (int vs : {500, 499, -500}) {
        Scene s;
        s.add(ThreatProximate, 2, -2, 300, vs);
        s.show(-3000);
        const ScreenPoint p = s.place(2, -2);
        const int ax = p.x + s.display->geometry().arrowOffset;
        SCOPED_TRACE(vs);
        EXPECT_EQ(s.at(ax, p.y) == LightBlue, vs != 499);
        // The tag moves right with the arrow: (c + a - s) / 2 = 2 pixels.
        const int leftOfTag = s.count(LightBlue, p.x - 12, p.y - 20, p.x - 6, p.y - 6);
        Scene still;
        still.add(ThreatProximate, 2, -2, 300, 0);
        still.show(-3000);
        if (vs != 499) {
            EXPECT_LT(leftOfTag, still.count(LightBlue, p.x - 12, p.y - 20, p.x - 6, p.y - 6));
        }
    }
}

TEST(TcasDisplay, WithoutServiceTheFailureTextAndNoOwnAircraft) {
    Scene s({.connected = false, .smooth = false});
    s.add(ThreatResolution, 1, 1, 0);
    s.show(-3000);
    const DisplayGeometry& g = s.display->geometry();
    EXPECT_GT(s.count(Red, g.cx - 30, g.cy + g.radius / 2 - 12, g.cx + 30, g.cy + g.radius / 2 + 2), 20);
    EXPECT_EQ(s.at(g.ox, g.oy), Ground);  // no own aircraft
    EXPECT_EQ(s.count(Red, 0, 0, 131, g.cy + 5), 0);  // no traffic either
    EXPECT_TRUE(s.display->failed());
}

TEST(TcasDisplay, ARangeChangeRedrawsTheBoxAndClearsTheTrafficUntilTheNextPoll) {
    Scene s;
    s.add(ThreatProximate, 2, 2, 0);
    s.show(-3000);
    const ScreenPoint p = s.place(2, 2);
    ASSERT_EQ(s.at(p.x, p.y), LightBlue);
    const int box = s.count(White, 100, 0, 131, 20);
    s.display->draw(*s.target, nullptr, 0, 0, -3000, true, 40);
    EXPECT_EQ(s.at(p.x, p.y), Ground);
    EXPECT_EQ(s.at(s.display->geometry().ox, s.display->geometry().oy), Ground);
    EXPECT_NE(s.count(White, 100, 0, 131, 20), box);  // "40" is not "6"
}

TEST(TcasDisplay, OnlyTheChangedPartIsCopied) {
    Scene s({.smooth = true});
    s.add(ThreatProximate, 2, 2, 0);
    s.show(0);
    s.target->fill(Magenta);
    s.display->draw(*s.target, nullptr, 0, 0, 0, true, 6);
    // The same needle again: only its own box is copied.
    EXPECT_EQ(s.at(120, 20), Magenta);
    EXPECT_EQ(s.at(40, 66), White);  // the needle, pointing left
    s.display->draw(*s.target, nullptr, 0, 0, 1500, true, 6);
    EXPECT_EQ(s.at(66, 40), White);
    EXPECT_EQ(s.at(120, 20), Magenta);
    // Unpowered: the plain ground, copied out once.
    s.display->draw(*s.target, nullptr, 0, 0, 1500, false, 6);
    EXPECT_EQ(s.at(120, 20), Ground);
    EXPECT_EQ(s.at(66, 40), Ground);
}

TEST(Smoothing, WeightsOneTwoOnePerAxisAndWhiteStaysWhite) {
    const std::uint32_t white[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, black[] = {0, 0, 0};
    EXPECT_EQ(filterPixel(white, white, white), 0xFFFFFFu);
    EXPECT_EQ(filterPixel(black, black, black), 0u);
    const std::uint32_t centre[] = {0, 0xFF0000, 0};
    // A lone red pixel keeps a quarter of its brightness: 63, scaled by 1 + 1/32 + 1/128: 64.
    EXPECT_EQ(filterPixel(black, centre, black), 0x400000u);
    const std::uint32_t channels[] = {0x102030, 0x102030, 0x102030};
    const std::uint32_t f = filterPixel(channels, channels, channels);
    EXPECT_NEAR(static_cast<int>(f >> 16), 0x10, 2);
    EXPECT_NEAR(static_cast<int>((f >> 8) & 0xFF), 0x20, 2);
    EXPECT_NEAR(static_cast<int>(f & 0xFF), 0x30, 2);
}

}  // namespace
