// panelhost: runs a panel configuration's gauges outside the simulator.
//
//   panelhost --panel FILE [--script FILE] [--root DIR] [--gauges DIR] [--outside DIR|none] [--frame-rate N] [--trace]
//             [--screenshots DIR]
//
// With a script the panel runs headless on the virtual clock; without one it opens a window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host.h"
#include "host/script.h"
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

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    bool gaugesGiven = false;
    bool outsideGiven = false;
    std::string script;
    host::WindowOptions windowOptions;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "panelhost: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--panel") options.panel = value();
        else if (a == "--script") script = value();
        else if (a == "--screenshots") windowOptions.screenshotDir = value();
        else if (a == "--root") options.root = value();
        else if (a == "--gauges") {
            options.gauges.push_back(value());
            gaugesGiven = true;
        }
        else if (a == "--outside") {
            std::string dir = value();
            outsideGiven = true;
            if (dir != "none") options.outside.push_back(dir);
        }
        else if (a == "--frame-rate") {
            auto n = host::parseInteger(value());
            if (!n || *n < 1 || *n > 1000) {
                std::fprintf(stderr, "panelhost: --frame-rate must be 1 to 1000\n");
                return 2;
            }
            options.frameRate = static_cast<int>(*n);
        } else if (a == "--trace") options.trace = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "panelhost: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (!gaugesGiven) options.gauges.push_back(builtGaugesDir());
    if (!outsideGiven) options.outside.push_back(builtOutsideDir());
    if (options.panel.empty()) {
        usage();
        return 2;
    }
    if (script.empty()) {
        // Interactive: real time in a window.
        std::string why;
        if (!host::displayAvailable(why)) {
            std::fprintf(stderr, "panelhost: %s, so no window can be opened. Run the panel headless with "
                                 "--script FILE instead.\n", why.c_str());
            return 2;
        }
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        options.virtualTime = false;
        // In the window the gauges' sounds are heard; scripted runs record them instead.
        plat::setSoundSink(plat::SoundSink::Play);
        host::Host h(options);
        h.start();
        return host::runWindow(h, windowOptions);
    }
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "panelhost: cannot read the script %s\n", script.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<host::ScriptCommand> commands;
    std::string error;
    if (!host::parseScript(text.str(), script, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    host::Host h(options);
    h.start();
    auto result = host::runScript(h, commands, script, stdout);
    return result.exitCode();
}
