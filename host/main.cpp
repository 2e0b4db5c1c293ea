// panelhost: runs a panel configuration's gauges outside the simulator.
//
//   panelhost --panel FILE [--script FILE] [--root DIR] [--gauges DIR] [--outside DIR|none] [--frame-rate N] [--trace]
//             [--screenshots DIR]
//
// With a script the panel runs headless on the virtual clock; without one it opens a window.
// Reads the panel file and the script; the gauges and outside libraries default to the
// folders the build puts beside this program.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/script.h"
#include "host/text_file.h"
#include "host/window.h"
#include "platform/sound.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: panelhost --panel FILE [--script FILE] [--root DIR] [--gauges DIR] [--outside DIR|none] [--frame-rate N] "
                 "[--trace]\n"
                 "  --panel FILE       panel configuration to run\n"
                 "  --script FILE      scenario to run headless on the virtual clock; without it the panel\n"
                 "                     opens in a window (F1 there lists the keys)\n"
                 "  --screenshots DIR  where the window's screenshot key writes (default: the current folder)\n"
                 "  --record FILE      write what is done in the window as a script to FILE\n"
                 "  --root DIR         the simulator's working folder (module files and sounds resolve there)\n"
                 "  --gauges DIR       folder of the gauge modules, may be repeated (default: the built one)\n"
                 "  --outside DIR      folder of the outside libraries such as GaugeSound (default: the built one);\n"
                 "                     'none' leaves them out\n"
                 "  --frame-rate N     panel frames per second (default 18)\n"
                 "  --trace            print events, sounds and window changes as they happen\n");
}

std::filesystem::path builtGaugesDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "gauges";
    return exe.parent_path().parent_path() / "gauges";
}

// The outside libraries (GaugeSound) the build makes, beside the gauges folder.
std::filesystem::path builtOutsideDir() { return builtGaugesDir().parent_path() / "outside"; }

struct CommandLine {
    host::HostOptions host;
    host::WindowOptions window;
    std::string script;
    bool gaugesGiven = false, outsideGiven = false;
};

// An option that takes a value; false (with the message printed) when the value is bad.
struct ValueOption {
    std::string_view name;
    bool (*take)(CommandLine&, const std::string& value);
};

constexpr ValueOption ValueOptions[] = {
    {"--panel", [](CommandLine& c, const std::string& v) { return c.host.panel = v, true; }},
    {"--script", [](CommandLine& c, const std::string& v) { return c.script = v, true; }},
    {"--screenshots", [](CommandLine& c, const std::string& v) { return c.window.screenshotDir = v, true; }},
    {"--record", [](CommandLine& c, const std::string& v) { return c.window.record = v, true; }},
    {"--root", [](CommandLine& c, const std::string& v) { return c.host.root = v, true; }},
    {"--gauges",
     [](CommandLine& c, const std::string& v) {
         c.host.gauges.push_back(v);
         return c.gaugesGiven = true;
     }},
    {"--outside",
     [](CommandLine& c, const std::string& v) {
         if (v != "none") c.host.outside.push_back(v);
         return c.outsideGiven = true;
     }},
    {"--frame-rate",
     [](CommandLine& c, const std::string& v) {
         auto n = host::parseInteger(v);
         if (!n || *n < 1 || *n > 1000) {
             std::fprintf(stderr, "panelhost: --frame-rate must be 1 to 1000\n");
             return false;
         }
         c.host.frameRate = static_cast<int>(*n);
         return true;
     }},
};

const ValueOption* findValueOption(std::string_view name) {
    for (const ValueOption& o : ValueOptions)
        if (o.name == name) return &o;
    return nullptr;
}

// Reads the options; nullopt with the exit code in `exitCode` when the program ends here
// (help, or a bad option).
std::optional<CommandLine> readCommandLine(int argc, char** argv, int& exitCode) {
    CommandLine c;
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage();
            exitCode = 0;
            return std::nullopt;
        }
        if (a == "--trace") {
            c.host.trace = true;
            continue;
        }
        const ValueOption* option = findValueOption(a);
        if (!option) {
            std::fprintf(stderr, "panelhost: unknown option %s\n", a.c_str());
            usage();
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "panelhost: %s needs a value\n", a.c_str());
            return std::nullopt;
        }
        if (!option->take(c, argv[++i])) return std::nullopt;
    }
    if (!c.gaugesGiven) c.host.gauges.push_back(builtGaugesDir());
    if (!c.outsideGiven) c.host.outside.push_back(builtOutsideDir());
    if (c.host.panel.empty()) {
        usage();
        return std::nullopt;
    }
    return c;
}

// Interactive: real time in a window.
int runInWindow(CommandLine& c) {
    std::string why;
    if (!host::displayAvailable(why)) {
        std::fprintf(stderr, "panelhost: %s, so no window can be opened. Run the panel headless with "
                             "--script FILE instead.\n", why.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    c.host.virtualTime = false;
    // In the window the gauges' sounds are heard; scripted runs record them instead.
    plat::setSoundSink(plat::SoundSink::Play);
    host::Host h(c.host);
    h.start();
    if (!h.panelRead()) return 2;
    return host::runWindow(h, c.window);
}

// Headless: the script on the virtual clock; its verdict is the exit code.
int runScriptFile(const CommandLine& c) {
    std::string error;
    auto text = host::readTextFile(c.script, "script", error);
    if (!text) {
        std::fprintf(stderr, "panelhost: %s\n", error.c_str());
        return 2;
    }
    std::vector<host::ScriptCommand> commands;
    if (!host::parseScript(*text, c.script, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    host::Host h(c.host);
    h.start();
    if (!h.panelRead()) return 2;
    return host::runScript(h, commands, c.script, stdout).exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<CommandLine> c = readCommandLine(argc, argv, exitCode);
    if (!c) return exitCode;
    if (!c->script.empty() && !c->window.record.empty()) {
        std::fprintf(stderr, "panelhost: --record writes what is done in the window; a --script run has none\n");
        return 2;
    }
    return c->script.empty() ? runInWindow(*c) : runScriptFile(*c);
}
