// The script language: its words, its errors and its verdict.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/names.h"
#include "host/script.h"
#include "host/script_run.h"
#include "host/stop_request.h"
#include "host_fixture.h"

namespace {

using hosttest::HostTest;

constexpr const char* SwitchesPanel = R"([Window00]
size_mm=640,400
gauge00=goaround!747Toga, 0, 0
gauge01=goaround!747Toga, 100, 0
)";

class ScriptTest : public HostTest {
protected:
    // Runs a script and returns its exit code; the printed output lands in `output`.
    int run(const std::string& text, host::ScriptOptions options = {}) {
        return hosttest::runScriptText(*host_, text, "t.script", output, options);
    }
    std::string output;
};

TEST(ScriptParse, WordsQuotesCommentsAndPlacementSuffixes) {
    std::vector<host::ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(host::parseScript("# heading\n\nclick \"a!B C\"#2 1 2 # trailing\nexpect event 0x10145\n"
                                  "click a!B#3 0 0\n",
                                  "s", c, error));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].line, 3);
    ASSERT_EQ(c[0].words.size(), 4u);
    EXPECT_EQ(c[0].words[1].text, "a!B C#2");
    EXPECT_TRUE(c[0].words[1].quoted);
    EXPECT_EQ(c[2].words[1].text, "a!B#3");  // '#' inside a word is no comment
    EXPECT_FALSE(host::parseScript("ok\necho \"open\n", "s", c, error));
    EXPECT_EQ(error, "s:2: unterminated text");
}

TEST_F(ScriptTest, PassesAndFailuresAreCountedAndFailuresNamed) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("click goaround!747Toga 1 1\nexpect event 65861 0\nexpect no-event\n"), 0);
    EXPECT_EQ(output, "2 passed, 0 failed\n");
    EXPECT_EQ(run("expect event 65861\ntoken 124 0\nframe\nexpect element goaround!747Toga 1 hidden 0\n"), 1);
    EXPECT_EQ(output,
              "t.script:1: expect event 65861: saw no event\n"
              "t.script:4: expect element goaround!747Toga 1 hidden 0: saw 1\n"
              "0 passed, 2 failed\n");
}

// print: what a token holds and what an element shows, as an expectation's "saw" says it.
TEST_F(ScriptTest, PrintSaysWhatATokenHoldsAndAnElementShows) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("token 124 0\nframe\nprint token 124\nprint element goaround!747Toga 1 hidden\n"
                  "print element goaround!747Toga 1 picture\n"),
              0);
    EXPECT_EQ(output,
              "token 124 = 0\n"
              "element goaround!747Toga 1 hidden = 1\n"
              "element goaround!747Toga 1 picture = 0\n"
              "0 passed, 0 failed\n");
}

TEST_F(ScriptTest, SecondPlacementIsNamedWithASuffix) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("click goaround!747Toga#2 1 1\nexpect event 65861\nclick goaround!747Toga#3 1 1\n"), 2);
    // The second placement's event came (no failure line); there is no third placement.
    EXPECT_EQ(output, "stopped: script error at t.script:3\n");
}

