// The state console in the window: drawn beside the panel, a value typed into a row or
// dragged sideways, the rows scrolled with the wheel. Every change is done as its script
// line (see state_console.h).
//
// Writes tokens and named variables through the script's commands; draws into the screen
// picture.
#include "host/window/session.h"

#include <algorithm>

namespace host::window {

void drawConsole(Session& s, cairo_t* cr) {
    int x = s.panelWidth();
    s.state.draw(cr, x, 0, s.panelHeight());
    s.screen.changed.push_back({x, 0, s.screen.width, s.panelHeight()});
}

// Every key is the console's while a value is being typed.
bool consoleKey(Session& s, SDL_Scancode sc, bool down) {
    if (!s.console || !s.state.editing()) return false;
    if (!down) return true;
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
        if (auto line = s.state.commit()) perform(s, *line);
    } else if (sc == SDL_SCANCODE_ESCAPE) {
        s.state.cancel();
    } else if (sc == SDL_SCANCODE_BACKSPACE) {
        s.state.backspace();
    }
    s.dirty = true;
    return true;
}

void consoleButton(Session& s, const SDL_MouseButtonEvent& b, bool down) {
    int row = s.state.rowAt(b.y);
    if (!down) {
        if (s.state.dragging()) {
            // The drag as one change: where it ended.
            auto line = s.state.dragTo(b.x, (SDL_GetModState() & KMOD_SHIFT) != 0);
            s.state.endDrag();
            if (b.x == s.pointer.dragStartX)
                s.state.beginEdit(row);  // a click without a drag types a value
            else if (line)
                perform(s, *line);
        }
        return;
    }
    if (row < 0 || s.state.rows()[static_cast<std::size_t>(row)].keptByHost) return;
    s.state.cancel();
    s.state.beginDrag(row, b.x);
    s.pointer.dragStartX = b.x;
}

void consoleText(Session& s, const char* text) {
    if (!s.console || !s.state.editing()) return;
    s.state.type(text);
    s.dirty = true;
}

// The wheel over the console scrolls its rows.
void consoleWheel(Session& s, int steps) {
    if (!s.console || s.pointer.x < s.panelWidth()) return;
    s.state.scroll = std::clamp(s.state.scroll - steps * 3, 0, std::max(0, static_cast<int>(s.state.rows().size()) - 1));
    s.dirty = true;
}

}  // namespace host::window
