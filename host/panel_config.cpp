// The panel configuration reader: sections, their keys, and the gauge lines.
//
// Reads the panel file; every problem is kept as "file:line: message".
#include "host/panel_config.h"

#include "host/text_file.h"
#include "platform/quoted_input.h"

#include <cctype>
#include <cstdlib>
#include <charconv>
#include <map>
#include <sstream>

namespace host {

namespace {

// The text without the white space around it.
std::string trim(std::string_view t) {
    // For a text of white space alone the first loop brings b up to e, and the result is empty.
    std::size_t b = 0, e = t.size();
    while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(b, e - b));
}

// Positions and sizes beyond these are taken for mistakes.
constexpr long long MaxCoordinate = 100000;

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// None is the state before the first header. Other marks a section whose lines are passed over,
// including one whose header was malformed.
enum class Section { None, Titles, Window, Blocks, Other };

// Reads the file line by line; bad lines become problems with their line number.
struct Parser {
    PanelConfig& cfg;
    int line = 0;
    Section section = Section::None;
    // Points into cfg.windows and is non-null exactly while section is Window. Adding a window may
    // move the vector's storage, so sectionHeader sets this afresh at each header.
    WindowConfig* window = nullptr;
    // Titles by window number, held back until finish because [Window Titles] may stand after the
    // windows it names.
    std::map<int, std::string> titles{};

    void problem(const std::string& what) {
        cfg.problems.push_back(cfg.file.string() + ":" + std::to_string(line) + ": " + what);
    }

    void read(const std::string& raw) {
        ++line;
        std::string s = trim(raw);
        if (s.empty() || s[0] == ';' || s[0] == '/') return;
        if (s[0] == '[') return sectionHeader(s);
        std::size_t eq = s.find('=');
        if (eq == std::string::npos) {
            if (section != Section::Other) problem("line without '=': " + plat::excerpt(s));
            return;
        }
        std::string key = lower(trim(s.substr(0, eq)));
        std::string value = trim(s.substr(eq + 1));
        if (section == Section::Titles) titleEntry(key, value);
        if (section == Section::Window) windowEntry(key, value);
        if (section == Section::Blocks) blockEntry(key, value);
    }

    void sectionHeader(const std::string& s) {
        window = nullptr;
        if (s.back() != ']') {
            problem("malformed section header: " + plat::excerpt(s));
            section = Section::Other;
            return;
        }
        std::string name = trim(s.substr(1, s.size() - 2));
        std::string l = lower(name);
        auto number = numberAfter(l, "window");
        if (l == "window titles") {
            section = Section::Titles;
        } else if (l == "outside blocks") {
            section = Section::Blocks;
        } else if (number) {
            section = Section::Window;
            window = &cfg.windows.emplace_back();
            window->section = name;
            window->index = *number;
            window->line = line;
            // The main panel is 0; other windows are 10000 + their number unless ident= says.
            window->ident = static_cast<std::uint32_t>(window->index == 0 ? 0 : 10000 + window->index);
        } else {
            section = Section::Other;  // sections the host has no use for
        }
    }

    // "windowNN": NN; nullopt when the text is not the prefix and a number.
    static std::optional<int> numberAfter(const std::string& text, std::string_view prefix) {
        if (!text.starts_with(prefix)) return std::nullopt;
        auto n = parseInteger(std::string_view(text).substr(prefix.size()));
        if (!n) return std::nullopt;
        return static_cast<int>(*n);
    }

    void titleEntry(const std::string& key, const std::string& value) {
        if (auto n = numberAfter(key, "window"))
            titles[*n] = value;
        else
            problem("unknown entry in [Window Titles]: " + plat::excerpt(key));
    }

