// panelhost: runs a panel configuration's gauges outside the simulator.
//
//   panelhost --panel FILE [--script FILE] [options]   (panelhost --help lists them)
//
// With a script the panel runs headless on the virtual clock; without one it opens a window.
// Reads the panel file and the script; the gauges and outside libraries default to the
// folders the build puts beside this program.
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/host_flight.h"
#include "host/names.h"
#include "host/output_file.h"
#include "host/panel_config.h"
#include "host/script.h"
#include "host/stop_request.h"
#include "host/text_file.h"
#include "host/window/window.h"
#include "platform/quoted_input.h"
#include "platform/sound.h"

namespace {

// This program's own file.
std::filesystem::path programFile(std::error_code& ec) {
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer)) {
        ec = std::make_error_code(std::errc::filename_too_long);
        return {};
    }
    return std::filesystem::path(std::wstring(buffer, n));
#else
    return std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
}

// The build puts this program one folder below its top (host/, or bin/ on Windows, beside
// the platform DLL), and the gauges in <top>/gauges.
std::filesystem::path builtGaugesDir() {
    std::error_code ec;
    auto exe = programFile(ec);
    if (ec) return "gauges";
    return exe.parent_path().parent_path() / "gauges";
}

// Line by line, so that a script's verdicts show as they come. (The Windows C runtime
// has no line buffering: its "line" mode buffers whole blocks, so there stdout goes
// unbuffered.)
void lineBufferedOutput() {
#ifdef _WIN32
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#else
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
#endif
}

// The outside libraries (GaugeSound) the build makes, beside the gauges folder.
std::filesystem::path builtOutsideDir() { return builtGaugesDir().parent_path() / "outside"; }

struct CommandLine {
    host::HostOptions host;
    host::WindowOptions window;
    host::ScriptOptions scriptOptions;
    std::string script;
    std::filesystem::path world;
    std::string flightgear;  // HOST:PORT of a FlightGear to fly with, when given
    bool gaugesGiven = false, outsideGiven = false, screenshotsGiven = false;
};

// What the program does after reading its options.
enum class Action { Run, Help, Version, ListTokens };

// An option: its word, the value it takes (empty for none), its help, and what it does with
// the value; false (with the message printed) when the value is bad.
struct Option {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    bool (*take)(CommandLine&, const std::string& value, Action& action);
};

constexpr Option Options[] = {
    {"--panel", "FILE", "panel configuration to run",
     [](CommandLine& c, const std::string& v, Action&) { return c.host.panel = v, true; }},
    {"--script", "FILE",
     "scenario to run headless on the virtual clock; without it the panel opens in a window (F1 there lists the "
     "keys)",
     [](CommandLine& c, const std::string& v, Action&) { return c.script = v, true; }},
    {"--world", "FILE", "the world the aircraft flies in (DME stations, traffic, where it starts)",
     [](CommandLine& c, const std::string& v, Action&) { return c.world = v, true; }},
    {"--flightgear", "HOST:PORT",
     "fly on the aircraft of a FlightGear running there (its property server, --telnet); the panel then runs on "
     "the real clock, with a script too",
     [](CommandLine& c, const std::string& v, Action&) { return c.flightgear = v, true; }},
    {"--root", "DIR", "the simulator's working folder, which must exist (module files and sounds resolve there)",
     [](CommandLine& c, const std::string& v, Action&) { return c.host.root = v, true; }},
    {"--output", "DIR",
     "where a script's snapshots and report files and the window's screenshots go (default: the current folder); "
     "made when missing",
     [](CommandLine& c, const std::string& v, Action&) { return c.scriptOptions.output = v, true; }},
    {"--gauges", "DIR", "folder of the gauge modules, may be repeated (default: the built one)",
     [](CommandLine& c, const std::string& v, Action&) {
         c.host.gauges.push_back(v);
         return c.gaugesGiven = true;
     }},
    {"--outside", "DIR|none",
     "folder of the outside libraries such as GaugeSound (default: the built one); 'none' leaves them out",
     [](CommandLine& c, const std::string& v, Action&) {
         if (v != "none") c.host.outside.push_back(v);
         return c.outsideGiven = true;
     }},
    {"--frame-rate", "N", "panel frames per second, 1 to 1000 (default 18)",
     [](CommandLine& c, const std::string& v, Action&) {
         auto n = host::parseInteger(v);
         if (!n || *n < 1 || *n > 1000) {
             std::fprintf(stderr, "panelhost: --frame-rate must be 1 to 1000\n");
             return false;
         }
         c.host.frameRate = static_cast<int>(*n);
         return true;
     }},
    {"--trace", "", "print every key event (with its name), sound played and stopped, and window change",
     [](CommandLine& c, const std::string&, Action&) { return c.host.trace = true; }},
    {"--lenient", "",
     "in a script run, carry on past the panel file's problems as the simulator does instead of counting each "
     "as a failure",
     [](CommandLine& c, const std::string&, Action&) { return c.scriptOptions.lenient = true; }},
    {"--screenshots", "DIR", "where the window's screenshot key writes (default: the --output folder)",
     [](CommandLine& c, const std::string& v, Action&) {
         c.window.screenshotDir = v;
         return c.screenshotsGiven = true;
     }},
    {"--record", "FILE",
     "write what is done in the window as a script to FILE when the window closes (FILE is opened at the start)",
     [](CommandLine& c, const std::string& v, Action&) { return c.window.record = v, true; }},
    {"--list-tokens", "", "print the tokens and key events the host knows, with names, units and signs (Markdown)",
     [](CommandLine&, const std::string&, Action& a) { return a = Action::ListTokens, true; }},
    {"--version", "", "print the version and end",
     [](CommandLine&, const std::string&, Action& a) { return a = Action::Version, true; }},
    {"--help", "", "print this help and end",
     [](CommandLine&, const std::string&, Action& a) { return a = Action::Help, true; }},
};

