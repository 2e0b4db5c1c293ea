// The interactive window. One SDL2 window plays the simulator's screen: the open panel
// windows that have gauges are drawn at their positions from their standing pictures (only
// what changed is copied each frame), the window opened last on top, at the window's zoom;
// a status line sits below them and the state console beside them; the help list, the
// window list, the mouse-area outline and tooltips are drawn over them. Time is the real
// clock: host frames run at the frame rate, times the chosen speed; the platform's wall
// clock itself is not sped up. Changes the user makes (tokens, variables, windows, night,
// reloads) go through the script language's own commands, so that --record can write them.
//
// Reads the host's tokens, named variables and mouse lists; writes tokens, variables and
// panel windows through the script commands, PNG screenshots, and the recorded script.
#include "host/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/output_file.h"
#include "host/script_run.h"
#include "host/stop_request.h"
#include "host/window/outline.h"
#include "host/window/record.h"
#include "host/window/state_console.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace host {
namespace {

// ----- keys -----------------------------------------------------------------------------------------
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

// The host's own keys, as the help overlay lists them.
struct HostKey {
    const char* key;
    const char* action;
};
constexpr HostKey HostKeys[] = {
    {"F1", "show or hide this list of keys"},
    {"F2 or Pause", "pause or run the simulation"},
    {"F3", "speed: x1, x4, x16"},
    {"F4", "night on or off, whatever token 10 says"},
    {"F5", "list of panel windows: click one (or Enter) to open or close it"},
    {"F6", "state console: tokens and named variables"},
    {"F7", "outline every mouse area with its tooltip"},
    {"F8", "mark the element under the pointer (--record writes its expect lines)"},
    {"F9 / Shift+F9", "reload the panel file and the modules / reinstall the gauges"},
    {"F11 / Ctrl+F11", "zoom in (x1, x1.5, x2, x3) / back to x1"},
    {"F12", "screenshot of the window (PNG)"},
    {"Ctrl+P, E, G, A", "set-ups: power on, engines running, on the ground, airborne"},
    {"Ctrl+N", "panel lights (token 10) on or off"},
    {"Ctrl+1 ... Ctrl+9, Ctrl+0", "open or close panel window 1 ... 10 of the panel file"},
    {"Ctrl+Q", "quit"},
};

constexpr std::array<int, 3> Speeds = {1, 4, 16};
constexpr std::array<double, 4> Zooms = {1, 1.5, 2, 3};

constexpr std::uint32_t DesktopColour = 0x101214;
constexpr double RepeatDelay = 0.4, RepeatEvery = 0.1;  // seconds, for areas that repeat while held
constexpr double TooltipDelay = 0.6;
constexpr int ListRowHeight = 18;

double seconds() {
    plat::Clock& c = plat::clock();
    return static_cast<double>(c.perfCounter()) / static_cast<double>(c.perfFrequency());
}

void setRgb(cairo_t* cr, std::uint32_t c, double alpha = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, alpha);
}