    // "blockNN=NAME, OFFSET, V": the block's name and offset are checked when the host writes it.
    void blockEntry(const std::string& key, const std::string& value) {
        if (!key.starts_with("block")) return problem("unknown entry in [Outside Blocks]: " + plat::excerpt(key));
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            std::size_t comma = value.find(',', at);
            fields.push_back(trim(value.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        auto offset = fields.size() == 3 ? parseInteger(fields[1]) : std::nullopt;
        auto word = fields.size() == 3 ? parseInteger(fields[2]) : std::nullopt;
        if (fields.size() != 3 || fields[0].empty() || !offset || !word || *word < -2147483648LL)
            return problem("a block line is NAME, OFFSET, V (V a 32-bit word): " + plat::excerpt(value));
        cfg.blocks.push_back({fields[0], *offset, static_cast<std::uint32_t>(*word), line});
    }

    void windowEntry(const std::string& key, const std::string& value) {
        if (key.starts_with("gauge")) {
            if (auto g = gaugeLine(value)) window->gauges.push_back(std::move(*g));
        } else if (key == "ident") {
            auto n = parseInteger(value);
            if (n && *n >= 0)
                window->ident = static_cast<std::uint32_t>(*n);
            else
                problem("ident must be a number: " + plat::excerpt(value));
        } else if (key == "size_mm") {
            int w, h;
            if (pair(value, w, h) && w > 0 && h > 0 && w <= MaxWindowSide && h <= MaxWindowSide) {
                window->width = w;
                window->height = h;
            } else {
                problem("size_mm must be two positive numbers up to " + std::to_string(MaxWindowSide) + ": " +
                        plat::excerpt(value));
            }
        } else if (key == "position") {
            int x, y;
            if (pair(value, x, y)) {
                window->x = x;
                window->y = y;
            } else if (!parseInteger(value)) {
                problem("position must be a placement code or x,y: " + plat::excerpt(value));
            }
        } else if (key == "visible") {
            auto n = parseInteger(value);
            if (n && (*n == 0 || *n == 1))
                window->visible = *n == 1;
            else
                problem("visible must be 0 or 1: " + plat::excerpt(value));
        }
        // Other window keys of the conventional format are accepted and not used.
    }

    std::optional<GaugeLine> gaugeLine(const std::string& value) {
        GaugeLine g;
        g.line = line;
        std::size_t bang = value.find('!');
        if (bang == std::string::npos) {
            problem("gauge line without module!name: " + plat::inQuotes(value));
            return std::nullopt;
        }
        g.module = trim(value.substr(0, bang));
        std::string rest = value.substr(bang + 1);
        std::size_t comma = rest.find(',');
        g.gauge = trim(rest.substr(0, comma));
        if (g.module.empty() || g.gauge.empty()) {
            problem("gauge line with an empty module or gauge name");
            return std::nullopt;
        }
        if (g.module.find_first_of("/\\") != std::string::npos || g.module.find("..") != std::string::npos) {
            problem("module name " + plat::inQuotes(g.module) + " is not a bare name");
            return std::nullopt;
        }
        std::vector<int> numbers;
        std::size_t pos = comma;
        if (!placementNumbers(rest, pos, numbers)) return std::nullopt;
        if (numbers.size() < 2) {
            problem("gauge line needs x and y after the gauge name");
            return std::nullopt;
        }
        g.x = numbers[0];
        g.y = numbers[1];
        if (numbers.size() > 2) g.width = numbers[2];
        if (numbers.size() > 3) g.height = numbers[3];
        if ((g.width && *g.width <= 0) || (g.height && *g.height <= 0)) {
            problem("gauge size must be positive");
            return std::nullopt;
        }
        if (pos != std::string::npos) g.parameters = trim(rest.substr(pos + 1));
        return g;
    }

    // Up to four numbers (x, y, w, h) after the comma at `pos`; the first field that is not a
    // number, or the fifth field, starts the parameter string, which runs to the end of the
    // line (`pos` is left at the comma before it, or npos). False for a number out of range.
    bool placementNumbers(const std::string& rest, std::size_t& pos, std::vector<int>& numbers) {
        while (pos != std::string::npos && numbers.size() < 4) {
            std::size_t next = rest.find(',', pos + 1);
            std::string field = rest.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
            auto n = parseInteger(field);
            // x and y must follow the name: a number written otherwise there (1e12, 2.5) is a
            // bad position, not the start of a parameter string.
            if (!n && numbers.size() < 2 && isNumber(field)) {
                problem("gauge position out of range (x and y are whole numbers from " +
                        std::to_string(-MaxCoordinate) + " to " + std::to_string(MaxCoordinate) +
                        "): " + plat::excerpt(trim(field)));
                return false;
            }
            if (!n) break;
            if (*n < -MaxCoordinate || *n > MaxCoordinate) {
                problem("gauge position or size out of range: " + plat::excerpt(trim(field)));
                return false;
            }
            numbers.push_back(static_cast<int>(*n));
            pos = next;
        }
        return true;
    }

    // Any number a reader would take for one: 1e12, -3.5, inf.
    static bool isNumber(const std::string& field) {
        std::string t = trim(field);
        if (t.empty()) return false;
        char* end = nullptr;
        std::strtod(t.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12abc" ends early and does not
        // count as a number.
        return end == t.c_str() + t.size();
    }

    // Two integers with one comma between them; "1,2,3" fails because "2,3" is no integer. a and b
    // are written only on success, so callers may leave them uninitialised.
    bool pair(const std::string& value, int& a, int& b) {
        std::size_t comma = value.find(',');
        if (comma == std::string::npos) return false;
        auto x = parseInteger(value.substr(0, comma)), y = parseInteger(value.substr(comma + 1));
        if (!x || !y || std::llabs(*x) > MaxCoordinate || std::llabs(*y) > MaxCoordinate) return false;
        a = static_cast<int>(*x);
        b = static_cast<int>(*y);
        return true;
    }

    void finish() {
        for (auto& w : cfg.windows) {
            auto t = titles.find(w.index);
            w.title = t != titles.end() ? t->second : w.section;
        }
        // The windows' pictures together, in file order: the first window that would take
        // them past the limit, and every later one that would, is left out.
        long long pixels = 0;
        std::erase_if(cfg.windows, [&](const WindowConfig& w) {
            long long area = static_cast<long long>(w.width) * w.height;
            if (pixels + area <= MaxPanelPixels) {
                pixels += area;
                return false;
            }
            line = w.line;
            problem("window [" + plat::excerpt(w.section) + "] of " + std::to_string(w.width) + " x " + std::to_string(w.height) +
                    " would take the panel's windows past " + std::to_string(MaxPanelPixels) +
                    " pixels together; it is left out");
            return true;
        });
    }
};

}  // namespace

// The sign is taken off first and the digits are read as an unsigned number, so a second sign, as
// in "--5", fails. The magnitude is held to 32 bits: results run from -4294967295 to 4294967295,
// and negating one cannot overflow.
std::optional<long long> parseInteger(std::string_view t) {
    std::string s = trim(t);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    int base = 10;
    // Needs a character after the prefix: "0x" alone stays decimal, stops at the x and is refused.
    // A leading zero does not mean octal, so "010" is 10.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
    // Refuses overflow, text left after the digits, as in "12a", and values wider than 32 bits.
    if (ec != std::errc() || end != s.data() + s.size() || v > 0xFFFFFFFFull) return std::nullopt;
    long long r = static_cast<long long>(v);
    return negative ? -r : r;
}

PanelConfig parsePanelConfig(const std::string& text, const std::filesystem::path& file) {
    PanelConfig cfg;
    cfg.file = file;
    Parser p{cfg};
    std::istringstream in(text);
    // getline leaves the "\r" of a Windows line ending on the text; the trim in read takes it off.
    for (std::string raw; std::getline(in, raw);) p.read(raw);
    p.finish();
    return cfg;
}

PanelConfig loadPanelConfig(const std::filesystem::path& file) {
    // Builds the result for a file that gives nothing to parse: one problem, no windows, and
    // `read` left false.
    auto unread = [&](const std::string& why) {
        PanelConfig cfg;
        cfg.file = file;
        cfg.problems.push_back(why);
        return cfg;
    };
    std::error_code ec;
    // Tested before reading so that a folder gets its own message, with a hint when it holds a
    // panel.cfg. The error_code overloads make a failed check count as no instead of throwing.
    if (std::filesystem::is_directory(file, ec)) {
        std::string why = file.string() + ": the panel configuration is a folder, not a file";
        if (std::filesystem::is_regular_file(file / "panel.cfg", ec))
            why += " (its panel file is " + (file / "panel.cfg").string() + ")";
        return unread(why);
    }
    std::string error;
    auto text = readTextFile(file, "panel configuration", error);
    if (!text) return unread(error);
    if (text->find_first_not_of(" \t\r\n") == std::string::npos)
        return unread(file.string() + ": the panel configuration is empty");
    PanelConfig cfg = parsePanelConfig(*text, file);
    // Windows may be missing because finish left them out, so this is tested after parsing. The
    // problems found so far are returned too, ahead of this one.
    if (cfg.windows.empty()) {
        cfg.problems.push_back(file.string() + ": the panel configuration has no window to show (no [WindowNN] section "
                                               "that could be kept)");
        return cfg;
    }
    cfg.read = true;
    return cfg;
}

}  // namespace host
