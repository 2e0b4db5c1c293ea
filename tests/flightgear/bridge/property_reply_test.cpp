// FlightGear's property server replies in its data mode as panelhost reads them: values,
// batches closed by their marker, and what a bad peer could send instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/flightgear/property_reply.h"

namespace {

using world::flightgear::replyNumber;

TEST(PropertyReply, NumbersAreBoundedDecimalsOrBools) {
    struct Case {
        const char* line;
        std::optional<double> number;
    };
    // The first five as FlightGear 2020.3 sent them.
    const Case cases[] = {
        {"37.61354015", 37.61354015}, {"5.77932285e-09", 5.77932285e-09}, {"-0", 0.0}, {"73087", 73087.0},
        {"false", 0.0},               {"true", 1.0},                      {"c172p", std::nullopt},
        {"", std::nullopt},           {"12abc", std::nullopt},            {"+5", std::nullopt},
        {"nan", std::nullopt},        {"inf", std::nullopt},              {"1e999", std::nullopt},
        {" 1", std::nullopt},         {"1 ", std::nullopt},               {"-1e9", -1e9},
        {"1.1e9", std::nullopt},  // no figure of an aircraft: its token could overflow
    };
    for (const Case& c : cases) EXPECT_EQ(replyNumber(c.line), c.number) << c.line;
}

using Answer = world::flightgear::BatchAnswer<4>;
using world::flightgear::ReplyValue;

TEST(PropertyReply, ABatchCountsOnlyWithAllItsLinesBeforeItsMarker) {
    Answer a;
    a.start(3, "b7");
    EXPECT_EQ(a.take("37.5"), Answer::Took::Value);
    EXPECT_EQ(a.take(""), Answer::Took::Value);
    EXPECT_EQ(a.take("north"), Answer::Took::Value);
    EXPECT_EQ(a.take("b7"), Answer::Took::Complete);
    EXPECT_EQ(a[0].kind, ReplyValue::Number);
    EXPECT_EQ(a[0].number, 37.5);
    EXPECT_EQ(a[1].kind, ReplyValue::Empty);
    EXPECT_EQ(a[2].kind, ReplyValue::NotNumber);
    EXPECT_EQ(a.firstNotNumber(), 2u);
    EXPECT_EQ(a.firstNotNumberText(), "north");
    // A line lost, a line too many, an old batch's marker: none counts.
    struct Case {
        std::vector<std::string> lines;
        Answer::Took last;
    };
    const Case cases[] = {
        {{"1", "2", "b8"}, Answer::Took::Broken},
        {{"1", "2", "3", "4", "b8"}, Answer::Took::Broken},
        {{"1", "2", "3", "4", "5", "6", "b8"}, Answer::Took::Broken},  // beyond the batch's room
        {{"1", "2", "b7", "3", "b8"}, Answer::Took::Broken},
        {{"1", "2", "3", "b8"}, Answer::Took::Complete},
    };
    for (const Case& c : cases) {
        a.start(3, "b8");
        Answer::Took took = Answer::Took::Value;
        for (const auto& l : c.lines) took = a.take(l);
        EXPECT_EQ(took, c.last) << c.lines.size();
    }
}

TEST(PropertyReply, LinesAreCutAcrossChunksAndOverlongOnesAreDroppedWhole) {
    world::flightgear::ReplyLines lines;
    std::vector<std::string> seen;
    auto take = [&](std::string_view l) { seen.emplace_back(l); };
    lines.feed(std::string("37.61354015\r\n-122.35"), take);
    lines.feed(std::string("7218\r\n") + std::string(world::flightgear::MaxReplyLine + 10, 'x'), take);
    lines.feed(std::string("\r\n\r\nb3\n"), take);
    EXPECT_EQ(seen, (std::vector<std::string>{"37.61354015", "-122.357218", "", "b3"}));
    EXPECT_EQ(lines.overlongLines(), 1u);
}

}  // namespace
