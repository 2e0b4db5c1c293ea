// Reading a script into commands, and running them: each command's word is looked up in the
// command table (host/script_commands.cpp) and the number of words after it checked against
// the row's arguments before its handler runs. The first script error stops the run.
//
// Reads the script's text; writes failures, echo lines and the closing count to the run's
// output, script errors to stderr.
#include "host/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "host/script_run.h"
#include "platform/quoted_input.h"

namespace host {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The end of the word that starts at `i`.
std::size_t wordEnd(const std::string& line, std::size_t i) {
    std::size_t end = line.find_first_of(" \t\r", i);
    return end == std::string::npos ? line.size() : end;
}

// Splits one line into words: blanks separate them, "#" at the start of a word begins a
// comment, a quoted text is one word. False for a quote that does not end.
bool splitLine(const std::string& line, std::vector<ScriptWord>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        ScriptWord w;
        if (line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            w.text = line.substr(i + 1, end - i - 1);
            w.quoted = true;
            i = end + 1;
            // A placement suffix may follow a quoted gauge name: "a!b c"#2
            std::size_t suffixEnd = wordEnd(line, i);
            w.text += line.substr(i, suffixEnd - i);
            i = suffixEnd;
        } else {
            std::size_t end = wordEnd(line, i);
            w.text = line.substr(i, end - i);
            i = end;
        }
        words.push_back(std::move(w));
    }
    return true;
}

std::optional<double> parseNumber(const std::string& t) {
    if (auto n = parseInteger(t)) return static_cast<double>(*n);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string describeCount(ArgumentCount n) {
    if (n.most == ArgumentCount::Any) return std::to_string(n.least) + " or more";
    if (n.least == n.most) return std::to_string(n.least);
    return std::to_string(n.least) + " to " + std::to_string(n.most);
}

// What a name that places no gauge most likely meant: a placed gauge of the same name in
// another case, or named without its module ("Kesto Brake Pressure" for
// "brakepsi!Kesto Brake Pressure"), as " (did you mean ...?)" (with the ordinal where it is
// placed that often); for a gauge placed fewer times than the ordinal asks, how many times
// it is. Empty when nothing is like it.
std::string likelyMeant(const Host& host, const std::string& label, int ordinal) {
    auto folded = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    auto timesPlaced = [&](const std::string& name) {
        return std::count_if(host.placements().begin(), host.placements().end(), [&](const auto& p) { return p->label == name; });
    };
    if (auto placed = timesPlaced(label); placed > 0)
        return placed == 1 ? " (it is placed once)" : " (it is placed " + std::to_string(placed) + " times)";
    const std::string want = folded(label);
    const bool bare = label.find('!') == std::string::npos;
    for (const auto& p : host.placements()) {
        const std::string_view name = bare ? std::string_view(p->label).substr(p->label.find('!') + 1) : p->label;
        if (folded(name) != want) continue;
        std::string meant = p->label;
        if (ordinal > 1 && timesPlaced(p->label) >= ordinal) meant.append(1, '#').append(std::to_string(ordinal));
        return " (did you mean " + plat::inQuotes(meant) + "?)";
    }
    return {};
}

}  // namespace

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptCommand c;
        c.line = number;
        if (!splitLine(line, c.words)) {
            error = name + ":" + std::to_string(number) + ": unterminated text";
            return false;
        }
        if (!c.words.empty()) out.push_back(std::move(c));
    }
    return true;
}

// ----- the run -------------------------------------------------------------------------------------
void ScriptRun::run(const ScriptCommand& c) {
    cmd_ = &c;
    dispatch(scriptCommands(), 0, "unknown command");
}

void ScriptRun::dispatch(std::span<const ScriptCommandRule> table, std::size_t at, std::string_view unknown) {
    const std::string& w = word(at);
    auto rule = std::find_if(table.begin(), table.end(), [&](const ScriptCommandRule& r) { return r.word == w; });
    if (rule == table.end()) fail(std::string(unknown) + " " + plat::inQuotes(w));
    // Counted, as the message says them, from the command's own word.
    ArgumentCount n = rule->count;
    std::size_t given = size() - 1 - at;
    if (given < n.least || given > n.most) {
        ArgumentCount total{at + n.least, n.most == ArgumentCount::Any ? n.most : at + n.most};
        fail(plat::inQuotes(word(0)) + " takes " + describeCount(total) + " arguments");
    }
    rule->handler(*this);
}

std::string ScriptRun::wordsFrom(std::size_t i) const {
    std::string text;
    for (std::size_t k = i; k < size(); ++k) text += (k > i ? " " : "") + word(k);
    return text;
}

void ScriptRun::fail(const std::string& message) const { throw ScriptError{message}; }

