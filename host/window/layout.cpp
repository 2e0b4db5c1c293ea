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

// A window that opened since the last look comes on top; closed ones leave the order.
void followOpenWindows(Session& s) {
    std::vector<std::uint32_t> open;
    for (const auto& w : s.layout.windows)
        if (s.host.windowOpen(w.ident)) open.push_back(w.ident);
    std::erase_if(s.order, [&](std::uint32_t id) { return std::find(open.begin(), open.end(), id) == open.end(); });
    for (std::uint32_t id : open)
        if (std::find(s.wasOpen.begin(), s.wasOpen.end(), id) == s.wasOpen.end()) {
            std::erase(s.order, id);
            s.order.push_back(id);
        }
    s.wasOpen = std::move(open);
}

// The window's size for the panel at its zoom, with the console beside it when shown.
void fitWindow(Session& s) {
    int w = std::max(s.layout.width, 480) + (s.console ? StateConsole::Width : 0);
    int h = std::max(s.layout.height, s.console ? 420 : 1) + StatusLineHeight;
    SDL_SetWindowSize(s.screen.window, w, h);
    SDL_GetWindowSize(s.screen.window, &w, &h);
    resizeScreen(s, w, h);
}

void setZoom(Session& s, double zoom) {
    s.host.setZoom(zoom);
    newLayout(s);
    fitWindow(s);
    char text[40];
    std::snprintf(text, sizeof text, "zoom x%g", zoom);
    s.note = text;
}

void reloadPanel(Session& s, bool unloadModules) {
    perform(s, unloadModules ? "unload" : "reload");
    s.host.setZoom(Zooms[s.zoom]);  // a new panel file is laid out at the zoom
    newLayout(s);
    SDL_SetWindowTitle(s.screen.window, title(s).c_str());
    s.note = unloadModules ? "panel file and modules reloaded" : "gauges reinstalled";
}

}  // namespace host::window

namespace host {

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

}  // namespace host
