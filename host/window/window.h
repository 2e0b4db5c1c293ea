// panelhost's interactive window: the panel windows at their positions on one SDL2 window,
// running in real time at the host frame rate (optionally sped up), with the mouse going to
// the gauges' mouse areas, keys to the platform keyboard device, and the host's own keys
// (pause, speed, panel windows, state console, zoom, reload, outline, marks, screenshot,
// quit) listed in a help overlay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

class OutputFile;

struct WindowOptions {
    std::filesystem::path screenshotDir = ".";  // where the screenshot key writes its PNG files
    std::filesystem::path record;               // where the session is written as a script; empty: not recorded
    std::filesystem::path world;                // the world the aircraft was started in (--world); a recording loads it first
    // The record file, opened when the program started (so that one that cannot be written
    // is refused before anything is done); the session is written into it at the close.
    OutputFile* recordFile = nullptr;
};

// Where each panel window sits on the screen window, in window pixels; the status line lies
// below the panel area.
struct ScreenPlace {
    std::uint32_t ident = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
struct ScreenLayout {
    int width = 0, height = 0;  // the panel area
    std::vector<ScreenPlace> windows;  // in the panel file's order, later ones on top
};
ScreenLayout screenLayout(const Host& host);
constexpr int StatusLineHeight = 22;

// The zooms the window goes between when it is resized.
constexpr double MinZoom = 0.1, MaxZoom = 4;
struct Size {
    int width = 0, height = 0;
};
// Where the open panel windows that have gauges reach on the screen window at a zoom (all
// the panel's windows when none of them is open).
Size openExtent(const Host& host, double zoom);
// The largest zoom (within MinZoom..MaxZoom) at which the open panel windows fit a panel
// area of width by height window pixels.
double fittingZoom(const Host& host, int width, int height);

// The PC keyboard scan code (the DirectInput numbering the gauges read) of an SDL scancode;
// 0 for keys the PC keyboard has no code for.
std::uint8_t pcScanCode(int sdlScancode);

// Whether there is a display to open a window on; otherwise `why` says what is missing.
bool displayAvailable(std::string& why);

// Opens the window and runs the panel until the user quits; the exit code.
int runWindow(Host& host, const WindowOptions& options);

}  // namespace host
