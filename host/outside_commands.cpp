// The outside components as a script drives them: intruders added, moved and removed; the
// "UIPCMAIN" service made absent, older, another simulator's or failing, and what it saw of
// its clients; the lighting word of "APS". And `expect pixels`, which counts the pixels of a
// colour in a box of a panel window, so a script can read what a gauge draws itself.
//
// Writes the aircraft source's traffic and the outside services; reads the panel window's
// picture and, for an intruder placed near the own aircraft, its position tokens.
#include "host/outside_commands.h"

#if SOLVANE_HOST_DRAWING
#include <cairo.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "frame/tokens.h"
#include "host/host_flight.h"
#include "host/outside_services.h"
#include "host/script_run.h"
#include "platform/quoted_input.h"

namespace host {
namespace {

OutsideServices& services(ScriptRun& r) {
    OutsideServices* s = outsideServices(r.host);
    if (!s) r.fail("the outside services are not running");
    return *s;
}

// The host's units of the own aircraft's position (tokens 0x47, 0x48 and 0x49).
constexpr double DegreesPerLatitudeUnit = 8.998425275576774e-06;
constexpr double DegreesPerLongitudeUnit = 1.2789769243681803e-12;
constexpr double FeetPerMetre = 3.2808398950131235;

// The own aircraft as the host's tokens give it.
world::OwnPosition ownPosition(const TokenStore& tokens) {
    return {tokens.get(frame::token::Latitude).value_or(0) * DegreesPerLatitudeUnit,
            tokens.get(frame::token::Longitude).value_or(0) * DegreesPerLongitudeUnit,
            tokens.get(frame::token::Altitude).value_or(0) * FeetPerMetre};
}

std::uint32_t word(ScriptRun& r, std::size_t i) {
    const double v = r.number(i);
    if (!(v >= 0 && v <= 4294967295.0)) r.fail(plat::excerpt(r.word(i)) + " is not a 32-bit word");
    return static_cast<std::uint32_t>(v);
}

#if SOLVANE_HOST_DRAWING
// Within this many steps per channel a pixel counts as the colour: smoothed pictures blend
// the edges of their strokes.
constexpr int PixelTolerance = 24;

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > PixelTolerance)
            return false;
    return true;
}
#endif

}  // namespace

int countColourPixels(const WindowPicture& picture, int x, int y, int width, int height, std::uint32_t rgb) {
#if !SOLVANE_HOST_DRAWING
    // A host that does not draw paints no window picture, so there is never one to count in.
    (void)picture, (void)x, (void)y, (void)width, (void)height, (void)rgb;
    return 0;
#else
    cairo_surface_t* s = picture.surface.get();
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(w, x + width), y1 = std::min(h, y + height);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int n = 0;
    for (int j = y0; j < y1; ++j) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + j * stride);
        for (int i = x0; i < x1; ++i) n += near(row[i] & 0xFFFFFFu, rgb);
    }
    return n;
#endif
}

void placeIntruder(ScriptRun& r) {
    const double id = r.number(1);
    if (!(id >= 1 && id <= 4294967295.0)) r.fail("an intruder's id is a number from 1 to 4294967295");
    world::IntruderPlace where;
    if (r.word(2) == "near")
        where.relative = true;
    else if (r.word(2) != "at")
        r.fail("intruder places with \"at LAT LON ALT\" or \"near BEARING NM DALT\"");
    where.a = r.number(3), where.b = r.number(4), where.c = r.number(5);
    services(r);
    const world::OwnPosition own = where.relative ? ownPosition(r.host.tokens) : world::OwnPosition{};
    const std::string problem = flightOf(r.host).source->traffic().place(static_cast<std::uint32_t>(id), where,
                                                                         r.number(6), r.number(7), r.number(8), own);
    if (!problem.empty()) r.fail(problem);
}

void removeIntruder(ScriptRun& r) {
    services(r);
    if (!flightOf(r.host).source->traffic().remove(word(r, 1))) r.fail("no intruder " + plat::excerpt(r.word(1)));
}

void serviceState(ScriptRun& r) {
    outside::UipcService& uipc = services(r).uipc;
    const std::string& state = r.word(1);
    const bool valued = state == "version" || state == "identity" || state == "reply";
    if (valued != (r.size() > 2)) r.fail("uipcmain " + state + (valued ? " needs a value" : " takes no value"));
    if (state == "present")
        uipc.setPresent(true);
    else if (state == "absent")
        uipc.setPresent(false);
    else if (state == "version")
        uipc.setServiceVersion(word(r, 2));
    else if (state == "identity")
        uipc.setSimulatorIdentity(word(r, 2));
    else if (state == "reply")
        uipc.setReply(r.integer(2));
    else
        r.fail("uipcmain takes present, absent, version V, identity V or reply V");
}

// What the service has seen of its clients, which a script reads where it cannot read the
// traffic display's pixels: the client version last written (or none), the requests sent.
void expectService(ScriptRun& r) {
    const outside::UipcService& uipc = services(r).uipc;
    const std::string& what = r.word(2);
    if (what == "client") {
        const std::optional<std::uint32_t> wanted =
            r.word(3) == "none" ? std::nullopt : std::optional<std::uint32_t>(word(r, 3));
        const std::optional<std::uint16_t> v = uipc.clientVersion();
        r.check(v ? wanted == *v : !wanted, v ? std::to_string(*v) : "none");
    } else if (what == "requests") {
        const std::uint64_t n = uipc.requests();
        r.check(static_cast<double>(n) == r.number(3), std::to_string(n));
    } else {
        r.fail("\"expect uipcmain\" takes client V|none or requests N");
    }
}

void panelLighting(ScriptRun& r) {
    const std::string problem = services(r).setPanelLighting(word(r, 1));
    if (!problem.empty()) r.fail(problem);
}

void expectPixels(ScriptRun& r) {
    const auto ident = static_cast<std::uint32_t>(r.integer(2));
    const int x = r.integer(3), y = r.integer(4), w = r.integer(5), h = r.integer(6);
    const std::uint32_t rgb = word(r, 7);
    const int least = r.integer(8);
    const int most = r.size() > 9 ? r.integer(9) : w * h;
    if (w <= 0 || h <= 0) r.fail("the box needs a width and height above 0");
    if (!r.host.windowExists(ident)) r.fail("no panel window with ident " + plat::excerpt(r.word(2)));
#if !SOLVANE_HOST_DRAWING
    (void)x, (void)y, (void)rgb, (void)least, (void)most;
    r.skip(NoDrawing);
#else
    const WindowPicture* pic = r.host.paintWindow(ident);
    if (!pic) r.fail("no panel window with ident " + plat::excerpt(r.word(2)));
    cairo_surface_t* s = pic->surface.get();
    const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    if (x < 0 || y < 0 || x + w > width || y + h > height)
        r.fail("the box lies outside panel window " + plat::excerpt(r.word(2)) + " (" + std::to_string(width) + " x " +
               std::to_string(height) + ")");
    const int n = countColourPixels(*pic, x, y, w, h, rgb);
    r.check(n >= least && n <= most, std::to_string(n) + " pixels");
#endif
}

}  // namespace host
