// The window's state console: beside the panel, the tokens the placed gauges read (name,
// unit, value) and the named variables, each changed by typing a value or dragging it, and
// the common set-ups of the aircraft one key each. Every change is a line of the script
// language (`token N V`, `var NAME V`), done by the script's own commands, so it keeps their
// rules and a recorded session replays it.
//
// Reads the host's tokens (those a gauge read) and named variables; draws with Cairo.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

struct ConsoleRow {
    bool token = true;          // a token, or a named variable
    std::int32_t number = 0;    // the token's
    std::string name, unit;     // the token's label split at its unit; the variable's name
    double value = 0;
    bool integer = true;
    bool keptByHost = false;    // tokens 1 and 0x25C follow the simulated time
};

// What the console lists now: every named variable by name, then the tokens some gauge
// read, by number.
std::vector<ConsoleRow> consoleRows(Host& host);
// The script line that sets a row to a value (integers and integer tokens truncated).
std::string settingLine(const ConsoleRow& row, double value);

// A set-up: one key, its name, and the script lines it comes to while no aircraft flies.
struct ConsoleSetup {
    const char* key;    // as the key list shows it
    const char* name;
    std::span<const char* const> lines;
    char letter;        // the key with Ctrl
};
std::span<const ConsoleSetup> consoleSetups();

// What a set-up key does now. While no aircraft flies, the set-up's token lines; with the
// simulated aircraft flying (its tokens written every frame), lines that act on the aircraft:
// its switches (`aircraft-switch power|engines|lights`), or placing it where it is (`aircraft at`);
// with an aircraft from elsewhere, no lines and `note` says the set-up does not apply.
// `note` is what the status line shows once the lines are done.
struct SetupAction {
    std::vector<std::string> lines;
    std::string note;
};
SetupAction setupAction(Host& host, const ConsoleSetup& setup);
// Night as a set-up: the panel lights (token 10, or the aircraft's switch) to the other value.
SetupAction nightAction(Host& host);
// The token line of night while no aircraft flies.
std::string nightLine(Host& host);

class StateConsole {
public:
    static constexpr int Width = 380;
    static constexpr int RowHeight = 18;
    static constexpr int HeaderHeight = 44;

    void refresh(Host& host) { rows_ = consoleRows(host); }
    const std::vector<ConsoleRow>& rows() const { return rows_; }
    // Draws the console into the box (x, y, width, height) of the screen.
    void draw(cairo_t* cr, int x, int y, int height) const;
    // The row at a height in the console (from its top); -1 for none.
    int rowAt(int y) const;

    // Typing a value into a row: Enter gives the line to do, Escape gives up.
    void beginEdit(int row);
    bool editing() const { return edit_ >= 0; }
    void type(const std::string& text);
    void backspace();
    void cancel() { edit_ = -1; }
    // The line the typed value comes to; nullopt (and the message set) when it is no number.
    std::optional<std::string> commit();

    // Dragging a value sideways: one step (1, or 1/10 of a unit for fractional tokens, times
    // ten with Shift) per pixel from where the drag began.
    void beginDrag(int row, int x);
    bool dragging() const { return drag_ >= 0; }
    std::optional<std::string> dragTo(int x, bool coarse);
    void endDrag() { drag_ = -1; }

    std::string message;  // the answer to the last change (an error, or what was done)
    int scroll = 0;       // the first row shown

private:
    std::vector<ConsoleRow> rows_;
    int edit_ = -1, drag_ = -1;  // rows when the edit or drag began
    ConsoleRow target_;          // the row being changed, as it was then
    std::string text_;
    int dragX_ = 0;
};

}  // namespace host
