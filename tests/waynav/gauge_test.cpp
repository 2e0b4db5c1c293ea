// "Kesto INS" inside a host: its element tree, the cursors, tooltips and repeats of its
// mouse areas, blanking, "Ins.Var1", and the route file exactly as the keys save it and
// load it back.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "waynav/route.h"
#include "waynav/route_file.h"
#include "waynav/tokens.h"
#include "working_folder.h"

namespace {

// The gauge name after the comma must match the one SetUp() looks up. The gauge sits at 0,0, so
// panel and gauge coordinates coincide.
constexpr const char* InsPanelConfig = R"([Window Titles]
Window00=INS

[Window00]
size_mm=275,275
gauge00=waynav!Kesto INS, 0, 0
)";

// Indices into the gauge's element list, in drawing order. RouteKey1 is 8 and the ten route keys
// fill 8 to 17, so Blank is 18 and ElementCount 22; an element added to the gauge must be added
// here at the same place.
enum Element {
    Root, Knob, Coupling, Edit, LeftDisplay, RightDisplay, WaypointNumber, RouteLabel, RouteKey1,
    Blank = RouteKey1 + 10, RouteLabelSwitch, LoadLamp, SaveLamp, ElementCount
};

class InsGauge : public hosttest::HostTest {
protected:
    void SetUp() override {
        startPanel(InsPanelConfig);
        gauge_ = host_->findPlacement("waynav!Kesto INS");
        ASSERT_NE(gauge_, nullptr);
        place(51.45, -0.5);
        host_->runFrame();
    }
    void place(double latitude, double longitude) {
        host_->setToken(waynav::token::Latitude, latitude * waynav::LatitudeUnitsPerDegree);
        host_->setToken(waynav::token::Longitude, longitude * waynav::LongitudeUnitsPerDegree);
    }
    void click(int x, int y) {
        EXPECT_TRUE(host_->click(*gauge_, x, y, MouseLeftSingle)) << x << "," << y;
        host_->runFrame();
    }
    const host::ElementState& element(int i) { return gauge_->elements[static_cast<std::size_t>(i)]; }
    bool hidden(int i) { return (element(i).element->imageFlags & ImageHidden) != 0; }
    std::string text(int i) { return element(i).text; }

    // Points to the host's placement; the fixture does not own it.
    host::Placement* gauge_ = nullptr;
};

