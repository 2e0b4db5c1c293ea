// The panel configuration: [Window Titles], [WindowNN] sections with ident=, size_mm=,
// position=, visible= and gauge lines "gaugeNN=module!Gauge Name, x, y[, w[, h]][, parameters]",
// and [Outside Blocks] with the words of outside shared blocks the panel starts with.
// Bad lines are reported with file and line and skipped; the rest still counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Window memory: each panel window's picture takes four bytes a pixel. A side may be at
// most MaxWindowSide, and the panel's windows together at most MaxPanelPixels (one
// 8192 x 8192 window, 256 MiB of pictures); a window beyond that is left out.
constexpr int MaxWindowSide = 8192;
constexpr long long MaxPanelPixels = 64LL << 20;

struct GaugeLine {
    std::string module;
    std::string gauge;
    int x = 0, y = 0;
    std::optional<int> width, height;
    std::optional<std::string> parameters;  // the text after the numbers; absent when none
    int line = 0;                           // in the file, for messages
};

struct WindowConfig {
    std::string section;       // "Window00"
    int index = 0;             // NN of the section
    int line = 0;              // of its section header, for messages
    std::string title;
    std::uint32_t ident = 0;   // the main panel is 0
    int width = 640, height = 480;  // size_mm: the window's design size, one unit a pixel
    int x = 0, y = 0;          // position on the screen (position=x,y); a single number is a placement code
    bool visible = true;
    std::vector<GaugeLine> gauges;
};

// A word of an outside shared block the panel starts with: "blockNN=NAME, OFFSET, V" in
// [Outside Blocks], as the script's `block NAME OFFSET V`.
struct BlockSetting {
    std::string block;
    long long offset = 0;
    std::uint32_t value = 0;
    int line = 0;
};

struct PanelConfig {
    std::filesystem::path file;
    std::vector<WindowConfig> windows;
    std::vector<BlockSetting> blocks;  // in file order
    std::vector<std::string> problems;  // "file:line: message"
    bool read = false;                  // the file was read (a regular file within the size limit) and has a window
};

PanelConfig parsePanelConfig(const std::string& text, const std::filesystem::path& file);
// Reads and parses; a file that cannot be read (missing, a folder, not a regular file, larger
// than MaxTextFileBytes) or holds nothing to show (empty, or no window section that could be
// kept) is a problem and `read` false: the run cannot go on.
PanelConfig loadPanelConfig(const std::filesystem::path& file);

// Integer in decimal or 0x hex, optionally signed; nullopt unless the whole text is one.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace host