const Option* findOption(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const Option& o : Options)
        if (o.name == name) return &o;
    return nullptr;
}

void usage(std::FILE* to) {
    std::fprintf(to, "usage: panelhost --panel FILE [--script FILE] [options]\n"
                     "Runs a panel configuration's gauges: headless on the virtual clock with a script, in a window\n"
                     "without one. Exit codes: 0 all passed, 1 an expectation or a panel problem failed, 2 an error\n"
                     "(a bad option, a panel file or script that cannot be used, a script error).\n\n");
    // Each option's help wrapped at 100 columns, under its own column.
    constexpr std::size_t Indent = 21, Width = 100;
    for (const Option& o : Options) {
        std::string line = "  " + (std::string(o.name) += o.value.empty() ? "" : " ").append(o.value);
        line.resize(std::max(line.size() + 1, Indent), ' ');
        std::string_view help = o.help;
        while (!help.empty()) {
            std::size_t room = Width - std::min(Width - 20, line.size());
            std::size_t cut = help.size() <= room ? help.size() : help.rfind(' ', room);
            if (cut == std::string_view::npos || cut == 0) cut = std::min(room, help.size());
            line.append(help.substr(0, cut));
            std::fprintf(to, "%s\n", line.c_str());
            help.remove_prefix(std::min(help.size(), cut + (cut < help.size() && help[cut] == ' ')));
            line.assign(Indent, ' ');
        }
    }
}

// Reads the options; nullopt with the exit code in `exitCode` when the program ends here
// (help, version, the token list, or a bad option).
std::optional<CommandLine> readCommandLine(int argc, char** argv, int& exitCode) {
    CommandLine c;
    Action action = Action::Run;
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const Option* option = findOption(a);
        if (!option) {
            std::fprintf(stderr, "panelhost: unknown option %s (panelhost --help lists them)\n",
                         plat::excerpt(a).c_str());
            return std::nullopt;
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "panelhost: %s needs a value (%.*s)\n", a.c_str(),
                             static_cast<int>(option->value.size()), option->value.data());
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (!option->take(c, value, action)) return std::nullopt;
    }
    exitCode = 0;
    switch (action) {
        case Action::Help: usage(stdout); return std::nullopt;
        case Action::Version: std::printf("panelhost %s\n", PANELHOST_VERSION); return std::nullopt;
        case Action::ListTokens: std::fputs(host::tokensPage().c_str(), stdout); return std::nullopt;
        case Action::Run: break;
    }
    exitCode = 2;
    if (!c.screenshotsGiven && !c.scriptOptions.output.empty()) c.window.screenshotDir = c.scriptOptions.output;
    if (!c.gaugesGiven) c.host.gauges.push_back(builtGaugesDir());
    if (!c.outsideGiven) c.host.outside.push_back(builtOutsideDir());
    if (c.host.panel.empty()) {
        std::fprintf(stderr, "panelhost: --panel FILE is needed\n");
        usage(stderr);
        return std::nullopt;
    }
    return c;
}