// An arrow cursor pointing up or down (cursor numbers 1 and 2).
SDL_Cursor* arrowCursor(bool up) {
    constexpr int Size = 17;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
    cairo_t* cr = cairo_create(s);
    if (!up) {
        cairo_translate(cr, 0, Size);
        cairo_scale(cr, 1, -1);
    }
    cairo_move_to(cr, 8.5, 1);
    cairo_line_to(cr, 15.5, 8.5);
    cairo_line_to(cr, 11, 8.5);
    cairo_line_to(cr, 11, 16);
    cairo_line_to(cr, 6, 16);
    cairo_line_to(cr, 6, 8.5);
    cairo_line_to(cr, 1.5, 8.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(s), Size, Size, 32,
                                                            cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* cursor = image ? SDL_CreateColorCursor(image, 8, up ? 1 : Size - 2) : nullptr;
    if (image) SDL_FreeSurface(image);
    cairo_surface_destroy(s);
    return cursor;
}

class Session {
public:
    Session(Host& h, const WindowOptions& o) : host_(h), options_(o), layout_(screenLayout(h)), changes_(h, nullptr) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int run();

private:
    struct Target {
        Placement* placement;
        int x, y;  // design pixels of the gauge
    };

    bool open();
    std::string title() const;
    void newLayout();
    void followOpenWindows();
    void fitWindow();
    bool resizeScreen(int width, int height);
    void runFrames(int count);
    int millisecondsToWait() const;
    void waitForEvents(int waitMs);
    void handle(const SDL_Event& e);
    void key(const SDL_KeyboardEvent& k);
    bool hostKey(SDL_Scancode sc, bool ctrl, bool shift);
    bool consoleKey(SDL_Scancode sc, bool down);
    bool listKey(SDL_Scancode sc, bool down);
    void pointerMoved(int x, int y);
    void button(const SDL_MouseButtonEvent& b, bool down);
    void consoleButton(const SDL_MouseButtonEvent& b, bool down);
    void listButton(int y);
    bool perform(const std::string& line, bool record = true);
    void reloadPanel(bool unloadModules);
    void setZoom(double zoom);
    void markElement();
    void present();
    void copyRepaintedBoxes();
    void sendChangedBoxes();
    void compose(const PixelBox& box);
    void drawStatus(cairo_t* cr);
    void drawHelp(cairo_t* cr);
    void drawList(cairo_t* cr);
    void drawOutline(cairo_t* cr);
    void drawTooltip(cairo_t* cr);
    void drawConsole(cairo_t* cr);
    void overlay(const PixelBox& box);
    void screenshot();
    void setCursor(std::int32_t number);
    bool drawn(std::uint32_t ident) const;
    // The placements under a point of the screen window, topmost first.
    std::vector<Target> targetsAt(int x, int y) const;
    Target designPoint(Placement& p, int x, int y) const;
    const ScreenPlace* placeOf(std::uint32_t ident) const;
    int panelWidth() const { return width_ - (console_ ? StateConsole::Width : 0); }
    // The window list's rows: where the first lies, how many fit, which comes first (the
    // chosen one stays in sight). Worked out alike for drawing and for clicks.
    static constexpr int ListTop = 30;
    std::size_t listFits() const { return static_cast<std::size_t>(std::max(1, (panelHeight() - 40) / ListRowHeight)); }
    std::size_t listFirst() const { return listChoice_ >= listFits() ? listChoice_ - listFits() + 1 : 0; }
    int panelHeight() const { return height_ - StatusLineHeight; }

    Host& host_;
    WindowOptions options_;
    ScreenLayout layout_;
    std::unique_ptr<SessionRecorder> recorder_;
    ScriptedChanges changes_;                      // the window's changes go through the script's commands
    std::vector<std::uint32_t> order_;              // open panel windows, bottom to top
    std::vector<std::uint32_t> wasOpen_;            // open when last looked at
    SDL_Window* window_ = nullptr;
    SurfaceRef screen_;
    SDL_Surface* screenSdl_ = nullptr;
    int width_ = 0, height_ = 0;
    int displayFd_ = -1;              // the X display connection, waited on between frames
    std::vector<PixelBox> changed_;   // screen boxes to send to the display
    std::vector<PixelBox> overlays_;  // where overlays were drawn last time
    std::uint64_t shownLayout_ = 0;
    bool everything_ = true;          // the whole screen must be composed again

    bool quit_ = false, paused_ = false, help_ = false, list_ = false, outline_ = false, dirty_ = true;
    bool console_ = false;
    StateConsole state_;
    double nextConsoleRefresh_ = 0;
    std::size_t listChoice_ = 0;
    std::size_t speed_ = 0, zoom_ = 0;
    double nextFrame_ = 0;
    std::string note_;                // what the last host key did, on the status line

    int mouseX_ = -1, mouseY_ = -1;
    Placement* pressed_ = nullptr;    // where the held button went down
    bool leftHeld_ = false, rightHeld_ = false;
    double nextRepeat_ = 0;
    MouseHover hover_;
    double hoverSince_ = 0;
    bool tooltipShown_ = false;

    std::int32_t cursorShown_ = NoCursor;
    SDL_Cursor* upCursor_ = nullptr;
    SDL_Cursor* downCursor_ = nullptr;
    SDL_Cursor* handCursor_ = nullptr;

    int dragStartX_ = 0;

    int framesCounted_ = 0;
    double fpsSince_ = 0, fps_ = 0;
    int shots_ = 0;
};

Session::~Session() {
    if (screenSdl_) SDL_FreeSurface(screenSdl_);
    screen_.reset();
    for (SDL_Cursor* c : {upCursor_, downCursor_, handCursor_})
        if (c) SDL_FreeCursor(c);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

const ScreenPlace* Session::placeOf(std::uint32_t ident) const {
    for (const auto& w : layout_.windows)
        if (w.ident == ident) return &w;
    return nullptr;
}

// A panel window without gauges has nothing to show: it is not drawn and takes no clicks.
bool Session::drawn(std::uint32_t ident) const {
    for (const auto& w : host_.windows())
        if (w.config.ident == ident) return w.open && !w.placements.empty();
    return false;
}

// The panel's title: that of its main window (ident 0), else of its first window, else the
// file's name.
std::string Session::title() const {
    std::string t;
    for (const auto& w : host_.windows())
        if (w.config.ident == 0 || t.empty()) {
            if (!w.config.title.empty()) t = w.config.title;
            if (w.config.ident == 0 && !t.empty()) break;
        }
    return (t.empty() ? "panel" : t) + " \u2014 panelhost";
}

// The layout after a zoom or a reload: where every window lies, which are open and on top.
void Session::newLayout() {
    layout_ = screenLayout(host_);
    order_.clear();
    wasOpen_.clear();
    followOpenWindows();
    pressed_ = nullptr;
    leftHeld_ = rightHeld_ = false;
    hover_ = {};  // its tooltip was the module's text
    tooltipShown_ = false;
    everything_ = true;
    dirty_ = true;
}

// A window that opened since the last look comes on top; closed ones leave the order.
void Session::followOpenWindows() {
    std::vector<std::uint32_t> open;
    for (const auto& w : layout_.windows)
        if (host_.windowOpen(w.ident)) open.push_back(w.ident);
    std::erase_if(order_, [&](std::uint32_t id) { return std::find(open.begin(), open.end(), id) == open.end(); });
    for (std::uint32_t id : open)
        if (std::find(wasOpen_.begin(), wasOpen_.end(), id) == wasOpen_.end()) {
            std::erase(order_, id);
            order_.push_back(id);
        }
    wasOpen_ = std::move(open);
}

bool Session::open() {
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
    int w = std::max(layout_.width, 480), h = layout_.height + StatusLineHeight;
    window_ = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::fprintf(stderr, "panelhost: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    if (!resizeScreen(w, h)) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
        displayFd_ = ConnectionNumber(info.info.x11.display);
    upCursor_ = arrowCursor(true);
    downCursor_ = arrowCursor(false);
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_StartTextInput();
    return true;
}

// The screen picture at the window's size.
bool Session::resizeScreen(int width, int height) {
    if (width == width_ && height == height_ && screen_) return true;
    if (screenSdl_) SDL_FreeSurface(screenSdl_);
    screenSdl_ = nullptr;
    width_ = std::max(1, width);
    height_ = std::max(StatusLineHeight + 1, height);
    screen_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_));
    if (cairo_surface_status(screen_.get()) != CAIRO_STATUS_SUCCESS) return false;
    // The screen picture's pixels, 0x00RRGGBB, as SDL sees them.
    screenSdl_ = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(screen_.get()), width_, height_, 32,
                                                    cairo_image_surface_get_stride(screen_.get()),
                                                    SDL_PIXELFORMAT_RGB888);
    if (!screenSdl_) {
        std::fprintf(stderr, "panelhost: %s\n", SDL_GetError());
        return false;
    }
    everything_ = true;
    dirty_ = true;
    return true;
}

