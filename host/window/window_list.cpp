// The window list: the panel windows by name, in the panel file's order, open ones ticked;
// a click on one, or Up/Down and Enter, opens or closes it.
//
// Opens and closes panel windows through the script's commands; draws into the screen picture.
#include "host/window/session.h"

#include <algorithm>
#include <cstdio>

namespace host::window {
namespace {

constexpr int RowHeight = 18;

// The list's rows: where the first lies, how many fit, which comes first (the chosen one
// stays in sight). Worked out alike for drawing and for clicks.
constexpr int Top = 30;
std::size_t rowsThatFit(const Session& s) {
    return static_cast<std::size_t>(std::max(1, (s.panelHeight() - 40) / RowHeight));
}
std::size_t firstRow(const Session& s) {
    return s.listChoice >= rowsThatFit(s) ? s.listChoice - rowsThatFit(s) + 1 : 0;
}

void toggleChosen(Session& s) {
    std::uint32_t ident = s.layout.windows[s.listChoice].ident;
    perform(s, (s.host.windowOpen(ident) ? "close " : "open ") + std::to_string(ident));
}

}  // namespace

// Windows without gauges are said empty (they are never drawn).
void drawWindowList(Session& s, cairo_t* cr) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    std::size_t n = s.layout.windows.size(), first = firstRow(s);
    std::size_t shown = std::min(n - std::min(n, first), rowsThatFit(s));
    double w = std::min(s.panelWidth() - 16.0, 560.0), h = static_cast<double>(shown) * RowHeight + 34;
    double x = 8, y = Top - 26;
    setRgb(cr, 0x000000, 0.86);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setRgb(cr, 0xFFFFFF);
    cairo_move_to(cr, x + 10, y + 18);
    cairo_show_text(cr, "Panel windows: click one, or Up/Down and Enter, to open or close it (F5 closes this list)");
    const auto& windows = s.host.windows();
    for (std::size_t i = 0; i < shown; ++i) {
        std::size_t k = first + i;
        const PanelWindow& pw = windows[k];
        double ry = Top + static_cast<double>(i) * RowHeight;
        if (k == s.listChoice) {
            setRgb(cr, 0x304860);
            cairo_rectangle(cr, x + 4, ry, w - 8, RowHeight);
            cairo_fill(cr);
        }
        char text[300];
        std::snprintf(text, sizeof text, "%s %2zu  %-4u %s%s", pw.open ? "\u2611" : "\u2610", k + 1,
                      static_cast<unsigned>(pw.config.ident), pw.config.title.c_str(),
                      pw.placements.empty() ? "  (empty: nothing to show)" : "");
        setRgb(cr, pw.placements.empty() ? 0x808890 : pw.open ? 0xF0F0F0 : 0xB8C0C8);
        cairo_move_to(cr, x + 12, ry + RowHeight - 5);
        cairo_show_text(cr, text);
    }
    cairo_restore(cr);
    overlayAround(s, x, y, w, h);
}

// Up and Down choose, Enter or Space opens or closes, Escape leaves the list.
bool windowListKey(Session& s, SDL_Scancode sc, bool down) {
    if (!s.list) return false;
    bool mine = sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_RETURN ||
                sc == SDL_SCANCODE_SPACE || sc == SDL_SCANCODE_ESCAPE;
    if (!mine) return false;
    if (!down) return true;
    std::size_t n = s.layout.windows.size();
    if (sc == SDL_SCANCODE_UP && s.listChoice > 0) --s.listChoice;
    if (sc == SDL_SCANCODE_DOWN && s.listChoice + 1 < n) ++s.listChoice;
    if (sc == SDL_SCANCODE_ESCAPE) s.list = false;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_SPACE) && s.listChoice < n) toggleChosen(s);
    s.dirty = true;
    return true;
}

void windowListClick(Session& s, int y) {
    std::size_t row = static_cast<std::size_t>(std::max(0, y - Top) / RowHeight) + firstRow(s);
    if (y < Top || row >= s.layout.windows.size()) return;
    s.listChoice = row;
    toggleChosen(s);
}

}  // namespace host::window
