// The layout: where each panel window lies on the screen window at the zoom, which open
// windows are drawn and in what order (the one opened last on top), the window's title and
// size, and the layout made anew after a zoom or a reload.
//
// Reads the panel file's windows and the zoom; writes the SDL window's size and title.
#include "host/window/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host::window {
namespace {

// The layout after a zoom or a reload: where every window lies, which are open and on top.
void newLayout(Session& s) {
    s.layout = screenLayout(s.host);
    s.order.clear();
    s.wasOpen.clear();
    followOpenWindows(s);
    s.pointer.pressed = nullptr;
    s.pointer.leftHeld = s.pointer.rightHeld = false;
    s.pointer.hover = {};  // its tooltip was the module's text
    s.pointer.tooltipShown = false;
    s.screen.everything = true;
    s.dirty = true;
}

}  // namespace

const ScreenPlace* placeOf(const Session& s, std::uint32_t ident) {
    for (const auto& w : s.layout.windows)
        if (w.ident == ident) return &w;
    return nullptr;
}

// A panel window without gauges has nothing to show: it is not drawn and takes no clicks.
bool drawn(const Session& s, std::uint32_t ident) {
    for (const auto& w : s.host.windows())
        if (w.config.ident == ident) return w.open && !w.placements.empty();
    return false;
}

// The panel's title: that of its main window (ident 0), else of its first window, else the
// file's name.
std::string title(const Session& s) {
    std::string t;
    for (const auto& w : s.host.windows())
        if (w.config.ident == 0 || t.empty()) {
            if (!w.config.title.empty()) t = w.config.title;
            if (w.config.ident == 0 && !t.empty()) break;
        }
    return (t.empty() ? "panel" : t) + " \u2014 panelhost";
}

// A window that opened since the last look comes on top; closed ones leave the order and
// take the tooltip with them.
void followOpenWindows(Session& s) {
    std::vector<std::uint32_t> open;
    for (const auto& w : s.layout.windows)
        if (s.host.windowOpen(w.ident)) open.push_back(w.ident);
    auto closed = std::erase_if(s.order, [&](std::uint32_t id) { return std::find(open.begin(), open.end(), id) == open.end(); });
    if (closed > 0) {
        // The tooltip was the text of an area that may have closed with its window: it goes,
        // until the pointer moves onto an area again.
        s.pointer.hover = {};
        s.pointer.tooltipShown = false;
        s.dirty = true;
    }
    for (std::uint32_t id : open)
        if (std::find(s.wasOpen.begin(), s.wasOpen.end(), id) == s.wasOpen.end()) {
            std::erase(s.order, id);
            s.order.push_back(id);
        }
    s.wasOpen = std::move(open);
}

// The space the window may take on its display: the display's usable bounds (without the
// desktop's own bars), less the window's frame where the window manager has drawn one.
Size displaySpace(const Session& s) {
    SDL_Rect r{0, 0, 1 << 14, 1 << 14};
    int display = s.screen.window ? SDL_GetWindowDisplayIndex(s.screen.window) : 0;
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &r) != 0) return {r.w, r.h};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (s.screen.window && SDL_GetWindowBordersSize(s.screen.window, &top, &left, &bottom, &right) == 0) {
        r.w -= left + right;
        r.h -= top + bottom;
    }
    return {std::max(r.w, 1), std::max(r.h, 1)};
}

// The window's size for the panel at its zoom, with the console beside it when shown; a
// zoom at which that would not fit the display is brought down to the one that fits.
void fitWindow(Session& s) {
    const int console = s.console ? StateConsole::Width : 0, least = s.console ? 420 : 1;
    Size space = displaySpace(s);
    double fits = fittingZoom(s.host, space.width - console, space.height - StatusLineHeight);
    if (s.host.zoom() > fits) {
        s.host.setZoom(fits);
        newLayout(s);
    }
    Size open = openExtent(s.host, s.host.zoom());
    int w = std::max(open.width, 480) + console;
    int h = std::max(open.height, least) + StatusLineHeight;
    SDL_SetWindowSize(s.screen.window, w, h);
    SDL_GetWindowSize(s.screen.window, &w, &h);
    resizeScreen(s, w, h);
}

