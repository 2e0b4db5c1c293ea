// The status line below the panel: the simulated time, the speed (and whether paused), the
// panel frames run per second, night, recording, what the aircraft source says of itself
// ("no FlightGear at HOST:PORT"), and what the last host key did.
//
// Reads and writes nothing; draws into the screen picture.
#include "host/window/session.h"

#include "host/host_flight.h"

#include <cmath>
#include <cstdio>

namespace host::window {

void drawStatusLine(Session& s, cairo_t* cr) {
    cairo_save(cr);
    int top = s.panelHeight();
    cairo_rectangle(cr, 0, top, s.screen.width, StatusLineHeight);
    cairo_clip(cr);
    setRgb(cr, 0x1C1E22);
    cairo_paint(cr);
    double t = s.host.simSeconds();
    const FrameRate& r = s.frameRate;
    double since = seconds() - r.since;
    double fps = r.fps > 0 || since < 0.05 ? r.fps : r.counted / since;  // before the first full second
    int h = static_cast<int>(t / 3600), m = static_cast<int>(std::fmod(t, 3600) / 60);
    double sec = std::fmod(t, 60);
    const std::string source = flightStatus(s.host);
    char text[600];
    std::snprintf(text, sizeof text, "sim %d:%02d:%04.1f    speed \u00d7%d%s    %.1f fps%s%s%s%s    %s", h, m, sec,
                  Speeds[s.speed], s.paused ? "  (paused)" : "", fps, s.host.night() ? "    night" : "",
                  s.recorder ? "    recording" : "", source.empty() ? "" : ("    " + source).c_str(),
                  s.note.empty() ? "" : ("    " + s.note).c_str(), s.note.empty() ? "F1 keys" : "");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    setRgb(cr, s.paused ? 0xE0B040 : 0xC8CCD0);
    cairo_move_to(cr, 8, top + StatusLineHeight - 7);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

// Once a second, the panel frames run in it.
void countFrameRate(Session& s, double now) {
    FrameRate& r = s.frameRate;
    if (now - r.since < 1.0) return;
    r.fps = r.counted / (now - r.since);
    r.counted = 0;
    r.since = now;
}

}  // namespace host::window