// A panel file that cannot be run (missing, unreadable, a folder, empty) ends the program
// before anything starts, with or without a script.
bool panelUsable(const std::filesystem::path& panel) {
    host::PanelConfig cfg = host::loadPanelConfig(panel);
    if (cfg.read) return true;
    for (const std::string& p : cfg.problems) std::fprintf(stderr, "panelhost: %s\n", p.c_str());
    return false;
}

// The working folder is the simulator's: a missing one is a mistake in the command, and
// nothing may make it (a module's save would make it and every folder above it).
bool rootUsable(const std::filesystem::path& root) {
    std::error_code ec;
    if (root.empty() || std::filesystem::is_directory(root, ec)) return true;
    if (std::filesystem::exists(root, ec))
        std::fprintf(stderr, "panelhost: --root %s is not a folder\n", root.string().c_str());
    else
        std::fprintf(stderr, "panelhost: --root %s does not exist: the working folder must be there before the "
                             "gauges run\n", root.string().c_str());
    return false;
}

// The output folder is the run's own: made when missing.
bool outputUsable(const std::filesystem::path& output) {
    std::error_code ec;
    if (output.empty() || std::filesystem::is_directory(output, ec)) return true;
    if (std::filesystem::create_directories(output, ec) && !ec) return true;
    std::fprintf(stderr, "panelhost: --output %s: %s\n", output.string().c_str(),
                 ec ? ec.message().c_str() : "it is not a folder");
    return false;
}

// The world of --world, when given; false (with the message printed) when it is bad.
bool startWorld(host::Host& h, const std::filesystem::path& world) {
    std::string error;
    if (world.empty() || host::startWorld(h, world, error)) return true;
    std::fprintf(stderr, "panelhost: %s\n", error.c_str());
    return false;
}

// The aircraft of --flightgear, when given; false (with the message printed) when the
// address cannot be used.
bool startFlightGear(host::Host& h, const std::string& flightgear) {
    std::string error;
    if (flightgear.empty() || host::flyWithFlightGear(h, flightgear, error)) return true;
    std::fprintf(stderr, "panelhost: %s\n", error.c_str());
    return false;
}

// Interactive: real time in a window.
int runInWindow(CommandLine& c) {
    // A record file that cannot be written is found now, not when the session is over.
    std::string error;
    std::optional<host::OutputFile> record =
        c.window.record.empty() ? std::nullopt : host::OutputFile::open(c.window.record, error);
    if (!c.window.record.empty()) {
        if (!record) {
            std::fprintf(stderr, "panelhost: --record: %s\n", error.c_str());
            return 2;
        }
        c.window.recordFile = &*record;
    }
    std::string why;
    if (!host::displayAvailable(why)) {
        std::fprintf(stderr, "panelhost: %s, so no window can be opened. Run the panel headless with "
                             "--script FILE instead.\n", why.c_str());
        return 2;
    }
    lineBufferedOutput();
    c.host.virtualTime = false;
    // In the window the gauges' sounds are heard; scripted runs record them instead.
    plat::setSoundSink(plat::SoundSink::Play);
    host::Host h(c.host);
    if (!startFlightGear(h, c.flightgear)) return 2;
    h.start();
    if (!h.panelRead() || !startWorld(h, c.world)) return 2;
    if (!c.world.empty()) c.window.world = std::filesystem::absolute(c.world);
    return host::runWindow(h, c.window);
}

// Headless: the script on the virtual clock (the real one with FlightGear); its verdict is the
// exit code.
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
    lineBufferedOutput();
    host::HostOptions options = c.host;
    // FlightGear owns time: the script's frames and waits run on the real clock.
    if (!c.flightgear.empty()) options.virtualTime = false, options.realTimeFrames = true;
    host::Host h(options);
    if (!startFlightGear(h, c.flightgear)) return 2;
    h.start();
    if (!h.panelRead() || !startWorld(h, c.world)) return 2;
    return host::runScript(h, commands, c.script, stdout, c.scriptOptions).exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    // Ctrl+C or a kill ends a run through the normal exit below, so the gauges are killed and
    // their modules unloaded as when a run ends by itself.
    host::stopOnSignals();
    int exitCode = 0;
    std::optional<CommandLine> c = readCommandLine(argc, argv, exitCode);
    if (!c) return exitCode;
    if (!c->script.empty() && !c->window.record.empty()) {
        std::fprintf(stderr, "panelhost: --record writes what is done in the window; a --script run has none\n");
        return 2;
    }
    if (!panelUsable(c->host.panel) || !rootUsable(c->host.root) || !outputUsable(c->scriptOptions.output)) return 2;
    return c->script.empty() ? runInWindow(*c) : runScriptFile(*c);
}
