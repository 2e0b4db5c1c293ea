// The screen picture: put together from the panel windows' standing pictures in their order
// on the screen (only what they repainted, once the whole has been composed), the status
// line and the overlays drawn over it, and the changed boxes sent to the SDL window.
//
// Reads the panel windows' standing pictures; writes the SDL window's pixels.
#include "host/window/session.h"

#include <algorithm>
#include <cstdio>

namespace host::window {
namespace {

constexpr std::uint32_t DesktopColour = 0x101214;

// Puts together one box of the screen from the panel windows' standing pictures, in their
// order on the screen.
void compose(Session& s, const PixelBox& box) {
    cairo_t* cr = cairo_create(s.screen.picture.get());
    cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, s.panelWidth(), s.panelHeight());
    cairo_clip(cr);
    setRgb(cr, DesktopColour);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::uint32_t id : s.order) {
        const ScreenPlace* w = placeOf(s, id);
        if (!w || !drawn(s, id)) continue;
        const WindowPicture* pic = s.host.paintWindow(id);
        if (!pic || !pic->surface) continue;
        cairo_set_source_surface(cr, pic->surface.get(), w->x, w->y);
        cairo_rectangle(cr, w->x, w->y, w->width, w->height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
}

// The whole screen composed again, the panel windows' damage taken as shown.
void composeEverything(Session& s) {
    if (s.screen.shownLayout != s.host.layoutGeneration()) followOpenWindows(s);
    cairo_t* cr = cairo_create(s.screen.picture.get());
    setRgb(cr, DesktopColour);
    cairo_paint(cr);
    cairo_destroy(cr);
    compose(s, {0, 0, s.panelWidth(), s.panelHeight()});
    for (std::uint32_t id : s.order)
        if (WindowPicture* pic = drawn(s, id) ? s.host.paintWindow(id) : nullptr) pic->damage.clear();
    s.screen.changed.push_back({0, 0, s.screen.width, s.screen.height});
    s.screen.everything = false;
    s.screen.shownLayout = s.host.layoutGeneration();
}

// Copies what the panel windows repainted since they were last shown onto the screen
// picture, and takes their damage as shown.
void copyRepaintedBoxes(Session& s) {
    cairo_t* cr = cairo_create(s.screen.picture.get());
    cairo_rectangle(cr, 0, 0, s.panelWidth(), s.panelHeight());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::uint32_t id : s.order) {
        const ScreenPlace* w = placeOf(s, id);
        if (!w || !drawn(s, id)) continue;
        WindowPicture* pic = s.host.paintWindow(id);
        if (!pic || !pic->surface) continue;
        for (const PixelBox& d : pic->damage) {
            PixelBox box{w->x + d.x0, w->y + d.y0, w->x + d.x1, w->y + d.y1};
            cairo_set_source_surface(cr, pic->surface.get(), w->x, w->y);
            cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            cairo_fill(cr);
            s.screen.changed.push_back(box);
        }
        pic->damage.clear();  // shown
    }
    cairo_destroy(cr);
    // A window above may cover what a lower one repainted: compose those boxes again.
    if (s.order.size() > 1)
        for (const PixelBox& b : s.screen.changed) compose(s, b);
}

// Sends the changed boxes of the screen picture to the window.
void sendChangedBoxes(Session& s) {
    SDL_Surface* target = SDL_GetWindowSurface(s.screen.window);
    if (!target) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(s.screen.changed.size());
    int tw = std::min(s.screen.width, target->w), th = std::min(s.screen.height, target->h);
    for (const PixelBox& b : s.screen.changed) {
        SDL_Rect r{std::clamp(b.x0, 0, tw), std::clamp(b.y0, 0, th), 0, 0};
        r.w = std::clamp(b.x1, 0, tw) - r.x;
        r.h = std::clamp(b.y1, 0, th) - r.y;
        if (r.w <= 0 || r.h <= 0) continue;
        SDL_Rect to = r;
        SDL_BlitSurface(s.screen.sdl, &r, target, &to);
        rects.push_back(r);
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(s.screen.window, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace

void setRgb(cairo_t* cr, std::uint32_t c, double alpha) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, alpha);
}

// The screen picture at the window's size.
bool resizeScreen(Session& s, int width, int height) {
    Screen& sc = s.screen;
    if (width == sc.width && height == sc.height && sc.picture) return true;
    if (sc.sdl) SDL_FreeSurface(sc.sdl);
    sc.sdl = nullptr;
    sc.width = std::max(1, width);
    sc.height = std::max(StatusLineHeight + 1, height);
    sc.picture.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sc.width, sc.height));
    if (cairo_surface_status(sc.picture.get()) != CAIRO_STATUS_SUCCESS) return false;
    // The screen picture's pixels, 0x00RRGGBB, as SDL sees them.
    sc.sdl = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(sc.picture.get()), sc.width, sc.height,
                                                32, cairo_image_surface_get_stride(sc.picture.get()),
                                                SDL_PIXELFORMAT_RGB888);
    if (!sc.sdl) {
        std::fprintf(stderr, "panelhost: %s\n", SDL_GetError());
        return false;
    }
    sc.everything = true;
    s.dirty = true;
    return true;
}

void present(Session& s) {
    Screen& sc = s.screen;
    if (sc.shownLayout != s.host.layoutGeneration()) {
        // A window that opened past the panel area makes the window larger, or the zoom
        // smaller where the display has no more room.
        followOpenWindows(s);
        Size open = openExtent(s.host, s.host.zoom());
        if (open.width > s.panelWidth() || open.height > s.panelHeight()) fitWindow(s);
    }
    s.dirty = false;
    sc.changed.clear();
    PixelBox panelArea{0, 0, s.panelWidth(), s.panelHeight()};
    if (sc.everything || sc.shownLayout != s.host.layoutGeneration()) {
        composeEverything(s);
    } else {
        copyRepaintedBoxes(s);
        for (const PixelBox& o : sc.overlays) {
            if (o.meets(panelArea)) compose(s, o);
            sc.changed.push_back(o);
        }
    }
    sc.overlays.clear();
    cairo_t* cr = cairo_create(sc.picture.get());
    if (s.outline) drawOutline(s, cr);
    drawStatusLine(s, cr);
    sc.changed.push_back({0, s.panelHeight(), sc.width, sc.height});
    if (s.console) drawConsole(s, cr);
    if (s.pointer.tooltipShown && s.pointer.hover.tooltip && !s.list) drawTooltip(s, cr);
    if (s.list) drawWindowList(s, cr);
    if (s.help) drawHelp(s, cr);
    cairo_destroy(cr);
    cairo_surface_flush(sc.picture.get());
    sendChangedBoxes(s);
}

void overlay(Session& s, const PixelBox& box) {
    s.screen.overlays.push_back(box);
    s.screen.changed.push_back(box);
}

void overlayAround(Session& s, double x, double y, double w, double h) {
    overlay(s, {static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2});
}

}  // namespace host::window
