// The interactive window's session: what one SDL2 window playing the simulator's screen
// keeps, and the free functions that work on it, each in the file named for its concern.
//
// The open panel windows that have gauges are drawn at their positions from their standing
// pictures (only what changed is copied each frame), the window opened last on top, at the
// window's zoom; a status line sits below them and the state console beside them; the help
// list, the window list, the mouse-area outline and tooltips are drawn over them. Time is
// the real clock: host frames run at the frame rate, times the chosen speed; the platform's
// wall clock itself is not sped up. Changes the user makes (tokens, variables, windows,
// night, reloads) go through the script language's own commands, so that --record can
// write them.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/window/record.h"
#include "host/window/state_console.h"
#include "host/window/window.h"

namespace host::window {

constexpr std::array<int, 3> Speeds = {1, 4, 16};
constexpr std::array<double, 6> Zooms = {0.5, 0.75, 1, 1.5, 2, 3};  // the zoom keys' steps

constexpr double RepeatDelay = 0.4, RepeatEvery = 0.1;  // seconds, for areas that repeat while held
constexpr double TooltipDelay = 0.6;

// A placement under a point of the screen window, and the point in the gauge's design pixels.
struct Target {
    Placement* placement;
    int x, y;
};

// The SDL window and the screen picture it shows.
struct Screen {
    SDL_Window* window = nullptr;
    SurfaceRef picture;             // drawn with Cairo
    SDL_Surface* sdl = nullptr;     // the picture's pixels, as SDL sees them
    int width = 0, height = 0;
    int displayFd = -1;              // the X display connection, waited on between frames
    std::vector<PixelBox> changed;   // screen boxes to send to the display
    std::vector<PixelBox> overlays;  // where overlays were drawn last time
    std::uint64_t shownLayout = 0;   // the host's layout generation on the screen
    bool everything = true;          // the whole screen must be composed again
};

// The mouse: where it is, the button it holds and where that went down, what it hovers.
struct Pointer {
    int x = -1, y = -1;
    Placement* pressed = nullptr;  // where the held button went down
    bool leftHeld = false, rightHeld = false;
    double nextRepeat = 0;
    MouseHover hover;
    double hoverSince = 0;
    bool tooltipShown = false;
    int dragStartX = 0;  // where a drag in the console began

    std::int32_t cursorShown = NoCursor;
    SDL_Cursor* upCursor = nullptr;
    SDL_Cursor* downCursor = nullptr;
    SDL_Cursor* handCursor = nullptr;

    bool held() const { return leftHeld || rightHeld; }
};

// The panel frames run in the last second (not the repaints of the window), for the status line.
struct FrameRate {
    int counted = 0;
    double since = 0, fps = 0;
};

struct Session {
    Session(Host& h, const WindowOptions& o) : host(h), options(o), layout(screenLayout(h)), changes(h, nullptr) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int panelWidth() const { return screen.width - (console ? StateConsole::Width : 0); }
    int panelHeight() const { return screen.height - StatusLineHeight; }

    Host& host;
    WindowOptions options;
    ScreenLayout layout;
    std::unique_ptr<SessionRecorder> recorder;
    ScriptedChanges changes;               // the window's changes go through the script's commands
    std::vector<std::uint32_t> order;      // open panel windows, bottom to top
    std::vector<std::uint32_t> wasOpen;    // open when last looked at
    Screen screen;
    Pointer pointer;
    FrameRate frameRate;

    bool quit = false, paused = false, dirty = true;
    std::size_t speed = 0;
    double nextFrame = 0;
    std::string note;  // what the last host key did, on the status line
    std::array<bool, SDL_NUM_SCANCODES> hostHeld{};  // keys whose key-down the host took: their key-up is its too
    int shots = 0;     // screenshots taken

    // The overlays shown, and what the window list and the state console keep.
    bool help = false, list = false, outline = false, console = false;
    std::size_t listChoice = 0;
    StateConsole state;
    double nextConsoleRefresh = 0;
};

// session.cpp: the loop.
double seconds();  // the platform's performance counter, in seconds
int run(Session& s);
// Does a change the way the script's command of that line does it, and records it.
bool perform(Session& s, const std::string& line, bool record = true);

// keys.cpp: keys to the host's own actions or to the keyboard device.
void key(Session& s, const SDL_KeyboardEvent& k);

// pointer.cpp: the mouse on the panel, and the cursor.
void pointerMoved(Session& s, int x, int y);
void button(Session& s, const SDL_MouseButtonEvent& b, bool down);
// The placements under a point of the screen window, topmost first.
std::vector<Target> targetsAt(const Session& s, int x, int y);
Target designPoint(const Session& s, Placement& p, int x, int y);
void makeCursors(Pointer& pointer);
void setCursor(Pointer& pointer, std::int32_t number);

// layout.cpp: where the panel windows lie, which are drawn and on top, the window's size.
const ScreenPlace* placeOf(const Session& s, std::uint32_t ident);
bool drawn(const Session& s, std::uint32_t ident);
std::string title(const Session& s);
void followOpenWindows(Session& s);
// The window sized for the open panel windows at the zoom, brought down to fit the display.
void fitWindow(Session& s);
void windowResized(Session& s, int width, int height);  // the panel scaled to the new size
void stepZoom(Session& s, int direction);                // +1 in, -1 out, 0 back to x1
void reloadPanel(Session& s, bool unloadModules);

// screen.cpp: the screen picture, put together and sent to the display.
void setRgb(cairo_t* cr, std::uint32_t c, double alpha = 1);
bool resizeScreen(Session& s, int width, int height);
void present(Session& s);
// Where an overlay was drawn: sent now, and composed again from the panel next time.
void overlay(Session& s, const PixelBox& box);
// The same for a box drawn at (x, y), w by h, and a pixel around it.
void overlayAround(Session& s, double x, double y, double w, double h);

// The overlays, one file each: status_line.cpp, help.cpp, outline.cpp, tooltip.cpp,
// window_list.cpp, console_overlay.cpp. Each draws itself into the screen picture.
void drawStatusLine(Session& s, cairo_t* cr);
void countFrameRate(Session& s, double now);
void drawHelp(Session& s, cairo_t* cr);
void drawOutline(Session& s, cairo_t* cr);
void drawTooltip(Session& s, cairo_t* cr);
void drawWindowList(Session& s, cairo_t* cr);
bool windowListKey(Session& s, SDL_Scancode sc, bool down);  // false: not the list's key
void windowListClick(Session& s, int y);
void drawConsole(Session& s, cairo_t* cr);
bool consoleKey(Session& s, SDL_Scancode sc, bool down);  // false: not the console's key
void consoleButton(Session& s, const SDL_MouseButtonEvent& b, bool down);
void consoleText(Session& s, const char* text);
void consoleWheel(Session& s, int steps);

// screenshot.cpp: the screen as a PNG file in the screenshot folder.
void screenshot(Session& s);

}  // namespace host::window