// A run that stops on a script error closes with where it stopped, never with a count that
// reads as a clean run ("0 passed, 0 failed"); failures before it keep their lines.
TEST_F(ScriptTest, AScriptErrorClosesWithWhereTheRunStoppedInsteadOfACount) {
    startPanel(SwitchesPanel);
    struct Case {
        const char* script;
        const char* output;
    } cases[] = {
        {"frobnicate\n", "stopped: script error at t.script:1\n"},
        {"click goaround!747Toga 1 1\nexpect event 65861\n\nwait -1\nframe\n", "stopped: script error at t.script:4\n"},
        {"expect event 65861\nopen 77\n",
         "t.script:1: expect event 65861: saw no event\nstopped: script error at t.script:2\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.script), 2) << c.script;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(output, c.output) << c.script;
    }
}

// A stop asked for from outside (a signal) ends the run in the command it came in, with
// where it stopped and the exit code a shell gives a program the signal ended; the rest of
// the script does not run.
TEST_F(ScriptTest, AStopAskedForEndsTheRunWithWhereItStopped) {
    startPanel(SwitchesPanel);
    host::requestStop(SIGTERM);
    const int code = run("wait 100000\nclick goaround!747Toga 1 1\n");
    host::clearStopRequest();
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_EQ(output, "stopped: interrupted by SIGTERM at t.script:1\n");
    EXPECT_EQ(host_->frameCount(), 0u);
    EXPECT_FALSE(host_->events.next()) << "the click after the wait did not run";
}

TEST_F(ScriptTest, BadCommandsStopTheRunWithExitCodeTwo) {
    startPanel(SwitchesPanel);
    const char* bad[] = {
        "frobnicate",                          // unknown command
        "token 99999 1",                       // unknown token
        "token 1 5",                           // kept by the host
        "token 124",                           // too few arguments
        "token 124 abc",                       // not a number
        "wait -1",
        "open 77",                             // no such window
        "click nosuch!Gauge 1 1",
        "click goaround!747Toga 1 1 middle",
        "key 300",
        "expect var nobody 1",                 // misspelled names fail loudly
        "expect element goaround!747Toga 9 hidden 0",
        "expect element goaround!747Toga 0 colour 1",
        "expect element goaround!747Toga 0 picture 0",  // not an icon
        "expect element goaround!747Toga 0 turn 0",     // a static image neither turns
        "expect element goaround!747Toga 0 shift 0 0",  // nor moves
        "expect element goaround!747Toga 0 hidden 0 1",  // one value only
        "expect element goaround!747Toga 0 turn 0 1",
        "expect frobs",
        "print element goaround!747Toga 0 turn",  // a static image does not turn
        "print element goaround!747Toga 9 hidden",
        "print frobs 1",
        "expect uipcmain visits 1",
        "expect uipcmain client v1100",
        "expect uipcmain requests",
    };
    for (const char* line : bad) EXPECT_EQ(run(line), 2) << line;
}

// A gauge name that places no gauge is refused with the name it most likely meant: the
// same name in another case, or without its module; a placement number past those there
// are says how many there are. Every command that names a gauge does so.
TEST_F(ScriptTest, AMisnamedGaugeIsRefusedWithTheNameItMostLikelyMeant) {
    startPanel(std::string(SwitchesPanel) + "gauge02=brakepsi!Kesto Brake Pressure, 200, 0\n");
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"click goaround!747toga 1 1", "no placed gauge goaround!747toga (did you mean \"goaround!747Toga\"?)"},
        {"click 747TOGA#2 1 1", "no placed gauge 747TOGA#2 (did you mean \"goaround!747Toga#2\"?)"},
        {"expect element \"brakepsi!kesto brake pressure#2\" 0 hidden 0",
         "no placed gauge brakepsi!kesto brake pressure#2 (did you mean \"brakepsi!Kesto Brake Pressure\"?)"},
        {"until \"Kesto Brake Pressure\" 1 value 0 within 1",
         "no placed gauge Kesto Brake Pressure (did you mean \"brakepsi!Kesto Brake Pressure\"?)"},
        {"watch toga goaround!747TOGA 0 hidden",
         "no placed gauge goaround!747TOGA (did you mean \"goaround!747Toga\"?)"},
        {"click goaround!747Toga#3 1 1", "no placed gauge goaround!747Toga#3 (it is placed 2 times)"},
        {"click \"brakepsi!Kesto Brake Pressure#2\" 1 1", "no placed gauge brakepsi!Kesto Brake Pressure#2 (it is placed once)"},
        {"click nosuch!Gauge 1 1", "no placed gauge nosuch!Gauge"},
        {"click goaround! 1 1", "no placed gauge goaround!"},
    };
    for (const auto& c : cases) {
        std::vector<host::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(host::parseScript(c.line, "t.script", commands, error)) << error;
        host::ScriptRun r(*host_, "t.script", stdout);
        std::string message;
        try {
            r.run(commands.front());
        } catch (const host::ScriptError& e) {
            message = e.message;
        }
        EXPECT_EQ(message, c.message) << c.line;
    }
}

TEST_F(ScriptTest, AGaugeOnAClosedWindowCannotBeClicked) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("close 0\nclick goaround!747Toga 1 1\n"), 2);
    EXPECT_EQ(run("open 0\nclick goaround!747Toga 1 1\nexpect event 65861\n"), 0);
}

TEST_F(ScriptTest, WaitRunsFramesOnTheVirtualClock) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("wait 10\nexpect token 0x25C 10\nexpect token 1 180\nframe 18\nexpect token 1 198\n"), 0)
        << output;
    EXPECT_EQ(host_->frameCount(), 198u);
}