// The window's size for the panel at its zoom, with the console beside it when shown.
void Session::fitWindow() {
    int w = std::max(layout_.width, 480) + (console_ ? StateConsole::Width : 0);
    int h = std::max(layout_.height, console_ ? 420 : 1) + StatusLineHeight;
    SDL_SetWindowSize(window_, w, h);
    SDL_GetWindowSize(window_, &w, &h);
    resizeScreen(w, h);
}

void Session::runFrames(int count) {
    for (int k = 0; k < count; ++k) host_.runFrame();
    if (recorder_) recorder_->framesRan(count);
    if (host_.layoutGeneration() != shownLayout_) followOpenWindows();
}

int Session::run() {
    if (!open()) return 2;
    host_.events.keep(options_.recordFile != nullptr);
    if (options_.recordFile) {
        recorder_ = std::make_unique<SessionRecorder>(host_, title());
        changes_.recordInto(recorder_.get());
    }
    std::printf("panelhost: window open; F1 lists the keys\n");
    std::fflush(stdout);
    double interval = 1.0 / std::max(1, host_.frameRate());
    followOpenWindows();
    runFrames(1);  // the first picture shows what the gauges show
    nextFrame_ = seconds() + interval;
    fpsSince_ = seconds();
    present();
    // A stop asked for by a signal closes the window as its quit key does; the signal breaks
    // the wait for events at once.
    while (!quit_ && !stopSignal()) {
        waitForEvents(millisecondsToWait());
        if (quit_ || stopSignal()) break;
        double now = seconds();
        if (!paused_ && now >= nextFrame_) {
            runFrames(Speeds[speed_]);
            nextFrame_ += interval;
            if (now - nextFrame_ > 0.25) nextFrame_ = now + interval;  // fell behind: do not race to catch up
            dirty_ = true;
        }
        if ((leftHeld_ || rightHeld_) && now >= nextRepeat_) {
            if (host_.repeatHeld() && recorder_ && pressed_) {
                Target t = designPoint(*pressed_, mouseX_, mouseY_);
                recorder_->action(clickLine(*pressed_, t.x, t.y, leftHeld_ ? MouseLeftSingle : MouseRightSingle));
            }
            nextRepeat_ = now + RepeatEvery;
        }
        if (hover_.tooltip && !tooltipShown_ && now >= hoverSince_ + TooltipDelay) {
            tooltipShown_ = true;
            dirty_ = true;
        }
        if (console_ && now >= nextConsoleRefresh_) {
            state_.refresh(host_);
            nextConsoleRefresh_ = now + 0.2;
            dirty_ = true;
        }
        if (dirty_) present();
        if (now - fpsSince_ >= 1.0) {
            fps_ = framesCounted_ / (now - fpsSince_);
            framesCounted_ = 0;
            fpsSince_ = now;
        }
    }
    if (recorder_) {
        std::string error;
        if (!options_.recordFile->commit(recorder_->script(), error)) {
            std::fprintf(stderr, "panelhost: the recorded session is lost: %s\n", error.c_str());
            return 2;
        }
        std::printf("panelhost: session recorded in %s\n", options_.recordFile->path().c_str());
    }
    return stopSignal() ? stoppedExitCode(stopSignal()) : 0;
}

// Until the next frame, repeat or tooltip is due (a quarter second at most).
int Session::millisecondsToWait() const {
    double now = seconds();
    double deadline = paused_ ? now + 0.25 : nextFrame_;
    if (leftHeld_ || rightHeld_) deadline = std::min(deadline, nextRepeat_);
    if (hover_.tooltip && !tooltipShown_) deadline = std::min(deadline, hoverSince_ + TooltipDelay);
    return static_cast<int>(std::clamp(std::ceil((deadline - now) * 1000), 0.0, 250.0));
}

// Handles the events that come within `waitMs` milliseconds.
void Session::waitForEvents(int waitMs) {
    SDL_Event e;
    if (displayFd_ >= 0) {
        // Wait on the display connection itself: SDL's own waiting wakes the window through
        // a second connection, whose last message can outlive the window at quit. Events
        // already read off the connection are taken first.
        bool any = false;
        while (!quit_ && SDL_PollEvent(&e)) {
            handle(e);
            any = true;
        }
        if (!any && !quit_) {
            pollfd p{displayFd_, POLLIN, 0};
            poll(&p, 1, waitMs);
            while (!quit_ && SDL_PollEvent(&e)) handle(e);
        }
    } else if (SDL_WaitEventTimeout(&e, waitMs)) {
        handle(e);
        while (!quit_ && SDL_PollEvent(&e)) handle(e);
    }
}

