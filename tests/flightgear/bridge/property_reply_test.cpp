// FlightGear's property server replies as panelhost reads them: real lines captured from
// FlightGear 2020.3, and what a bad peer could send instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/flightgear/property_reply.h"

namespace {

using world::flightgear::parseReply;
using world::flightgear::replyEmpty;
using world::flightgear::replyNumber;

TEST(PropertyReply, ReadsFlightGearsLinesWithTheirPromptsAndTypes) {
    struct Case {
        const char* line;
        const char* path;
        const char* value;
        const char* type;
    };
    const Case cases[] = {
        {"/position/latitude-deg = '37.61354015' (double)", "/position/latitude-deg", "37.61354015", "double"},
        {"/> /position/longitude-deg = '-122.357218' (double)", "/position/longitude-deg", "-122.357218", "double"},
        {"/> /> /gear/gear[0]/wow = 'false' (bool)", "/gear/gear[0]/wow", "false", "bool"},
        {"/sim/aircraft = 'c172p' (string)", "/sim/aircraft", "c172p", "string"},
        {"/nonexistent/x = '' (unknown)", "/nonexistent/x", "", "unknown"},
        {"/autopilot/settings/heading-bug-deg = '' (none)", "/autopilot/settings/heading-bug-deg", "", "none"},
        // A string value may hold what the line's frame is made of.
        {"/sim/description = 'it's = 'odd' (x)' (string)", "/sim/description", "it's = 'odd' (x)", "string"},
    };
    for (const Case& c : cases) {
        auto r = parseReply(c.line);
        ASSERT_TRUE(r) << c.line;
        EXPECT_EQ(r->path, c.path);
        EXPECT_EQ(r->value, c.value);
        EXPECT_EQ(r->type, c.type);
    }
}

TEST(PropertyReply, GarbageAndHalfLinesAreNoReply) {
    for (const char* line : {"", "/> ", "/>", "garbage", "/a = '1'", "/a = 1 (double)", "a = '1' (double)",
                             "/a = ' (double)", "/a b = '1' (double)", "/a = '1' ()", "/a = '1' (dou ble)",
                             " = '1' (double)", "/a = '1' (double) tail", "\x01\xff/a = '1' (double)"})
        EXPECT_FALSE(parseReply(line)) << line;
}

TEST(PropertyReply, NumbersAreFiniteDecimalsOrBools) {
    struct Case {
        const char* line;
        std::optional<double> number;
        bool empty;
    };
    const Case cases[] = {
        {"/a = '5.77932285e-09' (double)", 5.77932285e-09, false},
        {"/a = '-0' (double)", 0.0, false},
        {"/a = '73087' (int)", 73087.0, false},
        {"/a = 'true' (bool)", 1.0, false},
        {"/a = 'false' (bool)", 0.0, false},
        {"/a = 'c172p' (string)", std::nullopt, false},
        {"/a = '12abc' (double)", std::nullopt, false},
        {"/a = '+5' (double)", std::nullopt, false},
        {"/a = 'nan' (double)", std::nullopt, false},
        {"/a = 'inf' (double)", std::nullopt, false},
        {"/a = '1e999' (double)", std::nullopt, false},
        {"/a = '' (unknown)", std::nullopt, true},
        {"/a = '' (none)", std::nullopt, true},
        {"/a = '' (string)", std::nullopt, false},  // an empty string is a value, not a number
    };
    for (const Case& c : cases) {
        auto r = parseReply(c.line);
        ASSERT_TRUE(r) << c.line;
        EXPECT_EQ(replyNumber(*r), c.number) << c.line;
        EXPECT_EQ(replyEmpty(*r), c.empty) << c.line;
    }
}

TEST(PropertyReply, LinesAreCutAcrossChunksAndOverlongOnesAreDroppedWhole) {
    world::flightgear::ReplyLines lines;
    std::vector<std::string> seen;
    auto take = [&](std::string_view l) { seen.emplace_back(l); };
    const std::string first = "/a = '1' (double)\r\n/> /b = '2' (dou";
    lines.feed(first, take);
    lines.feed(std::string("ble)\r\n/> ") + std::string(world::flightgear::MaxReplyLine + 10, 'x'), take);
    lines.feed(std::string("\r\n/c = '3' (int)\n"), take);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "/a = '1' (double)");
    EXPECT_EQ(seen[1], "/> /b = '2' (double)");
    EXPECT_EQ(seen[2], "/c = '3' (int)");
    EXPECT_EQ(lines.overlongLines(), 1u);
}

}  // namespace
