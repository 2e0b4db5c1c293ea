// Reading panel configurations: what each gauge line means, and what is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/panel_config.h"

namespace {

using host::parsePanelConfig;

// Feeds configuration text to parsePanelConfig, and files on disk to loadPanelConfig, then checks
// the windows, gauges and problem messages that come back. Reading goes on past a bad line: the
// mistake becomes a message with file and line in `problems`, while the good lines around it still
// fill `windows`. A file with nothing to run clears `read` instead. The last test covers the
// integer reader on its own.
TEST(PanelConfig, GaugeLinesGivePositionSizeAndParameterString) {
    auto cfg = parsePanelConfig(R"([Window Titles]
Window00=Main panel
Window01=Overhead

[Window00]
size_mm=1024,768
position=10,20
gauge00=goaround!747Toga, 1, 2
gauge01=brakepsi!Kesto Brake Pressure, 3, 4, 302
gauge02=trinav!MsuPanelIcon, 5, 6, 40, 41, 16
gauge03=trinav!Config, 7, 8, store one, two
gauge04=x!Y, 0x10, -3, 50, 60, 70, 80

[Window01]
ident=0x10
visible=0
)", "p.cfg");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(cfg.problems.empty()) << cfg.problems.front();
    ASSERT_EQ(cfg.windows.size(), 2u);
    const auto& w = cfg.windows[0];
    EXPECT_EQ(w.title, "Main panel");
    // Window00 has no ident line, so this is the default; Window01 below sets 0x10, which is 16.
    EXPECT_EQ(w.ident, 0u);
    EXPECT_EQ(w.width, 1024);
    EXPECT_EQ(w.height, 768);
    EXPECT_EQ(w.x, 10);
    ASSERT_EQ(w.gauges.size(), 5u);
    EXPECT_EQ(w.gauges[0].module, "goaround");
    EXPECT_EQ(w.gauges[0].gauge, "747Toga");
    // Size and parameters are optionals: a gauge line that stops after x and y leaves them unset,
    // which differs from a zero.
    EXPECT_FALSE(w.gauges[0].width.has_value());
    EXPECT_FALSE(w.gauges[0].parameters.has_value());
    EXPECT_EQ(w.gauges[1].gauge, "Kesto Brake Pressure");
    EXPECT_EQ(w.gauges[1].width, 302);
    EXPECT_FALSE(w.gauges[1].height.has_value());
    EXPECT_EQ(w.gauges[2].parameters, "16");  // a numeric parameter follows w and h
    // The item after x and y is not a number here, so there is no size and everything from it on
    // is one parameter string, comma included.
    EXPECT_EQ(w.gauges[3].parameters, "store one, two");
    EXPECT_EQ(w.gauges[4].x, 16);
    EXPECT_EQ(w.gauges[4].y, -3);
    // Of 50, 60, 70, 80 the first two are width and height; the rest stays together as text.
    EXPECT_EQ(w.gauges[4].parameters, "70, 80");
    EXPECT_EQ(w.gauges[4].line, 12);
    EXPECT_EQ(cfg.windows[1].ident, 16u);
    EXPECT_FALSE(cfg.windows[1].visible);
    EXPECT_EQ(cfg.windows[1].title, "Overhead");
}

TEST(PanelConfig, MalformedLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"gauge00=goaround 747Toga, 1, 2", "p.cfg:2: gauge line without module!name"},
        {"gauge00=!747Toga, 1, 2", "p.cfg:2: gauge line with an empty module or gauge name"},
        {"gauge00=goaround!747Toga, 1", "p.cfg:2: gauge line needs x and y"},
        {"gauge00=goaround!747Toga, 1, 2, 0", "p.cfg:2: gauge size must be positive"},
        {"gauge00=goaround!747Toga, 1, 99999999", "p.cfg:2: gauge position or size out of range"},
        // x and y written as other numbers are bad positions, not a parameter string
        {"gauge00=goaround!747Toga, 1e12, 40", "p.cfg:2: gauge position out of range"},
        {"gauge00=goaround!747Toga, 40, 2.5", "p.cfg:2: gauge position out of range"},
        {"gauge00=..\\evil!Gauge, 1, 2", "p.cfg:2: module name \"..\\evil\" is not a bare name"},
        {"size_mm=0,10", "p.cfg:2: size_mm must be two positive numbers"},
        {"size_mm=100000,10", "p.cfg:2: size_mm must be two positive numbers"},
        {"size_mm=8193,10", "p.cfg:2: size_mm must be two positive numbers up to 8192"},
        {"ident=abc", "p.cfg:2: ident must be a number"},
        {"visible=yes", "p.cfg:2: visible must be 0 or 1"},
        {"just words", "p.cfg:2: line without '='"},
    };
    for (const auto& c : cases) {
        // The bad line is put second, after the section header, hence "p.cfg:2" in the expected
        // messages.
        auto cfg = parsePanelConfig(std::string("[Window00]\n") + c.line + "\ngauge01=ok!Gauge, 0, 0\n", "p.cfg");
        ASSERT_EQ(cfg.problems.size(), 1u) << c.line;
        // rfind with position 0 tests for a prefix, so a message may go on after the expected
        // text, as the size_mm one does with its limit.
        EXPECT_EQ(cfg.problems[0].rfind(c.message, 0), 0u) << cfg.problems[0];
        // The good line after the bad one still counts.
        ASSERT_EQ(cfg.windows.size(), 1u);
        EXPECT_EQ(cfg.windows[0].gauges.back().module, "ok");
    }
}