void Session::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) plat::setKeyboardFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) plat::setKeyboardFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resizeScreen(e.window.data1, e.window.data2);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            everything_ = true;
            dirty_ = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            hover_ = {};
            tooltipShown_ = false;
            setCursor(NoCursor);
            dirty_ = true;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key);
        break;
    case SDL_TEXTINPUT:
        if (console_ && state_.editing()) {
            state_.type(e.text.text);
            dirty_ = true;
        }
        break;
    case SDL_MOUSEMOTION:
        pointerMoved(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointerMoved(e.button.x, e.button.y);
        button(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        if (console_ && mouseX_ >= panelWidth()) {
            state_.scroll = std::clamp(state_.scroll - e.wheel.y * 3, 0,
                                       std::max(0, static_cast<int>(state_.rows().size()) - 1));
            dirty_ = true;
        }
        break;
    default:
        break;
    }
}

// Does a change the way the script's command of that line does it, and records it; a
// refused change is said in the console and on the status line.
bool Session::perform(const std::string& line, bool record) {
    std::string error;
    dirty_ = true;
    if (!changes_.perform(line, error, record)) {
        note_ = state_.message = "error: " + error;
        return false;
    }
    host_.trace("window: " + line);
    if (host_.layoutGeneration() != shownLayout_) followOpenWindows();
    state_.message = line;
    state_.refresh(host_);
    return true;
}

void Session::reloadPanel(bool unloadModules) {
    perform(unloadModules ? "unload" : "reload");
    host_.setZoom(Zooms[zoom_]);  // a new panel file is laid out at the zoom
    newLayout();
    SDL_SetWindowTitle(window_, title().c_str());
    note_ = unloadModules ? "panel file and modules reloaded" : "gauges reinstalled";
}

void Session::setZoom(double zoom) {
    host_.setZoom(zoom);
    newLayout();
    fitWindow();
    char text[40];
    std::snprintf(text, sizeof text, "zoom x%g", zoom);
    note_ = text;
}

// Expect lines for the element under the pointer, as it shows now.
void Session::markElement() {
    auto targets = targetsAt(mouseX_, mouseY_);
    for (const Target& t : targets) {
        const ScreenPlace* w = placeOf(t.placement->window);
        int index = elementAt(*t.placement, mouseX_ - w->x, mouseY_ - w->y);
        if (index < 0) continue;
        if (recorder_) recorder_->mark(*t.placement, index);
        note_ = "marked element " + std::to_string(index) + " of " + gaugeWord(*t.placement) +
                (recorder_ ? "" : " (record with --record FILE)");
        return;
    }
    note_ = "no element under the pointer to mark";
}

bool Session::hostKey(SDL_Scancode sc, bool ctrl, bool shift) {
    if (ctrl) {
        if (sc == SDL_SCANCODE_Q) quit_ = true;
        else if (sc == SDL_SCANCODE_N) perform(nightLine(host_));
        else if (sc == SDL_SCANCODE_F11) setZoom(Zooms[zoom_ = 0]);
        else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
            std::size_t n = sc == SDL_SCANCODE_0 ? 9 : static_cast<std::size_t>(sc - SDL_SCANCODE_1);
            if (n < layout_.windows.size()) perform("toggle " + std::to_string(layout_.windows[n].ident));
        } else {
            const char* letter = sc == SDL_SCANCODE_P ? "P" : sc == SDL_SCANCODE_E ? "E" : sc == SDL_SCANCODE_G ? "G"
                               : sc == SDL_SCANCODE_A ? "A" : nullptr;
            if (!letter) return false;
            for (const ConsoleSetup& setup : consoleSetups())
                if (std::string(setup.key) == std::string("Ctrl+") + letter) {
                    for (const char* line : setup.lines) perform(line);
                    note_ = setup.name;
                }
        }
        return true;
    }
    switch (sc) {
    case SDL_SCANCODE_F1: help_ = !help_; break;
    case SDL_SCANCODE_F2:
    case SDL_SCANCODE_PAUSE:
        paused_ = !paused_;
        nextFrame_ = seconds();
        break;
    case SDL_SCANCODE_F3: speed_ = (speed_ + 1) % Speeds.size(); break;
    case SDL_SCANCODE_F4: perform(host_.nightForced() ? "night 0" : "night 1"); break;
    case SDL_SCANCODE_F5: list_ = !list_; break;
    case SDL_SCANCODE_F6:
        console_ = !console_;
        state_.refresh(host_);
        fitWindow();
        break;
    case SDL_SCANCODE_F7: outline_ = !outline_; break;
    case SDL_SCANCODE_F8: markElement(); break;
    case SDL_SCANCODE_F9: reloadPanel(!shift); break;
    case SDL_SCANCODE_F11: setZoom(Zooms[zoom_ = (zoom_ + 1) % Zooms.size()]); break;
    case SDL_SCANCODE_F12: screenshot(); break;
    default: return false;
    }
    return true;
}

