#include "host/panel_config.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace host {

std::string trim(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(b, e - b));
}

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
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size() || v > 0xFFFFFFFFull) return std::nullopt;
    long long r = static_cast<long long>(v);
    return negative ? -r : r;
}

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Parser {
    PanelConfig& cfg;
    int line = 0;

    void problem(const std::string& what) {
        cfg.problems.push_back(cfg.file.string() + ":" + std::to_string(line) + ": " + what);
    }

    std::optional<GaugeLine> gaugeLine(const std::string& value) {
        GaugeLine g;
        g.line = line;
        std::size_t bang = value.find('!');
        if (bang == std::string::npos) {
            problem("gauge line without module!name: \"" + value + "\"");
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
            problem("module name \"" + g.module + "\" is not a bare name");
            return std::nullopt;
        }
        // Up to four numbers (x, y, w, h); the first field that is not a number, or the fifth
        // field, starts the parameter string, which runs to the end of the line.
        std::vector<int> numbers;
        std::size_t pos = comma;
        while (pos != std::string::npos && numbers.size() < 4) {
            std::size_t next = rest.find(',', pos + 1);
            std::string field = rest.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
            auto n = parseInteger(field);
            if (!n) break;
            if (*n < -100000 || *n > 100000) {
                problem("gauge position or size out of range: " + trim(field));
                return std::nullopt;
            }
            numbers.push_back(static_cast<int>(*n));
            pos = next;
        }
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

    bool pair(const std::string& value, int& a, int& b) {
        std::size_t comma = value.find(',');
        if (comma == std::string::npos) return false;
        auto x = parseInteger(value.substr(0, comma)), y = parseInteger(value.substr(comma + 1));
        if (!x || !y || *x < -100000 || *x > 100000 || *y < -100000 || *y > 100000) return false;
        a = static_cast<int>(*x);
        b = static_cast<int>(*y);
        return true;
    }
};

}  // namespace

PanelConfig parsePanelConfig(const std::string& text, const std::filesystem::path& file) {
    PanelConfig cfg;
    cfg.file = file;
    Parser p{cfg};
    std::istringstream in(text);
    std::string raw;
    std::map<int, std::string> titles;
    enum class Section { None, Titles, Window, Other } section = Section::None;
    WindowConfig* window = nullptr;

    while (std::getline(in, raw)) {
        ++p.line;
        std::string s = trim(raw);
        if (s.empty() || s[0] == ';' || s[0] == '/') continue;
        if (s[0] == '[') {
            if (s.back() != ']') {
                p.problem("malformed section header: " + s);
                section = Section::Other;
                continue;
            }
            std::string name = trim(s.substr(1, s.size() - 2));
            std::string l = lower(name);
            window = nullptr;
            if (l == "window titles") {
                section = Section::Titles;
            } else if (l.rfind("window", 0) == 0 && parseInteger(l.substr(6))) {
                section = Section::Window;
                cfg.windows.push_back({});
                window = &cfg.windows.back();
                window->section = name;
                window->index = static_cast<int>(*parseInteger(l.substr(6)));
                window->ident = static_cast<std::uint32_t>(window->index == 0 ? 0 : 10000 + window->index);
            } else {
                section = Section::Other;  // sections the host has no use for
            }
            continue;
        }
        std::size_t eq = s.find('=');
        if (eq == std::string::npos) {
            if (section != Section::Other) p.problem("line without '=': " + s);
            continue;
        }
        std::string key = lower(trim(s.substr(0, eq)));
        std::string value = trim(s.substr(eq + 1));
        if (section == Section::Titles) {
            if (key.rfind("window", 0) == 0 && parseInteger(key.substr(6)))
                titles[static_cast<int>(*parseInteger(key.substr(6)))] = value;
            else
                p.problem("unknown entry in [Window Titles]: " + key);
        } else if (section == Section::Window) {
            if (key.rfind("gauge", 0) == 0) {
                if (auto g = p.gaugeLine(value)) window->gauges.push_back(std::move(*g));
            } else if (key == "ident") {
                auto n = parseInteger(value);
                if (n && *n >= 0)
                    window->ident = static_cast<std::uint32_t>(*n);
                else
                    p.problem("ident must be a number: " + value);
            } else if (key == "size_mm") {
                int w, h;
                if (p.pair(value, w, h) && w > 0 && h > 0 && w <= 8192 && h <= 8192) {
                    window->width = w;
                    window->height = h;
                } else {
                    p.problem("size_mm must be two positive numbers up to 8192: " + value);
                }
            } else if (key == "position") {
                int x, y;
                if (p.pair(value, x, y)) {
                    window->x = x;
                    window->y = y;
                } else if (!parseInteger(value)) {
                    p.problem("position must be a placement code or x,y: " + value);
                }
            } else if (key == "visible") {
                auto n = parseInteger(value);
                if (n && (*n == 0 || *n == 1))
                    window->visible = *n == 1;
                else
                    p.problem("visible must be 0 or 1: " + value);
            }
            // Other window keys of the conventional format are accepted and not used.
        }
    }
    for (auto& w : cfg.windows) {
        auto t = titles.find(w.index);
        w.title = t != titles.end() ? t->second : w.section;
    }
    return cfg;
}

PanelConfig loadPanelConfig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        PanelConfig cfg;
        cfg.file = file;
        cfg.problems.push_back(file.string() + ": cannot read the panel configuration");
        return cfg;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parsePanelConfig(text.str(), file);
}

}  // namespace host
