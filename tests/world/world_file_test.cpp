// World files: what a good one holds, and the first problem of a bad one named with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/host_flight.h"
#include "world/world_file.h"

namespace {

TEST(WorldFile, ReadsStationsVariationGroundWindStartAndTraffic) {
    std::string error;
    auto w = world::parseWorld("# a world\n"
                              "variation -1.5\n"
                              "ground 83   # the airfield\n"
                              "wind 270 25\n"
                              "aircraft 51.47 -0.45 alt 83 heading 270 speed 0\n"
                              "dme LON 51.4875 -0.4667 80\n"
                              "dme CPT 51.4926 -1.2195 700 120\n"
                              "dme SFO 37.6195 -122.3738 13 mhz 115.8\n"
                              "traffic 7 alt 12000 speed 300 start 60 route 51 -1 51 -2 52 -2\n",
                              "w.txt", error);
    ASSERT_TRUE(w) << error;
    EXPECT_DOUBLE_EQ(w->magneticVariation, -1.5);
    EXPECT_DOUBLE_EQ(w->groundElevationFt.value(), 83);
    EXPECT_DOUBLE_EQ(w->wind->directionDeg, 270);
    EXPECT_DOUBLE_EQ(w->start->position.longitude, -0.45);
    ASSERT_EQ(w->stations.size(), 3u);
    EXPECT_DOUBLE_EQ(w->station("LON")->rangeNm, world::DefaultDmeRangeNm);
    EXPECT_DOUBLE_EQ(w->station("CPT")->rangeNm, 120);
    EXPECT_FALSE(w->station("CPT")->frequencyMhz);
    EXPECT_DOUBLE_EQ(w->station("SFO")->rangeNm, world::DefaultDmeRangeNm);
    EXPECT_DOUBLE_EQ(w->station("SFO")->frequencyMhz.value(), 115.8);
    EXPECT_EQ(w->station("XXX"), nullptr);
    ASSERT_EQ(w->traffic.size(), 1u);
    EXPECT_EQ(w->traffic[0].id, 7u);
    EXPECT_DOUBLE_EQ(w->traffic[0].startSeconds, 60);
    EXPECT_EQ(w->traffic[0].points.size(), 3u);
}

TEST(WorldFile, TheFirstProblemIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"variation 1\nvariation x\n", "w.txt:2: variation \"x\" is not a number"},
        {"variation 200\n", "w.txt:1: variation 200 is outside -180 to 180"},
        {"dme ABC 91 0 0\n", "w.txt:1: latitude 91 is outside -90 to 90"},
        {"dme ABC 50 0\n", "w.txt:1: missing elevation"},
        {"dme TOOLONG 50 0 0\n", "w.txt:1: identifier \"TOOLONG\" is longer than 5"},
        {"dme A-B 50 0 0\n", "w.txt:1: identifier \"A-B\" may hold only letters and digits"},
        {"dme ABC 50 0 0\ndme ABC 51 0 0\n", "w.txt:2: station ABC is already there"},
        {"dme ABC 50 0 0 0\n", "w.txt:1: range 0 is outside 1 to 400"},
        {"dme ABC 50 0 0 100 9\n", "w.txt:1: expected \"mhz\", found \"9\""},
        {"dme ABC 50 0 0 mhz 107.9\n", "w.txt:1: frequency 107.9 is outside 108 to 118"},
        {"dme ABC 50 0 0 100 mhz\n", "w.txt:1: missing frequency"},
        {"dme ABC 50 0 0 100 mhz 110 x\n", "w.txt:1: unexpected \"x\" at the end of the line"},
        {"dme ABC 50 nan 0\n", "w.txt:1: longitude \"nan\" is not a number"},
        {"traffic 0 alt 1 speed 1 route 0 0 1 1\n", "w.txt:1: traffic id 0 is outside 1 to 4.29497e+09"},
        {"traffic 1.5 alt 1 speed 1 route 0 0 1 1\n", "w.txt:1: traffic id must be a whole number"},
        {"traffic 1 alt 1 speed 1 route 0 0\n", "w.txt:1: a route needs at least two points"},
        {"traffic 1 alt 1 speed 1 route 0 0 1\n", "w.txt:1: a route point needs a latitude and a longitude"},
        {"traffic 1 height 1 speed 1 route 0 0 1 1\n", "w.txt:1: expected \"alt\", found \"height\""},
        {"traffic 1 alt 1 speed 1 route 0 0 1 1\ntraffic 1 alt 1 speed 1 route 0 0 1 1\n",
         "w.txt:2: traffic 1 is already there"},
        {"aircraft 51 0 alt 0 heading 400 speed 0\n", "w.txt:1: heading 400 is outside 0 to 360"},
        {"runway EGF-F 30 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: airport \"EGF-F\" is not 1 to 4 letters or digits"},
        {"runway EGFF 37 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: runway \"37\" is not 01 to 36 with L, C or R"},
        {"runway EGFF 3 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: runway \"3\" is not 01 to 36 with L, C or R"},
        {"runway EGFF 27X 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: runway \"27X\" is not 01 to 36 with L, C or R"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n"
         "runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:2: runway EGFF 30 is already there"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148\n", "w.txt:1: missing name"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148 name\n", "w.txt:1: missing name"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 900 width 148 name X\n",
         "w.txt:1: length 900 is outside 1000 to 25000"},
        {"runway EGFF 30 51 -3 course 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: expected \"heading\", found \"course\""},
        {"runway EGFF 30 51 200 heading 296 elevation 220 length 7723 width 148 name X\n",
         "w.txt:1: longitude 200 is outside -180 to 180"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148 name A very long name of an airport, "
         "longer than forty\n",
         "w.txt:1: name \"A very long name of an airport, longer than forty\" is longer than 40"},
        {"runway EGFF 30 51 -3 heading 296 elevation 220 length 7723 width 148 name Bad\x01Name\n",
         "w.txt:1: name \"Bad\\x01Name\" holds a control character"},
        {"\n\nairport EGLL\n",
         "w.txt:3: unknown item \"airport\" (variation, ground, wind, aircraft, dme, traffic or runway)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(world::parseWorld(c.text, "w.txt", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(WorldFile, ARunwayIsFoundByItsAirportAndDesignatorAndMeasuresAlongAndAcross) {
    std::string error;
    auto w = world::parseWorld("runway EGFF 30 51.3921 -3.3278 heading 296 elevation 220 length 7723 width 148 "
                               "name Cardiff   Wales  # the name is the rest of the line\n"
                               "runway EGLL 27R 51.4776 -0.4332 heading 270 elevation 78 length 12802 width 164 name "
                               "London Heathrow\n",
                               "w.txt", error);
    ASSERT_TRUE(w) << error;
    ASSERT_EQ(w->runways.size(), 2u);
    const world::Runway* r = w->runway("EGFF", "30");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->title(), "EGFF Cardiff Wales runway 30");
    EXPECT_DOUBLE_EQ(r->elevationFt, 220);
    EXPECT_EQ(w->runway("EGFF", "12"), nullptr);
    EXPECT_EQ(w->runway("EGLL", "27R")->name, "London Heathrow");
    // 1000 ft down the runway and 50 ft right of its centreline, then points just off it.
    struct Case {
        double alongFt, acrossFt;
        bool on;
    };
    const Case cases[] = {{1000, 50, true}, {1000, -73, true}, {1000, 75, false}, {-10, 0, false},
                          {7700, 0, true},  {7750, 0, false},  {3000, -80, false}};
    for (const Case& c : cases) {
        const aircraft::GeoPoint along = aircraft::travel(r->threshold, r->trueHeading, c.alongFt / aircraft::FeetPerNm);
        const aircraft::GeoPoint p = aircraft::travel(along, r->trueHeading + (c.acrossFt < 0 ? -90 : 90),
                                                      std::fabs(c.acrossFt) / aircraft::FeetPerNm);
        const world::Runway::Offset o = r->offset(p);
        EXPECT_NEAR(o.alongFt, c.alongFt, 1.0) << c.alongFt << " " << c.acrossFt;
        EXPECT_NEAR(o.acrossFt, c.acrossFt, 1.0) << c.alongFt << " " << c.acrossFt;
        EXPECT_EQ(r->holds(p), c.on) << c.alongFt << " " << c.acrossFt;
    }
}

TEST(WorldFile, LimitsBoundARoute) {
    std::string route = "traffic 1 alt 1 speed 1 route";
    for (std::size_t k = 0; k <= world::MaxRoutePoints; ++k) route += " 1 1";
    std::string error;
    EXPECT_FALSE(world::parseWorld(route + "\n", "w.txt", error));
    EXPECT_EQ(error, "w.txt:1: a route has at most 64 points");
}

TEST(WorldFile, TheShippedWorldReads) {
    std::string error;
    auto w = host::loadWorld(SOLVANE_SOURCE_DIR "/panels/solvane/world.txt", error);
    ASSERT_TRUE(w) << error;
    EXPECT_GE(w->stations.size(), 4u);
    EXPECT_TRUE(w->start);
    EXPECT_TRUE(w->runway("EGFF", "30")) << "the demo lands there";
}

}  // namespace
