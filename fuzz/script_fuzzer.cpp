// libFuzzer target: the script language, read and run. Each input is parsed as a script
// and, if it parses, run against a fresh host on a small panel of the switch gauges (the
// "747Toga" button, the brake pressure dial and the warning lights) on the virtual clock.
// A run must end with a verdict, never a crash, whatever the commands.
//
// Kept quick and harmless per input: each `frame K`, `wait S`, `fly S` and `until … within S`
// runs at most MaxFrames frames (counts past what a run can reach are left as they are, so that their refusal is
// tried too), at most MaxCommands commands run, and `snapshot` and `report FILE` write to one
// file each in a folder of the fuzzer's own. The platform state a script may change (thread start failures,
// keyboard focus and buffer, recorded sounds) is put back after each input.
//
// Reads the built switch gauges; writes the snapshot file in the fuzzer's temporary folder.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/threads.h"

namespace {

constexpr int FrameRate = 18;
constexpr double MaxFrames = 40;
constexpr std::size_t MaxCommands = 200;

std::filesystem::path folder;
std::FILE* sink = nullptr;

constexpr const char* Panel = R"([Window Titles]
Window00=Main
Window01=Lights

[Window00]
size_mm=320,200
gauge00=goaround!747Toga, 10, 10, 60
gauge01=brakepsi!Kesto Brake Pressure, 100, 10, 120
gauge02=goaround!747Toga, 240, 10, 40

[Window01]
ident=16
size_mm=260,60
visible=0
gauge00=warnlights!Kesto Solvane Warning Lights, 0, 0, 250
)";

// A number as the script reads it, when it is one.
bool number(const std::string& text, double& value) {
    if (auto n = host::parseInteger(text)) {
        value = static_cast<double>(*n);
        return true;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// Keeps an input's run short and inside the fuzzer's folder.
void bound(std::vector<host::ScriptCommand>& commands) {
    if (commands.size() > MaxCommands) commands.resize(MaxCommands);
    for (host::ScriptCommand& c : commands) {
        std::vector<host::ScriptWord>& w = c.words;
        double v = 0;
        if (w[0].text == "frame" && w.size() == 2 && number(w[1].text, v) && v > MaxFrames &&
            v <= static_cast<double>(host::MaxFramesPerStep))
            w[1].text = std::to_string(static_cast<int>(MaxFrames));
        if (w[0].text == "wait" && w.size() == 2 && number(w[1].text, v) && v * FrameRate > MaxFrames &&
            v * FrameRate <= static_cast<double>(host::MaxFramesPerStep))
            w[1].text = std::to_string(MaxFrames / FrameRate);
        if (w[0].text == "snapshot" && w.size() == 3) w[2].text = (folder / "snapshot.png").string();
        // The flight's commands: as wait, and the report into the same folder.
        if (w[0].text == "fly" && w.size() == 2 && number(w[1].text, v) && v * FrameRate > MaxFrames &&
            v * FrameRate <= static_cast<double>(host::MaxFramesPerStep))
            w[1].text = std::to_string(MaxFrames / FrameRate);
        if (w[0].text == "until" && w.size() == 7 && number(w[6].text, v) && v * FrameRate > MaxFrames &&
            v * FrameRate <= static_cast<double>(host::MaxFramesPerStep))
            w[6].text = std::to_string(MaxFrames / FrameRate);
        if (w[0].text == "report" && w.size() == 2) w[1].text = (folder / "report.txt").string();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = std::filesystem::temp_directory_path() / ("solvane-script-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "panel.cfg") << Panel;
    sink = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptCommand> commands;
    std::string error;
    if (!host::parseScript(text, "fuzz.script", commands, error)) return 0;
    bound(commands);
    // The host's messages and the script's errors go to stderr, which is kept for the
    // fuzzer's own report (sanitizers write to the descriptor, not through this stream).
    std::FILE* saved = stderr;
    stderr = sink;
    {
        host::HostOptions o;
        o.panel = folder / "panel.cfg";
        o.gauges = {SOLVANE_GAUGES_DIR};
        o.root = folder;
        o.frameRate = FrameRate;
        host::Host h(o);
        h.start();
        host::runScript(h, commands, "fuzz.script", sink);
    }
    stderr = saved;
    plat::testing::failThreadStarts(0);
    plat::setKeyboardFocus(false);
    plat::setKeyboardFocus(true);
    plat::takeRecordedSounds();
    return 0;
}