TEST_F(InsGauge, TheElementTreeInDrawingOrder) {
    ASSERT_EQ(gauge_->elements.size(), static_cast<std::size_t>(ElementCount));
    EXPECT_EQ(gauge_->width, 275);
    EXPECT_EQ(element(Root).element->resourceId, 1000);
    struct Expected {
        int index, kind, resource, x, y;
        std::uint32_t flags;
    } expected[] = {
        {Knob, Icon, 1100, 20, 184, 0x3},        {Coupling, Icon, 1200, 10, 77, 0x7},
        {Edit, Icon, 1300, 88, 77, 0x7},          {LeftDisplay, StringElement, -1, 9, 26, 0x6},
        {RightDisplay, StringElement, -1, 146, 23, 0x6}, {WaypointNumber, StringElement, -1, 82, 126, 0x6},
        {RouteLabel, StringElement, -1, 30, 3, 0x6},     {RouteKey1, Icon, 1500, 146, 120, 0x7},
        {RouteKey1 + 4, Icon, 1900, 186, 155, 0x7},      {RouteKey1 + 9, Icon, 2400, 146, 225, 0x7},
        {Blank, Icon, 2500, 227, 77, 0x7},        {RouteLabelSwitch, Icon, 2600, 49, 77, 0x7},
        {LoadLamp, Icon, 2700, 146, 76, 0x7},     {SaveLamp, Icon, 2800, 186, 76, 0x7},
    };
    // The route keys are sampled: key k has resource 1500 + 100 * (k - 1), so key 5 is 1900 and
    // key 10 is 2400. They stand three to a row, 40 pixels apart across and 35 down.
    for (const Expected& e : expected) {
        const ElementHeader& h = *element(e.index).element;
        EXPECT_EQ(element(e.index).parent, Root) << e.index;
        EXPECT_EQ(h.kind, e.kind) << e.index;
        EXPECT_EQ(h.resourceId, e.resource) << e.index;
        EXPECT_EQ(h.position.x, e.x) << e.index;
        EXPECT_EQ(h.position.y, e.y) << e.index;
        // The redraw and hidden flags are masked out because they depend on the gauge's current
        // state, for example whether the route label is switched on.
        EXPECT_EQ(h.imageFlags & ~(ImageNoRedraw | ImageHidden), e.flags) << e.index;
        if (e.kind == Icon) {
            const auto& icon = *reinterpret_cast<const IconElement*>(&h);
            // Picture ids of one icon go up in threes from its resource: 1100, 1103, 1106 for the
            // knob, as far as it has images.
            for (int k = 0; k < icon.imageCount; ++k) EXPECT_EQ(icon.pictureIds[k], e.resource + 3 * k) << e.index;
            EXPECT_NE(element(e.index).bitmap, nullptr) << e.index;
        }
    }
    const auto& left = *reinterpret_cast<const StringElementRecord*>(element(LeftDisplay).element);
    EXPECT_STREQ(left.fontName, "Quartz");
    EXPECT_EQ(left.textColour, 0xE49619u);
    EXPECT_EQ(left.drawFlags, 0x25u);
    EXPECT_EQ(left.charset, 1);
    EXPECT_TRUE(host_->problems.empty());
}

TEST_F(InsGauge, CursorsTooltipsAndTheRepeatOfTheSteppingAreas) {
    struct Point {
        int x, y, cursor;
        const char* tooltip;
    } points[] = {
        {18, 39, CursorDownArrow, "Latitude degrees down"}, {30, 39, CursorUpArrow, "Latitude degrees up"},
        {206, 39, CursorUpArrow, "Longitude minutes up"},   {250, 39, CursorHand, "East / west"},
        {100, 180, CursorDownArrow, "Waypoint number down"}, {220, 239, CursorHand, "Insert the present position"},
        {160, 239, CursorHand, "Route 10: BAHRAIN TO LHR"}, {20, 245, CursorHand, "Present position"},
        {140, 260, NoCursor, "Kesto INS"},
    };
    // The last point lies on none of the smaller areas, so the gauge's own name appears as the
    // tooltip, without a cursor.
    for (const Point& p : points) {
        const host::MouseHover h = host_->hover(*gauge_, p.x, p.y);
        EXPECT_EQ(h.cursor, p.cursor) << p.tooltip;
        EXPECT_STREQ(h.tooltip, p.tooltip);
    }

    click(95, 85);  // edit on: the waypoint display, waypoint 1 at 51.453 N
    ASSERT_EQ(text(LeftDisplay), "51\xB0" "27.1 N");
    // The press itself steps once and each repeat once more: 51 + 1 + 2 = 54 degrees. The minutes
    // stay the same.
    ASSERT_TRUE(host_->press(*gauge_, 30, 39, MouseLeftSingle));  // latitude degrees up, held
    EXPECT_TRUE(host_->repeatHeld());
    EXPECT_TRUE(host_->repeatHeld());
    host_->releaseHeld();
    host_->runFrame();
    EXPECT_EQ(text(LeftDisplay), "54\xB0" "27.1 N");
    ASSERT_TRUE(host_->press(*gauge_, 110, 39, MouseLeftSingle));  // north/south does not repeat
    EXPECT_FALSE(host_->repeatHeld());
    host_->releaseHeld();
}

