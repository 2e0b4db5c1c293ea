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

}  // namespace host