// Typing into the console: every key is the console's while a value is being typed.
bool Session::consoleKey(SDL_Scancode sc, bool down) {
    if (!console_ || !state_.editing()) return false;
    if (!down) return true;
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
        if (auto line = state_.commit()) perform(*line);
    } else if (sc == SDL_SCANCODE_ESCAPE) {
        state_.cancel();
    } else if (sc == SDL_SCANCODE_BACKSPACE) {
        state_.backspace();
    }
    dirty_ = true;
    return true;
}

// The window list: Up and Down choose, Enter or Space opens or closes, Escape leaves it.
bool Session::listKey(SDL_Scancode sc, bool down) {
    if (!list_) return false;
    bool mine = sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_RETURN ||
                sc == SDL_SCANCODE_SPACE || sc == SDL_SCANCODE_ESCAPE;
    if (!mine) return false;
    if (!down) return true;
    std::size_t n = layout_.windows.size();
    if (sc == SDL_SCANCODE_UP && listChoice_ > 0) --listChoice_;
    if (sc == SDL_SCANCODE_DOWN && listChoice_ + 1 < n) ++listChoice_;
    if (sc == SDL_SCANCODE_ESCAPE) list_ = false;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_SPACE) && listChoice_ < n) {
        std::uint32_t ident = layout_.windows[listChoice_].ident;
        perform((host_.windowOpen(ident) ? "close " : "open ") + std::to_string(ident));
    }
    dirty_ = true;
    return true;
}

void Session::key(const SDL_KeyboardEvent& k) {
    bool down = k.type == SDL_KEYDOWN;
    SDL_Scancode sc = k.keysym.scancode;
    bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0, shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    if (consoleKey(sc, down) || listKey(sc, down)) return;
    if (help_ && sc == SDL_SCANCODE_ESCAPE) {
        if (down) help_ = false;
        dirty_ = true;
        return;
    }
    // The host's own keys never reach the keyboard device, except while a gauge holds the
    // keyboard exclusively: then every key is the device's, as the simulator gives up its own
    // (a value being typed into the console or the window list's keys still come first).
    bool own = (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12 && sc != SDL_SCANCODE_F10) ||
               sc == SDL_SCANCODE_PAUSE ||
               (ctrl && (sc == SDL_SCANCODE_Q || sc == SDL_SCANCODE_N || sc == SDL_SCANCODE_P ||
                         sc == SDL_SCANCODE_E || sc == SDL_SCANCODE_G || sc == SDL_SCANCODE_A ||
                         (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)));
    if (plat::keyboardHeldExclusively()) own = false;
    if (own) {
        if (!down || k.repeat) return;
        note_.clear();
        if (hostKey(sc, ctrl, shift)) dirty_ = true;
        return;
    }
    if (k.repeat) return;  // the device reports a held key once
    if (std::uint8_t pc = pcScanCode(sc)) {
        plat::pushKey(pc, down);
        if (recorder_) {
            char line[32];
            std::snprintf(line, sizeof line, "key 0x%02X %s", pc, down ? "down" : "up");
            recorder_->action(line);
        }
    }
}

void Session::pointerMoved(int x, int y) {
    if (x == mouseX_ && y == mouseY_) return;
    mouseX_ = x;
    mouseY_ = y;
    if (state_.dragging()) {
        if (auto line = state_.dragTo(x, (SDL_GetModState() & KMOD_SHIFT) != 0)) perform(*line, false);
        return;
    }
    if (pressed_ && (leftHeld_ || rightHeld_)) {
        Target t = designPoint(*pressed_, x, y);
        host_.moveHeld(t.x, t.y);
        if (leftHeld_ && pressed_->connected) {
            host_.click(*pressed_, t.x, t.y, MouseLeftDrag);
            if (recorder_) recorder_->action(clickLine(*pressed_, t.x, t.y, MouseLeftDrag));
        }
        dirty_ = true;
    }
    MouseHover over;
    if (!list_)
        for (const Target& t : targetsAt(x, y)) {
            over = host_.hover(*t.placement, t.x, t.y);
            if (over.cursor != NoCursor || over.tooltip || over.clickable) break;
        }
    if (over.tooltip != hover_.tooltip) {
        if (tooltipShown_) dirty_ = true;
        tooltipShown_ = false;
        hoverSince_ = seconds();
    } else if (tooltipShown_) {
        dirty_ = true;  // the tooltip follows the pointer
    }
    hover_ = over;
    setCursor(over.cursor);
}

void Session::consoleButton(const SDL_MouseButtonEvent& b, bool down) {
    int row = state_.rowAt(b.y);
    if (!down) {
        if (state_.dragging()) {
            // The drag as one change: where it ended.
            auto line = state_.dragTo(b.x, (SDL_GetModState() & KMOD_SHIFT) != 0);
            state_.endDrag();
            if (b.x == dragStartX_)
                state_.beginEdit(row);  // a click without a drag types a value
            else if (line)
                perform(*line);
        }
        return;
    }
    if (row < 0 || state_.rows()[static_cast<std::size_t>(row)].keptByHost) return;
    state_.cancel();
    state_.beginDrag(row, b.x);
    dragStartX_ = b.x;
}

void Session::listButton(int y) {
    std::size_t row = static_cast<std::size_t>(std::max(0, y - ListTop) / ListRowHeight) + listFirst();
    if (y < ListTop || row >= layout_.windows.size()) return;
    listChoice_ = row;
    std::uint32_t ident = layout_.windows[row].ident;
    perform((host_.windowOpen(ident) ? "close " : "open ") + std::to_string(ident));
}

