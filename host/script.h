// Scripted scenarios: one command per line, run headless on the virtual clock. The run
// prints one line per failed expectation and ends with "N passed, N failed".
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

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
    bool scriptError = false;
    int exitCode() const { return scriptError ? 2 : failed > 0 ? 1 : 0; }
};

// Splits the script into commands; on a syntax error returns false with "name:line: message".
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

// Runs the commands against a started host. Output (failures, the closing line, echo) goes
// to `out`; script errors to stderr.
ScriptResult runScript(Host& host, const std::vector<ScriptCommand>& commands, const std::string& name,
                       std::FILE* out);

}  // namespace host
