// The help overlay: the host's own keys and what they do, over the middle of the panel.
//
// Reads and writes nothing; draws into the screen picture.
#include "host/window/session.h"

#include <algorithm>
#include <iterator>

namespace host::window {
namespace {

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
    {"F11 / Shift+F11 / Ctrl+F11", "zoom in / out (x0.5 ... x3) / back to x1"},
    {"F12", "screenshot of the window (PNG)"},
    {"Ctrl+P, E, G, A", "set-ups: power on, engines running, on the ground, airborne"},
    {"Ctrl+N", "panel lights (token 10) on or off"},
    {"Ctrl+1 ... Ctrl+9, Ctrl+0", "open or close panel window 1 ... 10 of the panel file"},
    {"Ctrl+Q", "quit"},
};

}  // namespace

// The list is as wide as its longest line; on a window too small for it, it is drawn smaller
// so that it stays whole. Its lines are measured at the size they are drawn, as a smaller
// font's letters are not simply the larger one's scaled down.
void drawHelp(Session& s, cairo_t* cr) {
    constexpr const char* Heading = "panelhost keys";
    constexpr const char* Footer = "Every other key goes to the gauges' PC keyboard device.";
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    auto width = [&](const char* text) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        return e.x_advance;
    };
    // The key column's width and the box's, at a scale of the 13-pixel font.
    double keyWidth = 0, w = 0;
    auto measure = [&](double scale) {
        cairo_set_font_size(cr, 13 * scale);
        double actionWidth = 0;
        keyWidth = 0;
        for (const HostKey& k : HostKeys) {
            keyWidth = std::max(keyWidth, width(k.key) + 16 * scale);
            actionWidth = std::max(actionWidth, width(k.action));
        }
        w = 24 * scale + std::max({keyWidth + actionWidth, width(Heading), width(Footer)});
    };
    const std::size_t rows = std::size(HostKeys) + 3;
    const double needH = static_cast<double>(rows) * 19 + 16;
    const double roomW = std::max(8, s.screen.width - 8), roomH = std::max(8, s.screen.height - 8);
    double scale = 1;
    measure(scale);
    // Smaller until it fits, measured again each time at the size it would be drawn.
    for (int k = 0; k < 5 && (w > roomW || needH * scale > roomH); ++k) {
        scale *= std::min(roomW / w, roomH / (needH * scale));
        measure(scale);
    }
    double line = 19 * scale, h = needH * scale;
    double x = (s.screen.width - w) / 2, y = std::max(4.0, (s.panelHeight() - h) / 2);
    setRgb(cr, 0x000000, 0.82);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    double ty = y + 8 * scale + line - 5 * scale;
    setRgb(cr, 0xFFFFFF);
    cairo_move_to(cr, x + 12 * scale, ty);
    cairo_show_text(cr, Heading);
    ty += line;
    for (const HostKey& k : HostKeys) {
        setRgb(cr, 0xF0C060);
        cairo_move_to(cr, x + 12 * scale, ty);
        cairo_show_text(cr, k.key);
        setRgb(cr, 0xE0E0E0);
        cairo_move_to(cr, x + 12 * scale + keyWidth, ty);
        cairo_show_text(cr, k.action);
        ty += line;
    }
    setRgb(cr, 0xA0A8B0);
    cairo_move_to(cr, x + 12 * scale, ty + line / 2);
    cairo_show_text(cr, Footer);
    cairo_restore(cr);
    overlayAround(s, x, y, w, h);
}

}  // namespace host::window