// Frame counts are 64-bit: a count beyond 10^9 frames stops the run with a message instead
// of running some other number of frames (4294968 s at 1000 frames a second is 2^32 + 704
// frames; 2e8 s is 2e11).
TEST_F(ScriptTest, FrameCountsBeyondReachAreScriptErrorsAndOthersRunInFull) {
    startPanel(SwitchesPanel, 1000);
    struct Case {
        const char* line;
        const char* message;
    } refused[] = {
        {"wait 4294968", "t.script:1: wait 4294968 is more than 1000000000 frames at 1000 frames a second"},
        {"wait 2e8", "t.script:1: wait 2e8 is more than 1000000000 frames at 1000 frames a second"},
        {"wait 1e300", "t.script:1: wait 1e300 is more than 1000000000 frames"},
        {"frame 1000000001", "t.script:1: frame 1000000001 is more than 1000000000 frames"},
        {"frame 4294967296", "t.script:1: frame 4294967296 is more than 1000000000 frames"},
        {"frame 2.5", "t.script:1: frame count must be a whole number"},
        {"frame -1", "t.script:1: frame count must not be negative"},
    };
    for (const Case& c : refused) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.line), 2) << c.line;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.line;
    }
    EXPECT_EQ(host_->frameCount(), 0u);
    EXPECT_EQ(run("wait 1.5\nexpect token 0x25C 1.5\nwait 0.0004\nframe 3\nwait 0.0005\n"), 0) << output;
    EXPECT_EQ(host_->frameCount(), 1504u);
}