double ScriptRun::number(std::size_t i) const {
    auto v = parseNumber(word(i));
    if (!v) fail(plat::inQuotes(word(i)) + " is not a number");
    return *v;
}

int ScriptRun::integer(std::size_t i) const {
    auto v = parseInteger(word(i));
    if (!v || *v < -2147483648LL || *v > 4294967295LL) fail(plat::inQuotes(word(i)) + " is not an integer");
    return static_cast<int>(static_cast<std::uint32_t>(*v));
}

bool ScriptRun::flag(std::size_t i) const {
    int v = integer(i);
    if (v != 0 && v != 1) fail("expected 0 or 1");
    return v == 1;
}

Placement& ScriptRun::gauge(std::size_t i) const {
    std::string label = word(i);
    int ordinal = 1;
    std::size_t hash = label.rfind('#');
    if (hash != std::string::npos && hash + 1 < label.size() &&
        label.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
        ordinal = std::atoi(label.c_str() + hash + 1);
        label.resize(hash);
    }
    Placement* p = host.findPlacement(label, ordinal);
    if (!p) fail("no placed gauge " + plat::excerpt(word(i)) + likelyMeant(host, label, ordinal));
    return *p;
}

std::filesystem::path ScriptRun::outputFile(std::size_t i, bool make) const {
    namespace fs = std::filesystem;
    const fs::path file = outputFolder / word(i);  // an absolute name stays as it is
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) return file;
    if (fs::exists(folder, ec))
        fail("cannot write " + plat::excerpt(file.string()) + ": " + plat::excerpt(folder.string()) + " is not a folder");
    const fs::path base = fs::weakly_canonical(fs::absolute(outputFolder.empty() ? "." : outputFolder, ec), ec);
    const fs::path inside = fs::weakly_canonical(fs::absolute(folder, ec), ec).lexically_relative(base);
    if (ec || inside.empty() || *inside.begin() == "..")
        fail("cannot write " + plat::excerpt(file.string()) + ": the folder " + plat::excerpt(folder.string()) +
             " does not exist, and a script makes folders only under its output folder (" + base.string() + ")");
    if (make && !fs::create_directories(folder, ec) && ec)
        fail("cannot write " + plat::excerpt(file.string()) + ": cannot make the folder " + plat::excerpt(folder.string()) + ": " +
             ec.message());
    return file;
}

void ScriptRun::check(bool ok, const std::string& seen) {
    if (ok) {
        ++result.passed;
        return;
    }
    ++result.failed;
    // A command that checks as it runs (until) is named whole.
    const std::string what = word(0) == "expect" ? wordsFrom(1) : wordsFrom(0);
    std::fprintf(out, "%s:%d: expect %s: saw %s\n", name_.c_str(), cmd_->line, plat::excerpt(what).c_str(),
                 plat::excerpt(seen).c_str());
}

void ScriptRun::skip(const std::string& why) {
    ++result.skipped;
    const std::string what = word(0) == "expect" ? "expect " + word(1) : word(0);
    std::fprintf(out, "%s:%d: %s skipped: %s\n", name_.c_str(), cmd_->line, what.c_str(), why.c_str());
}

std::optional<plat::SoundCall> ScriptRun::nextSound() {
    host.takeSounds();
    return host.sounds.next();
}

ScriptResult runScript(Host& host, const std::vector<ScriptCommand>& commands, const std::string& name,
                       std::FILE* out, ScriptOptions options) {
    ScriptRun r(host, name, out);
    r.outputFolder = options.output;
    if (!options.lenient)
        for (const std::string& problem : host.problems) {
            ++r.result.failed;
            std::fprintf(out, "panel problem: %s\n", problem.c_str());
        }
    std::string stopped;  // why and where the run stopped before its end
    for (const auto& c : commands) {
        const std::string at = name + ":" + std::to_string(c.line);
        try {
            r.run(c);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s: %s\n", at.c_str(), e.message.c_str());
            r.result.scriptError = true;
            stopped = "script error at " + at;
            break;
        }
        // A signal stops the frames of the command it came in; the run ends after it.
        if (int signal = stopSignal()) {
            r.result.interruptedBy = signal;
            stopped = "interrupted by " + signalName(signal) + " at " + at;
            break;
        }
    }
    if (!stopped.empty())
        std::fprintf(out, "stopped: %s\n", stopped.c_str());
    else if (r.result.skipped > 0)
        std::fprintf(out, "%d passed, %d failed, %d skipped\n", r.result.passed, r.result.failed, r.result.skipped);
    else
        std::fprintf(out, "%d passed, %d failed\n", r.result.passed, r.result.failed);
    return r.result;
}

}  // namespace host
