// One run of a script, as the command handlers (host/script_commands.cpp) see it: the
// command at hand, its words read as numbers, flags and gauges, the verdict of an
// expectation, and the failure that stops the run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/script.h"
#include "platform/sound.h"

namespace host {

class ScriptRun {
public:
    ScriptRun(Host& h, const std::string& name, std::FILE* output) : host(h), out(output), name_(name) {}

    // Runs one command; a script error is thrown as ScriptError.
    void run(const ScriptCommand& c);
    // Runs the rule for words[at] from `table`, after checking how many words follow it.
    void dispatch(std::span<const ScriptCommandRule> table, std::size_t at, std::string_view unknown);

    // ----- for the handlers --------------------------------------------------------------------
    Host& host;
    std::FILE* out;
    ScriptResult result;
    std::filesystem::path outputFolder;  // where written files go (ScriptOptions::output)

    const std::string& scriptName() const { return name_; }
    std::size_t size() const { return cmd_->words.size(); }
    const std::string& word(std::size_t i) const { return cmd_->words[i].text; }
    // The words from i on, joined by spaces.
    std::string wordsFrom(std::size_t i) const;
    // A script error: the run stops with the message.
    [[noreturn]] void fail(const std::string& message) const;
    double number(std::size_t i) const;
    int integer(std::size_t i) const;
    bool flag(std::size_t i) const;
    // The placement a word names ("module!Gauge" with "#2" for the second placement).
    Placement& gauge(std::size_t i) const;
    // The file word i names for a command to write (snapshot, report FILE): a relative name
    // lies in the output folder. Its folder must exist, or lie under the output folder
    // (also once links are followed), where the missing folders are made (with `make`);
    // anything else is a script error.
    std::filesystem::path outputFile(std::size_t i, bool make = true) const;
    // Counts an expectation; a failed one is printed with what was seen.
    void check(bool ok, const std::string& seen);
    // A command this host cannot carry out: said with the reason, counted, and passed over.
    void skip(const std::string& why);
    // The next sound call the script has not yet read.
    std::optional<plat::SoundCall> nextSound();

private:
    std::string name_;
    const ScriptCommand* cmd_ = nullptr;
};

struct ScriptError {
    std::string message;
};

}  // namespace host
