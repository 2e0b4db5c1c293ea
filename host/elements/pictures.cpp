// Painting the module's pictures: the colour-keyed or plain form, at the scale it is drawn
// at, dimmed at night.
#include "host/elements/pictures.h"

namespace host {
namespace {

// Set by whoever paints a gauge (one window picture at a time, on the panel thread).
double shownScale = 1;

}  // namespace

PictureScale::PictureScale(double scale) : saved_(shownScale) { shownScale = scale; }
PictureScale::~PictureScale() { shownScale = saved_; }
double pictureScale() { return shownScale; }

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
    return (e->imageFlags & ImageTransparent) ? b->keyedAt(shownScale) : b->rgbAt(shownScale);
}

void setNightTint(cairo_t* cr) { cairo_set_source_rgba(cr, NightRed, NightGreen, NightBlue, NightAlpha); }

void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, bool dim) {
    if (!pic) return;
    cairo_set_source_surface(cr, pic, x, y);
    cairo_paint(cr);
    if (dim) {
        setNightTint(cr);
        cairo_mask_surface(cr, pic, x, y);
    }
}
#endif

}  // namespace host
