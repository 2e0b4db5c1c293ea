// The session's loop: the window opened, frames run at the frame rate and speed, the SDL
// events waited for and handed to the keys, the pointer and the overlays, the screen
// presented when something changed, and the recorded session written at the close.
//
// Reads SDL's events; writes the recorded script into the --record file.
#include "host/window/session.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/host_flight.h"
#include "host/output_file.h"
#include "host/stop_request.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace host::window {
namespace {

bool openWindow(Session& s) {
    // SDL loads the X libraries at run time and unloads them at SDL_Quit. Kept loaded for
    // the life of the process, what they hold until exit stays attributed to them (the leak
    // checker can tell it apart from the host's own).
    for (const char* lib : {"libX11.so.6", "libX11-xcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXi.so.6",
                            "libXfixes.so.3", "libXrandr.so.2", "libXss.so.1"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    // A click on the panel counts even when it is the click that gives the window the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The picture is copied to the window as pixels; no GPU context is wanted for that.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "panelhost: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // Opened small and hidden, then sized for the open panel windows at the zoom that fits
    // the display (x1 at most), once the window manager's frame is known.
    s.screen.window = SDL_CreateWindow(title(s).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 320,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!s.screen.window) {
        std::fprintf(stderr, "panelhost: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(s.screen.window, 320, 200);
    followOpenWindows(s);
    fitWindow(s);
    if (!s.screen.picture) return false;
    SDL_SetWindowPosition(s.screen.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(s.screen.window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.screen.window, &info) && info.subsystem == SDL_SYSWM_X11)
        s.screen.displayFd = ConnectionNumber(info.info.x11.display);
    makeCursors(s.pointer);
    SDL_StartTextInput();
    return true;
}

void runFrames(Session& s, int count) {
    for (int k = 0; k < count; ++k) s.host.runFrame();
    s.frameRate.counted += count;
    if (s.recorder) s.recorder->framesRan(count);
    if (s.host.layoutGeneration() != s.screen.shownLayout) followOpenWindows(s);
}

// Until the next frame, repeat or tooltip is due (a quarter second at most).
int millisecondsToWait(const Session& s) {
    double now = seconds();
    double deadline = s.paused ? now + 0.25 : s.nextFrame;
    if (s.pointer.held()) deadline = std::min(deadline, s.pointer.nextRepeat);
    if (s.pointer.hover.tooltip && !s.pointer.tooltipShown)
        deadline = std::min(deadline, s.pointer.hoverSince + TooltipDelay);
    return static_cast<int>(std::clamp(std::ceil((deadline - now) * 1000), 0.0, 250.0));
}

void windowEvent(Session& s, const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) plat::setKeyboardFocus(true);
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) plat::setKeyboardFocus(false);
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) windowResized(s, e.data1, e.data2);
    if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        s.screen.everything = true;
        s.dirty = true;
    }
    if (e.event == SDL_WINDOWEVENT_LEAVE) {
        s.pointer.hover = {};
        s.pointer.tooltipShown = false;
        setCursor(s.pointer, NoCursor);
        s.dirty = true;
    }
}

void handle(Session& s, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        s.quit = true;
        break;
    case SDL_WINDOWEVENT:
        windowEvent(s, e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(s, e.key);
        break;
    case SDL_TEXTINPUT:
        consoleText(s, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        pointerMoved(s, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointerMoved(s, e.button.x, e.button.y);
        button(s, e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        consoleWheel(s, e.wheel.y);
        break;
    default:
        break;
    }
}

// Handles the events that come within `waitMs` milliseconds.
void waitForEvents(Session& s, int waitMs) {
    SDL_Event e;
    if (s.screen.displayFd >= 0) {
        // Wait on the display connection itself: SDL's own waiting wakes the window through
        // a second connection, whose last message can outlive the window at quit. Events
        // already read off the connection are taken first.
        bool any = false;
        while (!s.quit && SDL_PollEvent(&e)) {
            handle(s, e);
            any = true;
        }
        if (!any && !s.quit) {
            pollfd p{s.screen.displayFd, POLLIN, 0};
            poll(&p, 1, waitMs);
            while (!s.quit && SDL_PollEvent(&e)) handle(s, e);
        }
    } else if (SDL_WaitEventTimeout(&e, waitMs)) {
        handle(s, e);
        while (!s.quit && SDL_PollEvent(&e)) handle(s, e);
    }
}

// What is due at `now`: frames, the held button's repeat, the tooltip, the console's
// refresh, the screen.
void doWhatIsDue(Session& s, double now, double interval) {
    if (!s.paused && now >= s.nextFrame) {
        runFrames(s, Speeds[s.speed]);
        s.nextFrame += interval;
        if (now - s.nextFrame > 0.25) s.nextFrame = now + interval;  // fell behind: do not race to catch up
        s.dirty = true;
    }
    Pointer& p = s.pointer;
    if (p.held() && now >= p.nextRepeat) {
        if (s.host.repeatHeld() && s.recorder && p.pressed) {
            Target t = designPoint(s, *p.pressed, p.x, p.y);
            s.recorder->action(clickLine(*p.pressed, t.x, t.y, p.leftHeld ? MouseLeftSingle : MouseRightSingle));
        }
        p.nextRepeat = now + RepeatEvery;
    }
    if (p.hover.tooltip && !p.tooltipShown && now >= p.hoverSince + TooltipDelay) {
        p.tooltipShown = true;
        s.dirty = true;
    }
    if (s.console && now >= s.nextConsoleRefresh) {
        s.state.refresh(s.host);
        s.nextConsoleRefresh = now + 0.2;
        s.dirty = true;
    }
    if (s.dirty) present(s);
    countFrameRate(s, now);
}

// Writes the recorded session into the --record file; false when it cannot be written.
bool writeRecording(Session& s) {
    if (!s.recorder) return true;
    std::string error;
    if (!s.options.recordFile->commit(s.recorder->script(), error)) {
        std::fprintf(stderr, "panelhost: the recorded session is lost: %s\n", error.c_str());
        return false;
    }
    std::printf("panelhost: session recorded in %s\n", s.options.recordFile->path().c_str());
    return true;
}

}  // namespace

double seconds() {
    plat::Clock& c = plat::clock();
    return static_cast<double>(c.perfCounter()) / static_cast<double>(c.perfFrequency());
}

Session::~Session() {
    if (screen.sdl) SDL_FreeSurface(screen.sdl);
    screen.picture.reset();
    for (SDL_Cursor* c : {pointer.upCursor, pointer.downCursor, pointer.handCursor})
        if (c) SDL_FreeCursor(c);
    if (screen.window) SDL_DestroyWindow(screen.window);
    SDL_Quit();
}

int run(Session& s) {
    if (!openWindow(s)) return 2;
    s.host.events.keep(s.options.recordFile != nullptr);
    if (s.options.recordFile) {
        s.recorder = std::make_unique<SessionRecorder>(s.host, title(s));
        s.changes.recordInto(s.recorder.get());
        if (!s.options.world.empty()) {
            // Read as the start read it: the recording places the aircraft where the world did.
            std::string error;
            auto world = loadWorld(s.options.world, error);
            s.recorder->flownIn(s.options.world, world ? world->start : std::nullopt);
        }
    }
    std::printf("panelhost: window open; F1 lists the keys\n");
    std::fflush(stdout);
    double interval = 1.0 / std::max(1, s.host.frameRate());
    followOpenWindows(s);
    runFrames(s, 1);  // the first picture shows what the gauges show
    s.nextFrame = seconds() + interval;
    s.frameRate.since = seconds();
    present(s);
    // A stop asked for by a signal closes the window as its quit key does; the signal breaks
    // the wait for events at once.
    while (!s.quit && !stopSignal()) {
        waitForEvents(s, millisecondsToWait(s));
        if (s.quit || stopSignal()) break;
        doWhatIsDue(s, seconds(), interval);
    }
    if (!writeRecording(s)) return 2;
    return stopSignal() ? stoppedExitCode(stopSignal()) : 0;
}

// A refused change is said in the console and on the status line.
bool perform(Session& s, const std::string& line, bool record) {
    std::string error;
    s.dirty = true;
    if (!s.changes.perform(line, error, record)) {
        s.note = s.state.message = "error: " + error;
        return false;
    }
    s.host.trace("window: " + line);
    if (s.host.layoutGeneration() != s.screen.shownLayout) followOpenWindows(s);
    s.state.message = line;
    s.state.refresh(s.host);
    return true;
}

}  // namespace host::window

namespace host {

bool displayAvailable(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return true;
    why = "no display (DISPLAY is not set)";
    return false;
}

int runWindow(Host& host, const WindowOptions& options) {
    window::Session s(host, options);
    return window::run(s);
}

}  // namespace host