// The user made the window another size: the panel is scaled to fill it.
void windowResized(Session& s, int width, int height) {
    if (width == s.screen.width && height == s.screen.height) return;  // the size the window was given
    const int console = s.console ? StateConsole::Width : 0;
    double zoom = fittingZoom(s.host, width - console, height - StatusLineHeight);
    if (zoom != s.host.zoom()) {
        s.host.setZoom(zoom);
        newLayout(s);
    }
    resizeScreen(s, width, height);
    char text[80];
    std::snprintf(text, sizeof text, "zoom x%.2f", s.host.zoom());
    s.note = text;
    std::snprintf(text, sizeof text, "window: resized to %dx%d, %s", width, height, s.note.c_str());
    s.host.trace(text);
}

// Zooms in or out to the next of the zoom steps (from any zoom a resize gave), or back to x1.
void stepZoom(Session& s, int direction) {
    double now = s.host.zoom(), zoom = direction == 0 ? 1 : now;
    if (direction > 0) {
        auto next = std::find_if(Zooms.begin(), Zooms.end(), [&](double z) { return z > now * 1.001; });
        if (next != Zooms.end()) zoom = *next;
    } else if (direction < 0) {
        auto next = std::find_if(Zooms.rbegin(), Zooms.rend(), [&](double z) { return z < now * 0.999; });
        if (next != Zooms.rend()) zoom = *next;
    }
    s.host.setZoom(zoom);
    newLayout(s);
    fitWindow(s);
    char text[60];
    if (s.host.zoom() < zoom)
        std::snprintf(text, sizeof text, "zoom x%.2f (x%g would not fit the screen)", s.host.zoom(), zoom);
    else
        std::snprintf(text, sizeof text, "zoom x%g", zoom);
    s.note = text;
}

void reloadPanel(Session& s, bool unloadModules) {
    double zoom = s.host.zoom();
    perform(s, unloadModules ? "unload" : "reload");
    s.host.setZoom(zoom);  // a new panel file is laid out at the zoom
    newLayout(s);
    SDL_SetWindowTitle(s.screen.window, title(s).c_str());
    s.note = unloadModules ? "panel file and modules reloaded" : "gauges reinstalled";
}

}  // namespace host::window

namespace host {

// What a panel window takes on the screen window at a zoom (as the host lays it out).
namespace {

ScreenPlace screenPlace(const PanelWindow& w, double zoom) {
    auto scaled = [&](int design) { return static_cast<int>(std::lround(std::max(0, design) * zoom)); };
    return {w.config.ident, scaled(w.config.x), scaled(w.config.y), std::max(1, scaled(w.config.width)),
            std::max(1, scaled(w.config.height))};
}

}  // namespace

Size openExtent(const Host& host, double zoom) {
    Size all{1, 1}, open{0, 0};
    for (const auto& w : host.windows()) {
        ScreenPlace p = screenPlace(w, zoom);
        all = {std::max(all.width, p.x + p.width), std::max(all.height, p.y + p.height)};
        if (w.open && !w.placements.empty())
            open = {std::max(open.width, p.x + p.width), std::max(open.height, p.y + p.height)};
    }
    return open.width > 0 ? open : all;
}

double fittingZoom(const Host& host, int width, int height) {
    Size design = openExtent(host, 1);
    double zoom = std::min(static_cast<double>(std::max(width, 1)) / design.width,
                           static_cast<double>(std::max(height, 1)) / design.height);
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // A pixel's rounding may carry a window past the edge: a hair less then.
    for (int k = 0; k < 100 && zoom > MinZoom; ++k) {
        Size at = openExtent(host, zoom);
        if (at.width <= width && at.height <= height) break;
        zoom = std::max(MinZoom, zoom * 0.998);
    }
    return zoom;
}

ScreenLayout screenLayout(const Host& host) {
    ScreenLayout l;
    for (const auto& w : host.windows()) {
        ScreenPlace p = screenPlace(w, host.zoom());
        l.width = std::max(l.width, p.x + p.width);
        l.height = std::max(l.height, p.y + p.height);
        l.windows.push_back(p);
    }
    l.width = std::max(l.width, 1);
    l.height = std::max(l.height, 1);
    return l;
}

}  // namespace host
