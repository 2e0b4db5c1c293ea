// A session in the interactive window written down as a script: every action the user
// takes (clicks with their gauge and design position, keys, panel windows opened and
// closed, tokens and named variables set, reloads, night), the frames run between them as
// waits on the simulated clock, the key events that followed as `expect event` lines, and
// `expect element` lines for the elements the user marks. Run headless, the script does
// again what the user did and checks that the same events fire and the same texts show.
//
// Reads the host's event log (it takes the events as read) and the marked elements' state.
// The window writes the script into the --record file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script_run.h"
#include "world/aircraft/aircraft.h"

namespace host {

// A text as one word of the script: quoted when it has blanks.
std::string quotedWord(const std::string& text);
// The script word that names a placement: "module!Gauge Name" (quoted when it has blanks),
// with #2 for its second placement.
std::string gaugeWord(const Placement& p);
// The script line of a mouse event at design pixels of a gauge (bits: one of MouseLeftSingle,
// MouseRightSingle, MouseLeftDrag, MouseLeftRelease); empty for other bits.
std::string clickLine(const Placement& p, int x, int y, std::uint32_t bits);
// The index of the topmost shown element of a placement whose box holds the window point
// (window pixels); -1 when none does. Where texts overlap there, the largest is
// the one (a display, not the decimal point or sign drawn over it).
int elementAt(const Placement& p, int windowX, int windowY);

class SessionRecorder {
public:
    // `title` goes into the script's opening comment.
    SessionRecorder(Host& host, const std::string& title);
    // The world the session was flown in: a `world` line for the file and, where the file
    // names the aircraft's start, the `aircraft at` line that places it there (the world
    // command alone does not). Told before the first frame.
    void flownIn(const std::filesystem::path& file, const std::optional<aircraft::Placement>& start);
    // Frames the host ran since the last call, told as soon as they ran: the events they
    // fired are taken then, to follow their wait.
    void framesRan(std::int64_t count);
    // A command the user's action came to, just done, in the script language: the events
    // fired since the last call are its own.
    void action(const std::string& line);
    // `expect element` lines for what element `index` of the placement shows now.
    void mark(const Placement& p, int index);
    // The script so far (the waits and events up to now included).
    std::string script();

private:
    void catchUp();  // the wait for the frames run, then the events they fired
    std::vector<std::string> firedLines();  // `expect event` lines for the events not yet taken

    Host& host_;
    std::vector<std::string> lines_;
    std::int64_t pending_ = 0;
    std::vector<std::string> afterWait_;  // what the pending frames fired
};

// The changes a user makes in the window (tokens, variables, windows, night, reloads), done
// by the script language's own commands so that they keep its rules, and recorded.
class ScriptedChanges {
public:
    ScriptedChanges(Host& host, SessionRecorder* recorder) : run_(host, "window", stdout), recorder_(recorder) {}
    // Does the one command of the line; false with `error` set when the command refuses it.
    // With `record`, a change done is written to the recording.
    bool perform(const std::string& line, std::string& error, bool record = true);
    void recordInto(SessionRecorder* recorder) { recorder_ = recorder; }

private:
    ScriptRun run_;
    SessionRecorder* recorder_;
};

}  // namespace host