// Sixteen 8192 x 8192 windows would take 4 GiB of pictures: the windows may take 64 Mi
// pixels together, so a window that does not fit in what is left is left out with its
// section's line, and smaller ones after it still fit.
TEST(PanelConfig, WindowsBeyondThePixelBudgetAreLeftOutWithTheirLine) {
    std::string text = "[Window00]\nsize_mm=4096,4096\n";  // a quarter of the budget: no 8192 x 8192 fits after it
    for (int i = 1; i <= 16; ++i) text += "[Window" + std::to_string(i) + "]\nsize_mm=8192,8192\n";
    // After Window00, 48 Mi pixels are left. Window17 takes 16 Mi and Window18 32,768,000, which
    // leaves 786,432. Window19 names no size, so its default has to fit in that.
    text += "[Window17]\nsize_mm=4096,4096\n[Window18]\nsize_mm=4096,8000\n[Window19]\n";
    auto cfg = parsePanelConfig(text, "p.cfg");
    std::vector<std::string> kept;
    for (const auto& w : cfg.windows) kept.push_back(w.section);
    EXPECT_EQ(kept, (std::vector<std::string>{"Window00", "Window17", "Window18", "Window19"}));
    ASSERT_EQ(cfg.problems.size(), 16u);
    EXPECT_EQ(cfg.problems[0], "p.cfg:3: window [Window1] of 8192 x 8192 would take the panel's windows past "
                               "67108864 pixels together; it is left out");
    EXPECT_EQ(cfg.problems[15].rfind("p.cfg:33: window [Window16]", 0), 0u) << cfg.problems[15];
}

// A panel file that gives nothing to run is not read: the run cannot go on.
TEST(PanelConfig, MissingFoldersEmptyAndWindowlessFilesAreNotRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("solvane-panelfiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "panel");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "panel" / "panel.cfg") << "[Window00]\n";
    std::ofstream(dir / "blank.cfg") << "  \n\n";
    std::ofstream(dir / "titles.cfg") << "[Window Titles]\nWindow00=Main\n; nothing else\n";
    struct Case {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {"/nonexistent/panel.cfg", "/nonexistent/panel.cfg: cannot read the panel configuration"},
        {dir / "panel", (dir / "panel").string() + ": the panel configuration is a folder, not a file (its panel file is " +
                            (dir / "panel" / "panel.cfg").string() + ")"},
        {dir / "blank.cfg", (dir / "blank.cfg").string() + ": the panel configuration is empty"},
        {dir / "titles.cfg", (dir / "titles.cfg").string() + ": the panel configuration has no window to show"},
    };
    for (const auto& c : cases) {
        auto cfg = host::loadPanelConfig(c.file);
        EXPECT_FALSE(cfg.read) << c.file;
        EXPECT_TRUE(cfg.windows.empty());
        ASSERT_EQ(cfg.problems.size(), 1u) << c.file;
        EXPECT_EQ(cfg.problems[0].rfind(c.message, 0), 0u) << cfg.problems[0];
    }
    // The counterpart to the refusals: a bare window section without any settings is enough for
    // the file to count as read.
    EXPECT_TRUE(host::loadPanelConfig(dir / "panel" / "panel.cfg").read);
    std::filesystem::remove_all(dir);
}

TEST(PanelConfig, IntegersAreDecimalOrHexAndWhole) {
    EXPECT_EQ(host::parseInteger("42"), 42);
    EXPECT_EQ(host::parseInteger(" 0x25C "), 0x25C);
    EXPECT_EQ(host::parseInteger("-7"), -7);
    EXPECT_FALSE(host::parseInteger("4x"));
    EXPECT_FALSE(host::parseInteger("0x"));
    EXPECT_FALSE(host::parseInteger(""));
    // Too large for 32 bits: a number out of range gives no value rather than a wrapped one.
    EXPECT_FALSE(host::parseInteger("99999999999"));
}

}  // namespace