void Session::button(const SDL_MouseButtonEvent& b, bool down) {
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
    bool left = b.button == SDL_BUTTON_LEFT;
    tooltipShown_ = false;
    hoverSince_ = seconds();
    dirty_ = true;
    if (console_ && (b.x >= panelWidth() || state_.dragging()) && !leftHeld_ && !rightHeld_) {
        if (left) consoleButton(b, down);
        return;
    }
    if (list_) {
        if (down && left) listButton(b.y);
        return;
    }
    if (down) {
        std::uint32_t bits = left ? MouseLeftSingle : MouseRightSingle;
        auto targets = targetsAt(b.x, b.y);
        pressed_ = targets.empty() ? nullptr : targets.front().placement;
        for (const Target& t : targets)
            if (host_.press(*t.placement, t.x, t.y, bits)) {
                pressed_ = t.placement;
                if (recorder_) recorder_->action(clickLine(*t.placement, t.x, t.y, bits));
                break;
            }
        host_.applyWindowRequests();
        (left ? leftHeld_ : rightHeld_) = true;
        nextRepeat_ = seconds() + RepeatDelay;
        return;
    }
    if (left && leftHeld_ && pressed_ && pressed_->connected) {
        Target t = designPoint(*pressed_, b.x, b.y);
        if (host_.click(*pressed_, t.x, t.y, MouseLeftRelease) && recorder_)
            recorder_->action(clickLine(*pressed_, t.x, t.y, MouseLeftRelease));
    }
    (left ? leftHeld_ : rightHeld_) = false;
    if (!leftHeld_ && !rightHeld_) {
        host_.releaseHeld();
        pressed_ = nullptr;
    }
    host_.applyWindowRequests();
    if (host_.layoutGeneration() != shownLayout_) followOpenWindows();
}

Session::Target Session::designPoint(Placement& p, int x, int y) const {
    const ScreenPlace* w = placeOf(p.window);
    double wx = x - (w ? w->x : 0) - p.x, wy = y - (w ? w->y : 0) - p.y;
    return {&p, static_cast<int>(std::floor(wx / p.scaleX)), static_cast<int>(std::floor(wy / p.scaleY))};
}

std::vector<Session::Target> Session::targetsAt(int x, int y) const {
    std::vector<Target> out;
    if (x >= panelWidth() || y >= panelHeight()) return out;
    for (auto id = order_.rbegin(); id != order_.rend(); ++id) {
        const ScreenPlace* w = placeOf(*id);
        if (!w || !drawn(*id)) continue;
        if (x < w->x || y < w->y || x >= w->x + w->width || y >= w->y + w->height) continue;
        const auto& placements = host_.placements();
        for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
            Placement& pl = **p;
            if (pl.window != w->ident || !pl.installed) continue;
            int px = x - w->x, py = y - w->y;
            if (px < pl.x || py < pl.y || px >= pl.x + pl.width || py >= pl.y + pl.height) continue;
            out.push_back(designPoint(pl, x, y));
        }
        break;  // the topmost drawn window under the pointer takes it
    }
    return out;
}

void Session::setCursor(std::int32_t number) {
    if (number == cursorShown_) return;
    cursorShown_ = number;
    SDL_Cursor* c = number == 1 ? upCursor_ : number == 2 ? downCursor_ : number == 5 ? handCursor_ : nullptr;
    SDL_SetCursor(c ? c : SDL_GetDefaultCursor());
}

// Puts together one box of the screen from the panel windows' standing pictures, in their
// order on the screen.
void Session::compose(const PixelBox& box) {
    cairo_t* cr = cairo_create(screen_.get());
    cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, panelWidth(), panelHeight());
    cairo_clip(cr);
    setRgb(cr, DesktopColour);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::uint32_t id : order_) {
        const ScreenPlace* w = placeOf(id);
        if (!w || !drawn(id)) continue;
        const WindowPicture* pic = host_.paintWindow(id);
        if (!pic || !pic->surface) continue;
        cairo_set_source_surface(cr, pic->surface.get(), w->x, w->y);
        cairo_rectangle(cr, w->x, w->y, w->width, w->height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
}

void Session::overlay(const PixelBox& box) {
    overlays_.push_back(box);
    changed_.push_back(box);
}

void Session::present() {
    dirty_ = false;
    ++framesCounted_;
    changed_.clear();
    PixelBox panelArea{0, 0, panelWidth(), panelHeight()};
    if (everything_ || shownLayout_ != host_.layoutGeneration()) {
        if (shownLayout_ != host_.layoutGeneration()) followOpenWindows();
        cairo_t* cr = cairo_create(screen_.get());
        setRgb(cr, DesktopColour);
        cairo_paint(cr);
        cairo_destroy(cr);
        compose(panelArea);
        for (std::uint32_t id : order_)
            if (WindowPicture* pic = drawn(id) ? host_.paintWindow(id) : nullptr) pic->damage.clear();
        changed_.push_back({0, 0, width_, height_});
        everything_ = false;
        shownLayout_ = host_.layoutGeneration();
    } else {
        copyRepaintedBoxes();
        for (const PixelBox& o : overlays_) {
            if (o.meets(panelArea)) compose(o);
            changed_.push_back(o);
        }
    }
    overlays_.clear();
    cairo_t* cr = cairo_create(screen_.get());
    if (outline_) drawOutline(cr);
    drawStatus(cr);
    changed_.push_back({0, panelHeight(), width_, height_});
    if (console_) drawConsole(cr);
    if (tooltipShown_ && hover_.tooltip && !list_) drawTooltip(cr);
    if (list_) drawList(cr);
    if (help_) drawHelp(cr);
    cairo_destroy(cr);
    cairo_surface_flush(screen_.get());
    sendChangedBoxes();
}

// Copies what the panel windows repainted since they were last shown onto the screen
// picture, and takes their damage as shown.
void Session::copyRepaintedBoxes() {
    cairo_t* cr = cairo_create(screen_.get());
    cairo_rectangle(cr, 0, 0, panelWidth(), panelHeight());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::uint32_t id : order_) {
        const ScreenPlace* w = placeOf(id);
        if (!w || !drawn(id)) continue;
        WindowPicture* pic = host_.paintWindow(id);
        if (!pic || !pic->surface) continue;
        for (const PixelBox& d : pic->damage) {
            PixelBox box{w->x + d.x0, w->y + d.y0, w->x + d.x1, w->y + d.y1};
            cairo_set_source_surface(cr, pic->surface.get(), w->x, w->y);
            cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            cairo_fill(cr);
            changed_.push_back(box);
        }
        pic->damage.clear();  // shown
    }
    cairo_destroy(cr);
    // A window above may cover what a lower one repainted: compose those boxes again.
    if (order_.size() > 1)
        for (const PixelBox& b : changed_) compose(b);
}

