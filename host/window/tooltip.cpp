// The tooltip: the text of the mouse area under the pointer, shown beside the pointer once
// it has rested there a moment.
//
// Reads and writes nothing; draws into the screen picture.
#include "host/window/session.h"

#include <algorithm>

namespace host::window {

void drawTooltip(Session& s, cairo_t* cr) {
    const char* tooltip = s.pointer.hover.tooltip;
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t te;
    cairo_text_extents(cr, tooltip, &te);
    double w = te.x_advance + 10, h = 18;
    double x = std::clamp(s.pointer.x + 12.0, 0.0, std::max(0.0, s.screen.width - w)),
           y = std::clamp(s.pointer.y + 18.0, 0.0, std::max(0.0, s.screen.height - h));
    setRgb(cr, 0xFFF8C8);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill_preserve(cr);
    setRgb(cr, 0x404040);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setRgb(cr, 0x101010);
    cairo_move_to(cr, x + 5, y + 13);
    cairo_show_text(cr, tooltip);
    cairo_restore(cr);
    overlayAround(s, x, y, w, h);
}

}  // namespace host::window
