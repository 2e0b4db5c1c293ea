// The mouse on the panel: pressing, holding, dragging and releasing on the gauges' mouse
// areas (recorded as their script lines), hovering with the gauges' tooltips and cursors,
// and which gauge lies under a point of the screen window.
//
// Reads the gauges' mouse lists through the host; writes their clicks, and click lines into
// the recording.
#include "host/window/session.h"

#include <algorithm>
#include <cmath>

namespace host::window {
namespace {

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

void press(Session& s, const SDL_MouseButtonEvent& b, bool left) {
    Pointer& p = s.pointer;
    std::uint32_t bits = left ? MouseLeftSingle : MouseRightSingle;
    auto targets = targetsAt(s, b.x, b.y);
    p.pressed = targets.empty() ? nullptr : targets.front().placement;
    for (const Target& t : targets)
        if (s.host.press(*t.placement, t.x, t.y, bits)) {
            p.pressed = t.placement;
            if (s.recorder) s.recorder->action(clickLine(*t.placement, t.x, t.y, bits));
            break;
        }
    s.host.applyWindowRequests();
    (left ? p.leftHeld : p.rightHeld) = true;
    p.nextRepeat = seconds() + RepeatDelay;
}

void release(Session& s, const SDL_MouseButtonEvent& b, bool left) {
    Pointer& p = s.pointer;
    if (left && p.leftHeld && p.pressed && p.pressed->connected) {
        Target t = designPoint(s, *p.pressed, b.x, b.y);
        if (s.host.click(*p.pressed, t.x, t.y, MouseLeftRelease) && s.recorder)
            s.recorder->action(clickLine(*p.pressed, t.x, t.y, MouseLeftRelease));
    }
    (left ? p.leftHeld : p.rightHeld) = false;
    if (!p.held()) {
        s.host.releaseHeld();
        p.pressed = nullptr;
    }
    s.host.applyWindowRequests();
    if (s.host.layoutGeneration() != s.screen.shownLayout) followOpenWindows(s);
}

}  // namespace

void pointerMoved(Session& s, int x, int y) {
    Pointer& p = s.pointer;
    if (x == p.x && y == p.y) return;
    p.x = x;
    p.y = y;
    if (s.state.dragging()) {
        if (auto line = s.state.dragTo(x, (SDL_GetModState() & KMOD_SHIFT) != 0)) perform(s, *line, false);
        return;
    }
    if (p.pressed && p.held()) {
        Target t = designPoint(s, *p.pressed, x, y);
        s.host.moveHeld(t.x, t.y);
        if (p.leftHeld && p.pressed->connected) {
            s.host.click(*p.pressed, t.x, t.y, MouseLeftDrag);
            if (s.recorder) s.recorder->action(clickLine(*p.pressed, t.x, t.y, MouseLeftDrag));
        }
        s.dirty = true;
    }
    MouseHover over;
    if (!s.list)
        for (const Target& t : targetsAt(s, x, y)) {
            over = s.host.hover(*t.placement, t.x, t.y);
            if (over.cursor != NoCursor || over.tooltip || over.clickable) break;
        }
    if (over.tooltip != p.hover.tooltip) {
        if (p.tooltipShown) s.dirty = true;
        p.tooltipShown = false;
        p.hoverSince = seconds();
    } else if (p.tooltipShown) {
        s.dirty = true;  // the tooltip follows the pointer
    }
    p.hover = over;
    setCursor(p, over.cursor);
}

void button(Session& s, const SDL_MouseButtonEvent& b, bool down) {
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
    bool left = b.button == SDL_BUTTON_LEFT;
    s.pointer.tooltipShown = false;
    s.pointer.hoverSince = seconds();
    s.dirty = true;
    if (s.console && (b.x >= s.panelWidth() || s.state.dragging()) && !s.pointer.held()) {
        if (left) consoleButton(s, b, down);
        return;
    }
    if (s.list) {
        if (down && left) windowListClick(s, b.y);
        return;
    }
    if (down)
        press(s, b, left);
    else
        release(s, b, left);
}

Target designPoint(const Session& s, Placement& p, int x, int y) {
    const ScreenPlace* w = placeOf(s, p.window);
    double wx = x - (w ? w->x : 0) - p.x, wy = y - (w ? w->y : 0) - p.y;
    return {&p, static_cast<int>(std::floor(wx / p.scaleX)), static_cast<int>(std::floor(wy / p.scaleY))};
}

std::vector<Target> targetsAt(const Session& s, int x, int y) {
    std::vector<Target> out;
    if (x >= s.panelWidth() || y >= s.panelHeight()) return out;
    for (auto id = s.order.rbegin(); id != s.order.rend(); ++id) {
        const ScreenPlace* w = placeOf(s, *id);
        if (!w || !drawn(s, *id)) continue;
        if (x < w->x || y < w->y || x >= w->x + w->width || y >= w->y + w->height) continue;
        const auto& placements = s.host.placements();
        for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
            Placement& pl = **p;
            if (pl.window != w->ident || !pl.installed) continue;
            int px = x - w->x, py = y - w->y;
            if (px < pl.x || py < pl.y || px >= pl.x + pl.width || py >= pl.y + pl.height) continue;
            out.push_back(designPoint(s, pl, x, y));
        }
        break;  // the topmost drawn window under the pointer takes it
    }
    return out;
}

void makeCursors(Pointer& pointer) {
    pointer.upCursor = arrowCursor(true);
    pointer.downCursor = arrowCursor(false);
    pointer.handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

void setCursor(Pointer& pointer, std::int32_t number) {
    if (number == pointer.cursorShown) return;
    pointer.cursorShown = number;
    SDL_Cursor* c = number == 1   ? pointer.upCursor
                    : number == 2 ? pointer.downCursor
                    : number == 5 ? pointer.handCursor
                                  : nullptr;
    SDL_SetCursor(c ? c : SDL_GetDefaultCursor());
}

}  // namespace host::window
