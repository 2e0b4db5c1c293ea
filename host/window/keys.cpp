// The keys: the host's own (pause, speed, night, the overlays, marks, reload, zoom,
// screenshot, set-ups, panel windows, quit) and every other key to the platform keyboard
// device by its PC scan code, recorded as a `key` line.
//
// Writes keys to the platform keyboard device, and `key` lines into the recording.
#include "host/window/session.h"

#include <cstdio>
#include <string>

#include "platform/keyboard.h"

namespace host {
namespace {

struct KeyCode {
    SDL_Scancode sdl;
    std::uint8_t pc;
};

// SDL scancodes to the PC keyboard's scan codes in DirectInput numbering.
constexpr KeyCode KeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

}  // namespace

std::uint8_t pcScanCode(int sdlScancode) {
    for (const KeyCode& k : KeyCodes)
        if (k.sdl == sdlScancode) return k.pc;
    return 0;
}

}  // namespace host

namespace host::window {
namespace {

// Expect lines for the element under the pointer, as it shows now.
void markElement(Session& s) {
    auto targets = targetsAt(s, s.pointer.x, s.pointer.y);
    for (const Target& t : targets) {
        const ScreenPlace* w = placeOf(s, t.placement->window);
        int index = elementAt(*t.placement, s.pointer.x - w->x, s.pointer.y - w->y);
        if (index < 0) continue;
        if (s.recorder) s.recorder->mark(*t.placement, index);
        s.note = "marked element " + std::to_string(index) + " of " + gaugeWord(*t.placement) +
                 (s.recorder ? "" : " (record with --record FILE)");
        return;
    }
    s.note = "no element under the pointer to mark";
}

// Does a set-up's lines; the status line gets its note only when every line was done (a
// line that fails leaves its error there).
void doSetup(Session& s, const SetupAction& action) {
    for (const std::string& line : action.lines)
        if (!perform(s, line)) return;
    s.note = action.note;
}

// Ctrl with Q, N, F11, a digit or a set-up's letter; false for other keys.
bool controlKey(Session& s, SDL_Scancode sc) {
    if (sc == SDL_SCANCODE_Q) s.quit = true;
    else if (sc == SDL_SCANCODE_N) doSetup(s, nightAction(s.host));
    else if (sc == SDL_SCANCODE_F11) stepZoom(s, 0);
    else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
        std::size_t n = sc == SDL_SCANCODE_0 ? 9 : static_cast<std::size_t>(sc - SDL_SCANCODE_1);
        if (n < s.layout.windows.size()) perform(s, "toggle " + std::to_string(s.layout.windows[n].ident));
    } else {
        const char letter = sc == SDL_SCANCODE_P ? 'P' : sc == SDL_SCANCODE_E ? 'E' : sc == SDL_SCANCODE_G ? 'G'
                          : sc == SDL_SCANCODE_A ? 'A' : 0;
        if (!letter) return false;
        for (const ConsoleSetup& setup : consoleSetups())
            if (setup.letter == letter) doSetup(s, setupAction(s.host, setup));
    }
    return true;
}

bool hostKey(Session& s, SDL_Scancode sc, bool ctrl, bool shift) {
    if (ctrl) return controlKey(s, sc);
    switch (sc) {
    case SDL_SCANCODE_F1: s.help = !s.help; break;
    case SDL_SCANCODE_F2:
    case SDL_SCANCODE_PAUSE:
        s.paused = !s.paused;
        s.nextFrame = seconds();
        break;
    case SDL_SCANCODE_F3: s.speed = (s.speed + 1) % Speeds.size(); break;
    case SDL_SCANCODE_F4: perform(s, s.host.nightForced() ? "night 0" : "night 1"); break;
    case SDL_SCANCODE_F5: s.list = !s.list; break;
    case SDL_SCANCODE_F6:
        s.console = !s.console;
        s.state.refresh(s.host);
        fitWindow(s);
        break;
    case SDL_SCANCODE_F7: s.outline = !s.outline; break;
    case SDL_SCANCODE_F8: markElement(s); break;
    case SDL_SCANCODE_F9: reloadPanel(s, !shift); break;
    case SDL_SCANCODE_F11: stepZoom(s, shift ? -1 : 1); break;
    case SDL_SCANCODE_F12: screenshot(s); break;
    default: return false;
    }
    return true;
}

// The host's own keys never reach the keyboard device, except while a gauge holds the
// keyboard exclusively: then every key is the device's, as the simulator gives up its own
// (a value being typed into the console or the window list's keys still come first).
bool ownKey(SDL_Scancode sc, bool ctrl) {
    bool own = (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12 && sc != SDL_SCANCODE_F10) ||
               sc == SDL_SCANCODE_PAUSE ||
               (ctrl && (sc == SDL_SCANCODE_Q || sc == SDL_SCANCODE_N || sc == SDL_SCANCODE_P ||
                         sc == SDL_SCANCODE_E || sc == SDL_SCANCODE_G || sc == SDL_SCANCODE_A ||
                         (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)));
    return own && !plat::keyboardHeldExclusively();
}

}  // namespace

void key(Session& s, const SDL_KeyboardEvent& k) {
    bool down = k.type == SDL_KEYDOWN;
    SDL_Scancode sc = k.keysym.scancode;
    bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0, shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    if (consoleKey(s, sc, down) || windowListKey(s, sc, down)) return;
    if (s.help && sc == SDL_SCANCODE_ESCAPE) {
        if (down) s.help = false;
        s.dirty = true;
        return;
    }
    const bool held = sc >= 0 && sc < SDL_NUM_SCANCODES;
    if (!down && held && s.hostHeld[static_cast<std::size_t>(sc)]) {
        s.hostHeld[static_cast<std::size_t>(sc)] = false;  // let go after Ctrl was: still the host's key
        return;
    }
    if (ownKey(sc, ctrl)) {
        if (!down || k.repeat) return;
        if (held) s.hostHeld[static_cast<std::size_t>(sc)] = true;
        s.note.clear();
        if (hostKey(s, sc, ctrl, shift)) s.dirty = true;
        return;
    }
    if (k.repeat) return;  // the device reports a held key once
    // Ctrl is the host's keys' modifier: a gauge gets it only while it holds the keyboard.
    if ((sc == SDL_SCANCODE_LCTRL || sc == SDL_SCANCODE_RCTRL) && !plat::keyboardHeldExclusively()) return;
    if (std::uint8_t pc = pcScanCode(sc)) {
        plat::pushKey(pc, down);
        if (s.recorder) {
            char line[32];
            std::snprintf(line, sizeof line, "key 0x%02X %s", pc, down ? "down" : "up");
            s.recorder->action(line);
        }
    }
}

}  // namespace host::window
