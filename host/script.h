// Scripted scenarios: one command per line, run headless on the virtual clock. The run
// prints one line per failed expectation and ends with "N passed, N failed" (and ", N skipped"
// when the host could not carry out some commands, each also named on a line of its own).
// A run that stops before its end closes with where it stopped instead, "stopped: script
// error at FILE:LINE" or "stopped: interrupted by SIGTERM at FILE:LINE", so that no closing
// line of a run cut short reads as a clean run.
//
// The commands are a table (host/script_commands.cpp) of {word, arguments, handler} rows,
// written as the command table of docs/scripts.md writes them; a new command is one row and its
// handler there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/stop_request.h"

namespace host {

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

struct ScriptCommand {
    int line = 0;
    std::vector<ScriptWord> words;  // words[0] is the command
};

struct ScriptResult {
    int passed = 0, failed = 0;
    int skipped = 0;  // commands this host cannot carry out (a build without drawing)
    bool scriptError = false;
    int interruptedBy = 0;  // the signal that stopped the run (host/stop_request.h), 0 for none
    int exitCode() const {
        return interruptedBy ? stoppedExitCode(interruptedBy) : scriptError ? 2 : failed > 0 ? 1 : 0;
    }
};

// The kinds of `click G X Y KIND` and the mouse event bits each sends; a recorded session
// writes its clicks with the same words.
struct ClickKind {
    std::string_view word;
    std::uint32_t bits;
};
inline constexpr ClickKind ClickKinds[] = {
    {"left", MouseLeftSingle}, {"right", MouseRightSingle}, {"drag", MouseLeftDrag}, {"release", MouseLeftRelease}};

// Splits the script into commands; on a syntax error returns false with "name:line: message".
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

struct ScriptOptions {
    // Run as the simulator would, past the problems of the panel file; otherwise each problem
    // the host reported before the run (a bad line, a missing module or gauge) is a failure,
    // so that a broken panel cannot pass a test.
    bool lenient = false;
    // Where the files a script writes (snapshot, report FILE) go when it names them
    // relative; empty: the current folder.
    std::filesystem::path output{};
};

// Runs the commands against a started host. Output (failures, the closing line, echo) goes
// to `out`; script errors to stderr.
ScriptResult runScript(Host& host, const std::vector<ScriptCommand>& commands, const std::string& name,
                       std::FILE* out, ScriptOptions options = {});

// ----- the command table ---------------------------------------------------------------------------
class ScriptRun;
using ScriptHandler = void (*)(ScriptRun&);

// How many words may follow a command, read from its argument line: a word in brackets is
// optional, a word ending in "…" stands for any number of words (none included), every
// other word is required.
struct ArgumentCount {
    std::size_t least = 0, most = 0;
    static constexpr std::size_t Any = std::numeric_limits<std::size_t>::max();
    constexpr bool operator==(const ArgumentCount&) const = default;
};

constexpr ArgumentCount countArguments(std::string_view arguments) {
    ArgumentCount n;
    constexpr std::string_view Ellipsis = "…";
    bool optional = false;  // within "[...]", which may span words ("[within D]")
    while (!arguments.empty()) {
        std::size_t end = arguments.find(' ');
        std::string_view word = arguments.substr(0, end);
        arguments = end == std::string_view::npos ? std::string_view() : arguments.substr(end + 1);
        if (word.empty()) continue;
        const bool opens = word.front() == '[';
        const bool inGroup = optional || opens;
        if (opens) optional = true;
        if (word.back() == ']') optional = false;
        if (word.ends_with(Ellipsis)) {
            n.most = ArgumentCount::Any;
        } else if (inGroup) {
            if (n.most != ArgumentCount::Any) ++n.most;
        } else {
            ++n.least;
            if (n.most != ArgumentCount::Any) ++n.most;
        }
    }
    return n;
}

static_assert(countArguments("N V") == ArgumentCount{2, 2});
static_assert(countArguments("[K]") == ArgumentCount{0, 1});
static_assert(countArguments("G X Y [left|right|drag|release]") == ArgumentCount{3, 4});
static_assert(countArguments("TEXT…") == ArgumentCount{0, ArgumentCount::Any});
static_assert(countArguments("") == ArgumentCount{0, 0});

// One command of the language: its word, what follows it (as docs/scripts.md writes it), and
// what it does.
struct ScriptCommandRule {
    constexpr ScriptCommandRule(std::string_view w, std::string_view args, ScriptHandler h)
        : word(w), arguments(args), handler(h), count(countArguments(args)) {}
    std::string_view word;
    std::string_view arguments;
    ScriptHandler handler;
    ArgumentCount count;
};

// The commands, and the expectations that follow "expect" (written "expect event N [V]").
std::span<const ScriptCommandRule> scriptCommands();
std::span<const ScriptCommandRule> scriptExpectations();

}  // namespace host