// Sends the changed boxes of the screen picture to the window.
void Session::sendChangedBoxes() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(changed_.size());
    int tw = std::min(width_, target->w), th = std::min(height_, target->h);
    for (const PixelBox& b : changed_) {
        SDL_Rect r{std::clamp(b.x0, 0, tw), std::clamp(b.y0, 0, th), 0, 0};
        r.w = std::clamp(b.x1, 0, tw) - r.x;
        r.h = std::clamp(b.y1, 0, th) - r.y;
        if (r.w <= 0 || r.h <= 0) continue;
        SDL_Rect to = r;
        SDL_BlitSurface(screenSdl_, &r, target, &to);
        rects.push_back(r);
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void Session::drawStatus(cairo_t* cr) {
    cairo_save(cr);
    int top = panelHeight();
    cairo_rectangle(cr, 0, top, width_, StatusLineHeight);
    cairo_clip(cr);
    setRgb(cr, 0x1C1E22);
    cairo_paint(cr);
    double t = host_.simSeconds();
    double since = seconds() - fpsSince_;
    double fps = fps_ > 0 || since < 0.05 ? fps_ : framesCounted_ / since;  // before the first full second
    int h = static_cast<int>(t / 3600), m = static_cast<int>(std::fmod(t, 3600) / 60);
    double s = std::fmod(t, 60);
    char text[400];
    std::snprintf(text, sizeof text, "sim %d:%02d:%04.1f    speed \u00d7%d%s    %.1f fps%s%s%s    %s", h, m, s,
                  Speeds[speed_], paused_ ? "  (paused)" : "", fps, host_.night() ? "    night" : "",
                  recorder_ ? "    recording" : "", note_.empty() ? "" : ("    " + note_).c_str(),
                  note_.empty() ? "F1 keys" : "");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    setRgb(cr, paused_ ? 0xE0B040 : 0xC8CCD0);
    cairo_move_to(cr, 8, top + StatusLineHeight - 7);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

void Session::drawConsole(cairo_t* cr) {
    int x = panelWidth();
    state_.draw(cr, x, 0, panelHeight());
    changed_.push_back({x, 0, width_, panelHeight()});
}

void Session::drawTooltip(cairo_t* cr) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t te;
    cairo_text_extents(cr, hover_.tooltip, &te);
    double w = te.x_advance + 10, h = 18;
    double x = std::clamp(mouseX_ + 12.0, 0.0, std::max(0.0, width_ - w)),
           y = std::clamp(mouseY_ + 18.0, 0.0, std::max(0.0, height_ - h));
    setRgb(cr, 0xFFF8C8);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill_preserve(cr);
    setRgb(cr, 0x404040);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setRgb(cr, 0x101010);
    cairo_move_to(cr, x + 5, y + 13);
    cairo_show_text(cr, hover_.tooltip);
    cairo_restore(cr);
    overlay({static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2});
}

// Every mouse area of the drawn windows' gauges as a yellow frame, with its tooltip.
void Session::drawOutline(cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, panelWidth(), panelHeight());
    cairo_clip(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_line_width(cr, 1);
    for (std::uint32_t id : order_) {
        const ScreenPlace* w = placeOf(id);
        if (!w || !drawn(id)) continue;
        for (const auto& pl : host_.placements()) {
            if (pl->window != id || !pl->installed) continue;
            for (const OutlinedArea& a : mouseAreasOf(*pl)) {
                double x0 = w->x + pl->x + a.x * pl->scaleX, y0 = w->y + pl->y + a.y * pl->scaleY;
                double ww = a.width * pl->scaleX, hh = a.height * pl->scaleY;
                setRgb(cr, a.clickable ? 0xFFD020 : 0x60A0FF);
                cairo_rectangle(cr, std::floor(x0) + 0.5, std::floor(y0) + 0.5, std::max(1.0, ww - 1), std::max(1.0, hh - 1));
                cairo_stroke(cr);
                if (a.tooltip) {
                    cairo_text_extents_t te;
                    cairo_text_extents(cr, a.tooltip, &te);
                    setRgb(cr, 0x000000, 0.7);
                    cairo_rectangle(cr, x0 + 1, y0 + 1, te.x_advance + 4, 13);
                    cairo_fill(cr);
                    setRgb(cr, 0xFFF0A0);
                    cairo_move_to(cr, x0 + 3, y0 + 11);
                    cairo_show_text(cr, a.tooltip);
                }
            }
        }
    }
    cairo_restore(cr);
    overlay({0, 0, panelWidth(), panelHeight()});
}

// The panel windows by name, in the panel file's order: open ones ticked, windows without
// gauges said empty (they are never drawn).
void Session::drawList(cairo_t* cr) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    std::size_t n = layout_.windows.size(), first = listFirst();
    std::size_t shown = std::min(n - std::min(n, first), listFits());
    double w = std::min(panelWidth() - 16.0, 560.0), h = static_cast<double>(shown) * ListRowHeight + 34;
    double x = 8, y = ListTop - 26;
    setRgb(cr, 0x000000, 0.86);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setRgb(cr, 0xFFFFFF);
    cairo_move_to(cr, x + 10, y + 18);
    cairo_show_text(cr, "Panel windows: click one, or Up/Down and Enter, to open or close it (F5 closes this list)");
    const auto& windows = host_.windows();
    for (std::size_t i = 0; i < shown; ++i) {
        std::size_t k = first + i;
        const PanelWindow& pw = windows[k];
        double ry = ListTop + static_cast<double>(i) * ListRowHeight;
        if (k == listChoice_) {
            setRgb(cr, 0x304860);
            cairo_rectangle(cr, x + 4, ry, w - 8, ListRowHeight);
            cairo_fill(cr);
        }
        char text[300];
        std::snprintf(text, sizeof text, "%s %2zu  %-4u %s%s", pw.open ? "\u2611" : "\u2610", k + 1,
                      static_cast<unsigned>(pw.config.ident), pw.config.title.c_str(),
                      pw.placements.empty() ? "  (empty: nothing to show)" : "");
        setRgb(cr, pw.placements.empty() ? 0x808890 : pw.open ? 0xF0F0F0 : 0xB8C0C8);
        cairo_move_to(cr, x + 12, ry + ListRowHeight - 5);
        cairo_show_text(cr, text);
    }
    cairo_restore(cr);
    overlay({static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2});
}