TEST_F(InsGauge, BlankingHidesEverythingButTheKnobAndTheBlankSwitch) {
    click(60, 85);  // route label switch on
    EXPECT_FALSE(hidden(RouteLabel));
    EXPECT_EQ(text(RouteLabel), "LHR TO JFK");

    click(240, 88);  // blank
    // The loop starts after Root and Knob, which stay visible. The blank switch must stay visible
    // too, or there would be nothing to click to bring the display back.
    for (int i = Coupling; i < ElementCount; ++i)
        EXPECT_EQ(hidden(i), i != Blank) << i;
    EXPECT_FALSE(hidden(Knob));
    EXPECT_EQ(element(Blank).picture, 1);

    click(240, 88);
    // The label comes back as well, since blanking left its own switch on.
    for (int i = Root; i < ElementCount; ++i) EXPECT_FALSE(hidden(i)) << i;
    click(60, 85);  // label switch off: only the label hides
    EXPECT_TRUE(hidden(RouteLabel));
    EXPECT_FALSE(hidden(LeftDisplay));
}

TEST_F(InsGauge, InsVar1CarriesTheMilesToGoAndOutlivesAReload) {
    // The variable carries whole miles: 14.1 nm reads 14. At 0.6 W the remaining 0.278 degrees of
    // longitude make about 10.4 nm, which reads 10.
    EXPECT_EQ(host_->vars.read("Ins.Var1"), 14);  // 51.45 N 0.5 W to waypoint 1
    place(51.45, -0.6);
    host_->runFrame();
    EXPECT_EQ(host_->vars.read("Ins.Var1"), 10);
    click(115, 180);  // the thumbwheel up: waypoint 2
    EXPECT_EQ(text(WaypointNumber), "02");
    // The waypoint number must survive the reload, and gauge_ is used again afterwards without a
    // new lookup. For Ins.Var1 only its existence is checked, not its value.
    host_->reload(false);
    host_->runFrame();
    EXPECT_EQ(text(WaypointNumber), "02");
    EXPECT_TRUE(host_->vars.read("Ins.Var1").has_value());
}

TEST_F(InsGauge, TheSavedFileHoldsTheRouteExactlyAndLoadsBack) {
    click(95, 85);   // edit on
    // Third key of the first row, so its element is RouteKey1 + 2.
    click(235, 130);  // preset 3
    ASSERT_EQ(element(RouteKey1 + 2).picture, 1);
    click(195, 85);  // save
    EXPECT_EQ(element(SaveLamp).picture, 1);
    const std::string saved = waynavtest::fileText(dir_ / waynav::RouteFileName);
    EXPECT_EQ(saved, waynav::routeFileText(waynav::presetRoute(3).waypoints));
    // All latitudes come first, then all longitudes, with six decimals and single spaces between
    // them. The text begins with the latitudes of waypoints 1 and 2 and ends with two longitudes,
    // with no space or line end after the last.
    EXPECT_EQ(saved.substr(0, 20), "51.453000 51.490000 ");
    EXPECT_EQ(saved.substr(saved.size() - 21), "298.800000 300.184000");

    // Waypoint 1 edited (a degree of latitude down), then the file loaded back.
    EXPECT_EQ(text(LeftDisplay), "51\xB0" "27.1 N");
    click(18, 39);
    EXPECT_EQ(text(LeftDisplay), "50\xB0" "27.1 N");
    click(155, 85);  // load
    EXPECT_EQ(text(LeftDisplay), "51\xB0" "27.1 N");
    // 360 - 359.122 = 0.878 degrees west, and 0.878 * 60 = 52.68 minutes, cut to 52.6. So the
    // longitude came through the file intact.
    EXPECT_EQ(text(RightDisplay), "000\xB0" "52.6 w");
    EXPECT_EQ(element(LoadLamp).picture, 1);
    EXPECT_EQ(element(SaveLamp).picture, 0);
    // A loaded route lights no preset key, even though its waypoints are exactly those of preset
    // 3.
    for (int k = 0; k < waynav::PresetCount; ++k) EXPECT_EQ(element(RouteKey1 + k).picture, 0) << k;
}

}  // namespace