// A broken panel cannot pass a test: every problem reported while the panel was read is a
// failure of the run, unless the run is lenient as the simulator is.
TEST_F(ScriptTest, ProblemsOfThePanelFileAreFailuresUnlessLenient) {
    startPanel(std::string(SwitchesPanel) + "gauge02=goaround!NoSuchGauge, 0, 0\ngauge03=goaround!747Toga, 1e12, 0\n");
    ASSERT_EQ(host_->problems.size(), 2u);
    EXPECT_EQ(run("click goaround!747Toga 1 1\nexpect event 65861\n"), 1);
    EXPECT_NE(output.find("panel problem: " + (dir_ / "panel.cfg").string() + ":5: module \"goaround\" has no gauge"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(":6: gauge position out of range"), std::string::npos) << output;
    EXPECT_NE(output.find("1 passed, 2 failed"), std::string::npos) << output;
    EXPECT_EQ(run("click goaround!747Toga 1 1\nexpect event 65861\n", {.lenient = true}), 0);
    EXPECT_EQ(output, "1 passed, 0 failed\n");
}

// A panel can start with an outside block's word set: the attitude indicator, which looks
// for "mm_master" only at its first initialisation, starts in its night pictures, and a
// script's `block` writes the same block afterwards. Bad block lines are reported with
// their line.
TEST_F(ScriptTest, APanelStartsWithTheOutsideBlocksItSets) {
    startPanel(R"([Outside Blocks]
block00=mm_master, 0x168, 1
block01=nosuch, 0, 1
block02=mm_master, 0x166, 1
block03=mm_master, 0x168
[Window00]
size_mm=340,340
gauge00=horizon3!horizon3, 20, 20, 300
)");
    EXPECT_TRUE(reported("panel.cfg:3: no outside block named \"nosuch\""));
    EXPECT_TRUE(reported("panel.cfg:4: offset 358 is not a word of \"mm_master\""));
    EXPECT_TRUE(reported("panel.cfg:5: a block line is NAME, OFFSET, V"));
    const char* night = "frame\nexpect element horizon3!horizon3 0 hidden 1\nexpect element horizon3!horizon3 2 hidden 0\n";
    EXPECT_EQ(run(night, {.lenient = true}), 0) << output;
    EXPECT_EQ(run("block mm_master 0x168 0\nframe\nexpect element horizon3!horizon3 0 hidden 0\n", {.lenient = true}), 0)
        << output;
}

TEST_F(ScriptTest, NamedVariablesWrittenByTheScriptAreHostOwned) {
    startPanel(SwitchesPanel);
    EXPECT_EQ(run("var wipspeed 10\nexpect var wipspeed 10\nvar wipspeed -2\nexpect var wipspeed -2\n"), 0) << output;
}

// A snapshot writes into a folder that exists anywhere, or makes one under the current
// folder; a path whose missing folders lie outside it is a script error and makes nothing.
TEST_F(ScriptTest, SnapshotsWriteIntoFoldersThatExistOrAreMadeUnderTheCurrentOne) {
    if (!host::HostDraws) GTEST_SKIP() << "a snapshot needs drawing: " << host::NoDrawing;
    startPanel(SwitchesPanel);
    auto here = std::filesystem::current_path();
    std::filesystem::create_directories(dir_ / "work");
    std::filesystem::current_path(dir_ / "work");
    std::filesystem::create_directory_symlink(dir_, dir_ / "work" / "out");
    struct Case {
        std::string file;
        int exitCode;
        std::filesystem::path made;  // the folder the run leaves behind, or the one it must not make
    } cases[] = {
        {(dir_ / "shot.png").string(), 0, dir_},                    // an existing folder anywhere
        {"shots/day/shot.png", 0, dir_ / "work" / "shots" / "day"},  // made under the current one
        {"plain.png", 0, dir_ / "work"},
        {(dir_ / "elsewhere" / "x.png").string(), 2, dir_ / "elsewhere"},
        {"../escape/x.png", 2, dir_ / "escape"},
        {"shots/../../escape/x.png", 2, dir_ / "escape"},
        {"out/linked/x.png", 2, dir_ / "linked"},                      // through a link that leads out
        {(dir_ / "panel.cfg" / "x.png").string(), 2, dir_ / "panel.cfg"},  // under a file
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        int code = run("snapshot 0 \"" + c.file + "\"");
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << c.file << ": " << err;
        if (c.exitCode == 0) {
            EXPECT_TRUE(std::filesystem::exists(c.made / std::filesystem::path(c.file).filename())) << c.file;
        }
        if (c.exitCode == 2 && c.made.filename() != "panel.cfg") {
            EXPECT_FALSE(std::filesystem::exists(c.made)) << c.file;
            EXPECT_NE(err.find("makes folders only under its output folder"), std::string::npos) << err;
        }
    }
    std::filesystem::current_path(here);
}

// With an output folder (--output), a script's relative files go there and the folders it
// may make lie under it; absolute names stay as they are.
TEST_F(ScriptTest, RelativeFilesAreWrittenIntoTheOutputFolder) {
    startPanel(SwitchesPanel);
    const auto folder = dir_ / "out" / "switches";
    std::filesystem::create_directories(folder);
    const host::ScriptOptions options{.lenient = false, .output = folder};
    const std::string report = "aircraft at 51 0 alt 0 heading 90 speed 0\nreport reports/flight.txt\n"
                               "report \"" + (dir_ / "flight.txt").string() + "\"\n";
    EXPECT_EQ(run(report, options), 0) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "reports" / "flight.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "flight.txt"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("report ../../escape/flight.txt\n", options), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("makes folders only under its output folder (" +
                                                           folder.string() + ")"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape"));
    if (!host::HostDraws) return;
    EXPECT_EQ(run("snapshot 0 day/switches.png\n", options), 0) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "day" / "switches.png"));
}

// A file a script cannot write is a script error with the reason, and nothing is left where
// it was to go (here a folder of the report's name, on either system).
TEST_F(ScriptTest, AFileThatCannotBeWrittenIsAScriptErrorWithTheReason) {
    startPanel(SwitchesPanel);
    const auto taken = dir_ / "taken";
    std::filesystem::create_directories(taken);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("aircraft at 51 0 alt 0 heading 90 speed 0\nreport \"" + taken.string() + "\"\nframe\n"), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("t.script:2: cannot write " + taken.string() + ": it is a folder"), std::string::npos) << err;
    EXPECT_EQ(output, "stopped: script error at t.script:2\n");
    EXPECT_TRUE(std::filesystem::is_empty(taken));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 2u) << "the panel file and the folder, no temporary";
}