void Session::drawHelp(cairo_t* cr) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    double line = 19, keyWidth = 200;
    std::size_t rows = std::size(HostKeys) + 3;
    double w = std::min(width_ - 20.0, 640.0), h = static_cast<double>(rows) * line + 16;
    double x = (width_ - w) / 2, y = std::max(4.0, (panelHeight() - h) / 2);
    setRgb(cr, 0x000000, 0.82);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    double ty = y + 8 + line - 5;
    setRgb(cr, 0xFFFFFF);
    cairo_move_to(cr, x + 12, ty);
    cairo_show_text(cr, "panelhost keys");
    ty += line;
    for (const HostKey& k : HostKeys) {
        setRgb(cr, 0xF0C060);
        cairo_move_to(cr, x + 12, ty);
        cairo_show_text(cr, k.key);
        setRgb(cr, 0xE0E0E0);
        cairo_move_to(cr, x + 12 + keyWidth, ty);
        cairo_show_text(cr, k.action);
        ty += line;
    }
    setRgb(cr, 0xA0A8B0);
    cairo_move_to(cr, x + 12, ty + line / 2);
    cairo_show_text(cr, "Every other key goes to the gauges' PC keyboard device.");
    cairo_restore(cr);
    overlay({static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2});
}

void Session::screenshot() {
    if (dirty_) present();  // with what the keys and clicks before it did
    plat::LocalTime t = plat::clock().localTime();
    char name[96];
    std::snprintf(name, sizeof name, "panelhost-%04d%02d%02d-%02d%02d%02d-%d.png", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, ++shots_);
    std::error_code ec;
    std::filesystem::create_directories(options_.screenshotDir, ec);
    auto file = options_.screenshotDir / name;
    cairo_surface_flush(screen_.get());
    auto png = pngBytes(screen_.get());
    std::string error = "cannot write " + file.string() + ": the picture cannot be encoded";
    if (png && writeOutputFile(file, *png, error))
        std::printf("panelhost: screenshot %s\n", file.c_str());
    else
        std::fprintf(stderr, "panelhost: %s\n", error.c_str());
    std::fflush(stdout);
}

}  // namespace

ScreenLayout screenLayout(const Host& host) {
    ScreenLayout l;
    for (const auto& w : host.windows()) {
        ScreenPlace p{w.config.ident, static_cast<int>(std::lround(std::max(0, w.config.x) * host.zoom())),
                      static_cast<int>(std::lround(std::max(0, w.config.y) * host.zoom())), host.zoomed(w.config.width),
                      host.zoomed(w.config.height)};
        l.width = std::max(l.width, p.x + p.width);
        l.height = std::max(l.height, p.y + p.height);
        l.windows.push_back(p);
    }
    l.width = std::max(l.width, 1);
    l.height = std::max(l.height, 1);
    return l;
}

std::uint8_t pcScanCode(int sdlScancode) {
    for (const KeyCode& k : KeyCodes)
        if (k.sdl == sdlScancode) return k.pc;
    return 0;
}

bool displayAvailable(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return true;
    why = "no display (DISPLAY is not set)";
    return false;
}

int runWindow(Host& host, const WindowOptions& options) {
    Session s(host, options);
    return s.run();
}

}  // namespace host
