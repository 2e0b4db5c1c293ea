// Input quoted in the host's messages is cut to a line: a 3 MB token of a world file, a
// panel file or a script gives a short message that still shows how the token begins and
// how long it was.
#include <gtest/gtest.h>

#include <string>

#include "host/panel_config.h"
#include "host_fixture.h"
#include "platform/quoted_input.h"
#include "world/world_file.h"

namespace {

const std::string Huge(3u << 20, '1');  // a 3 MB number
constexpr std::size_t MessageRoom = 400;  // a message may quote two inputs and a folder

TEST(QuotedInput, ShortInputStandsAsItIsAndLongInputIsCutAtACharacter) {
    struct Case {
        std::string input, bare, quotedForm;
    } cases[] = {
        {"1e12", "1e12", "\"1e12\""},
        {"", "", "\"\""},
        {"tab\there\x1b[2J", "tab\\x09here\\x1B[2J", "\"tab\\x09here\\x1B[2J\""},
        {std::string(100, 'x'), std::string(80, 'x') + "\u2026 (100 bytes)",
         "\"" + std::string(80, 'x') + "\u2026\" (100 bytes)"},
        // "é" is two bytes, the second at the 81st: the cut comes before it.
        {std::string(79, 'a') + "\u00e9zz", std::string(79, 'a') + "\u2026 (83 bytes)",
         "\"" + std::string(79, 'a') + "\u2026\" (83 bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::excerpt(c.input), c.bare);
        EXPECT_EQ(plat::inQuotes(c.input), c.quotedForm);
    }
}

// Each reader's message on a 3 MB token: short, with the token's first digits and its length.
TEST(QuotedInput, MessagesOnARunawayTokenStayShort) {
    std::vector<std::string> messages;
    std::string error;
    EXPECT_FALSE(world::parseWorld("dme LON " + Huge + " 0 0\n", "w.txt", error));
    messages.push_back(error);
    EXPECT_FALSE(world::parseWorld("wind 270 10\n" + Huge + "\n", "w.txt", error));
    messages.push_back(error);
    EXPECT_FALSE(world::parseWorld("ground 0 " + Huge + "\n", "w.txt", error));
    messages.push_back(error);
    for (const std::string& text : {Huge + "\n", "[Window00]\nsize_mm=" + Huge + "\n", "[" + Huge + "\n",
                                    "[Window00]\ngauge00=" + Huge + "\n", "[Window00]\ngauge00=a!b, " + Huge + ", 0\n"}) {
        auto cfg = host::parsePanelConfig(text, "p.cfg");
        ASSERT_FALSE(cfg.problems.empty()) << text.substr(0, 30);
        messages.push_back(cfg.problems.front());
    }
    for (const std::string& m : messages) {
        EXPECT_LE(m.size(), MessageRoom) << m.substr(0, MessageRoom);
        EXPECT_NE(m.find("1111111111"), std::string::npos) << m.substr(0, MessageRoom);
        EXPECT_NE(m.find(" bytes)"), std::string::npos) << m.substr(0, MessageRoom);
    }
}

class QuotedScriptInput : public hosttest::HostTest {};

TEST_F(QuotedScriptInput, ScriptErrorsAndFailedExpectationsOnARunawayWordStayShort) {
    startPanel("[Window00]\nsize_mm=640,400\ngauge00=goaround!747Toga, 0, 0\n");
    const std::string lines[] = {
        "token 124 " + Huge,                          // not a number (it overflows)
        "token 0" + Huge + " 1",                        // an unknown token, however written
        "frob" + Huge,                                  // an unknown command
        "click goaround!747Toga" + Huge + " 1 1",       // an unknown gauge
        "expect var x" + Huge + " 1",                   // an unknown variable
        "snapshot 0 " + std::string(3u << 20, 'd') + "1/x.png",  // a folder it may not make
    };
    for (const std::string& line : lines) {
        std::string output;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(hosttest::runScriptText(*host_, line + "\n", "t.script", output), 2);
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_LE(message.size(), MessageRoom) << message.substr(0, MessageRoom);
        EXPECT_NE(message.find(" bytes)"), std::string::npos) << message.substr(0, MessageRoom);
    }
    std::string output;
    EXPECT_EQ(hosttest::runScriptText(*host_, "expect element goaround!747Toga 1 text \"" + Huge + "\"\n", "t.script",
                                      output),
              1);
    EXPECT_LE(output.size(), 2 * MessageRoom) << output.substr(0, MessageRoom);
}

}  // namespace