// The script language page's command table and the host's are the same list: every command
// and expectation as the host reads it (word and arguments) is a row of docs/scripts.md, and
// the page names no command the host does not have.
TEST(ScriptCommands, TheScriptsPageListsEveryCommandAsTheHostReadsIt) {
    auto written = [](std::string_view word, std::string_view arguments) {
        return std::string(word) + (arguments.empty() ? "" : " ") + std::string(arguments);
    };
    std::set<std::string> host;
    for (const auto& c : host::scriptCommands())
        if (c.word != "expect") host.insert(written(c.word, c.arguments));
    for (const auto& e : host::scriptExpectations()) host.insert("expect " + written(e.word, e.arguments));

    std::ifstream in(SOLVANE_SOURCE_DIR "/docs/scripts.md");
    ASSERT_TRUE(in) << "docs/scripts.md";
    std::set<std::string> page;
    std::string line;
    bool inScripts = false;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) inScripts = line == "## Commands";
        if (!inScripts || !line.starts_with("| `")) continue;
        // The first column: `command` / `command` / ..., with "\|" for a bar inside one.
        std::string cell;
        for (std::size_t i = 2; i < line.size() && !(line[i] == '|' && line[i - 1] != '\\'); ++i) cell += line[i];
        std::size_t at = 0;
        while ((at = cell.find('`', at)) != std::string::npos) {
            std::size_t end = cell.find('`', at + 1);
            ASSERT_NE(end, std::string::npos) << line;
            std::string command = cell.substr(at + 1, end - at - 1);
            for (std::size_t bar; (bar = command.find("\\|")) != std::string::npos;) command.erase(bar, 1);
            page.insert(command);
            at = end + 1;
        }
    }
    EXPECT_EQ(page, host);
}

// docs/tokens.md is the host's table of tokens and events as `panelhost --list-tokens` prints
// it; after a change of host/names.cpp the page is made again with that command.
TEST(TokenNames, TheCommittedPageIsTheHostsTable) {
    std::ifstream in(SOLVANE_SOURCE_DIR "/docs/tokens.md");
    ASSERT_TRUE(in) << "docs/tokens.md";
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str(), host::tokensPage())
        << "docs/tokens.md is out of date: build/default/host/panelhost --list-tokens > docs/tokens.md";
}

// The README and the pages of docs/ are read from their links: every relative link names a
// file of the tree, and a link to a heading (`page.md#heading`) names a heading of that page,
// written as a heading's link is (lower case, blanks as hyphens, punctuation left out).
namespace links {

std::vector<std::string> linesOutsideCode(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    bool code = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) code = !code;
        else if (!code) lines.push_back(line);
    }
    return lines;
}

std::set<std::string> headingAnchors(const std::filesystem::path& page) {
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    for (const std::string& line : linesOutsideCode(page)) {
        const std::size_t text = line.find_first_not_of('#');
        if (text == 0 || text == std::string::npos || line[text] != ' ') continue;
        std::string anchor;
        for (const char c : line.substr(text + 1)) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80 && (std::isalnum(u) != 0 || c == '-' || c == '_')) anchor += static_cast<char>(std::tolower(u));
            else if (c == ' ') anchor += '-';
        }
        const int n = seen[anchor]++;
        anchors.insert(n == 0 ? anchor : anchor + "-" + std::to_string(n));
    }
    return anchors;
}

}  // namespace links

TEST(Documentation, EveryRelativeLinkLeadsToAFileAndHeadingOfTheTree) {
    const std::filesystem::path root = SOLVANE_SOURCE_DIR;
    std::vector<std::filesystem::path> pages{root / "README.md"};
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "docs"))
        if (e.is_regular_file() && e.path().extension() == ".md") pages.push_back(e.path());
    ASSERT_GT(pages.size(), 1u) << "no pages under docs/";
    for (const auto& page : pages) {
        for (const std::string& line : links::linesOutsideCode(page)) {
            for (std::size_t at = 0; (at = line.find("](", at)) != std::string::npos;) {
                at += 2;
                const std::size_t end = line.find_first_of(") ", at);
                if (end == std::string::npos || line[end] != ')') continue;
                const std::string target = line.substr(at, end - at);
                if (target.find(':') != std::string::npos) continue;  // http:, mailto:
                const std::size_t hash = target.find('#');
                const std::string file = target.substr(0, hash);
                const auto resolved = file.empty() ? page : (page.parent_path() / file).lexically_normal();
                const std::string where = page.lexically_relative(root).generic_string() + ": " + target;
                if (!std::filesystem::exists(resolved)) {
                    ADD_FAILURE() << where << " leads to no file";
                    continue;
                }
                if (hash != std::string::npos && resolved.extension() == ".md") {
                    EXPECT_TRUE(links::headingAnchors(resolved).contains(target.substr(hash + 1)))
                        << where << " names no heading of " << resolved.lexically_relative(root).generic_string();
                }
            }
        }
    }
}

}  // namespace
