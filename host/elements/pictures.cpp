// Painting the module's pictures: the colour-keyed or plain form, at the scale it is drawn
// at, dimmed at night.
#include "host/elements/pictures.h"

namespace host {
namespace {

// Set by whoever paints a gauge (one window picture at a time, on the panel thread).
DrawnScale shownScale;

}  // namespace

bool DrawnScale::own() const { return std::abs(x - 1) < 1e-9 && std::abs(y - 1) < 1e-9; }

PictureScale::PictureScale(double sx, double sy) : saved_(shownScale) { shownScale = {sx, sy}; }
PictureScale::~PictureScale() { shownScale = saved_; }
DrawnScale pictureScale() { return shownScale; }

std::uint64_t pixelDigest(const plat::Surface& s) {
    // Two pixels a word, four words in flight (their products do not wait on each other),
    // the unused top byte of each pixel left out.
    constexpr std::uint64_t Prime = 1099511628211ull, Colour = 0x00FFFFFF00FFFFFFull;
    std::uint64_t lane[4] = {1469598103934665603ull, 7, 13, 17};
    for (int y = 0; y < s.height(); ++y) {
        const std::uint32_t* row = s.row(y);
        int x = 0;
        for (; x + 8 <= s.width(); x += 8)
            for (int k = 0; k < 4; ++k) {
                std::uint64_t w = (static_cast<std::uint64_t>(row[x + 2 * k + 1]) << 32) | row[x + 2 * k];
                lane[k] = (lane[k] ^ (w & Colour)) * Prime;
            }
        for (; x < s.width(); ++x) lane[0] = (lane[0] ^ (row[x] & 0xFFFFFFu)) * Prime;
    }
    return lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
}

#if SOLVANE_HOST_DRAWING
cairo_surface_t* pictureOf(const ElementHeader* e, const Bitmap* b) {
    if (!b) return nullptr;
    return (e->imageFlags & ImageTransparent) ? b->keyedAt(shownScale.x, shownScale.y) : b->rgbAt(shownScale.x, shownScale.y);
}

void setNightTint(cairo_t* cr) { cairo_set_source_rgba(cr, NightRed, NightGreen, NightBlue, NightAlpha); }

namespace {

// Where a picture's pixels meet window pixels one to one: its top-left in window pixels
// when the user space only moves and scales it by its own device scale, and, unless
// `snap`, its top-left already lies on a whole pixel.
bool oneToOne(cairo_t* cr, cairo_surface_t* pic, double& x, double& y, bool snap) {
    constexpr double Near = 1.0 / 512;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(pic, &sx, &sy);
    if (m.xy != 0 || m.yx != 0 || std::abs(m.xx - sx) > Near * sx || std::abs(m.yy - sy) > Near * sy) return false;
    cairo_user_to_device(cr, &x, &y);
    const double rx = std::round(x), ry = std::round(y);
    if (!snap && (std::abs(rx - x) > Near || std::abs(ry - y) > Near)) return false;
    x = rx, y = ry;
    return true;
}

void paintAt(cairo_t* cr, cairo_surface_t* pic, double x, double y, bool dim) {
    cairo_set_source_surface(cr, pic, x, y);
    cairo_paint(cr);
    if (dim) {
        setNightTint(cr);
        cairo_mask_surface(cr, pic, x, y);
    }
}

}  // namespace

void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, bool dim, bool snap) {
    if (!pic) return;
    double wx = x, wy = y;
    if (!oneToOne(cr, pic, wx, wy, snap)) return paintAt(cr, pic, x, y, dim);
    // Copied pixel for pixel, which is sharp and costs a fraction of a filtered paint.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    paintAt(cr, pixelsOf(pic), wx, wy, dim);
    cairo_restore(cr);
}
#endif

}  // namespace host
