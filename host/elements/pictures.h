// Painting the module's pictures, as every element kind that shows a bitmap does: which of
// its two forms (as carried, or colour-keyed), dimmed at night, and seen through a second
// image (the mask of moving images and sprites).
//
// Reads the module's decoded bitmaps; draws on the Cairo context it is given.
#pragma once

#if SOLVANE_HOST_DRAWING
#include <cairo.h>
#endif

#include <cmath>
#include <cstdint>
#include <numbers>

#include "host/elements/affine.h"
#include "host/placement.h"
#include "platform/surface.h"

namespace host {

constexpr double Degrees = std::numbers::pi / 180.0;

// Night: what is not lit is drawn at 40 % under a faint blue.
constexpr double NightRed = 0.0, NightGreen = 0.0, NightBlue = 0.04, NightAlpha = 0.6;

inline double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Where an element's picture has its top-left, in the gauge's pixels: its position less
// its offset.
inline double originX(const ElementHeader& e) { return e.position.x - e.offset.x; }
inline double originY(const ElementHeader& e) { return e.position.y - e.offset.y; }

// A digest of a surface's pixels (FNV-1a over its rows), to tell whether a gauge changed them.
std::uint64_t pixelDigest(const plat::Surface& s);

// While it stands, pictures are drawn at `sx` by `sy` window pixels a picture pixel (the
// gauge's scale on the window): a gauge drawn at another size than its bitmaps gets its art
// rendered at the size it is drawn (Bitmap::rgbAt). 1 by 1 draws the bitmaps as the module
// carries them.
struct DrawnScale {
    double x = 1, y = 1;
    bool own() const;  // the bitmaps' own size: as the module carries them
};
class PictureScale {
public:
    PictureScale(double sx, double sy);
    ~PictureScale();
    PictureScale(const PictureScale&) = delete;
    PictureScale& operator=(const PictureScale&) = delete;

private:
    DrawnScale saved_;
};
DrawnScale pictureScale();

#if SOLVANE_HOST_DRAWING
// The form of a bitmap the element asks for: colour-keyed with image flag 0x1, at the
// scale pictures are drawn at.
cairo_surface_t* pictureOf(const ElementHeader* e, const Bitmap* b);

// The drawing library's matrix of a placement.
inline cairo_matrix_t cairoMatrix(const Affine& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// Sets the source to the night tint.
void setNightTint(cairo_t* cr);

// Paints a picture with its top-left at (x, y) of the current user space, dimmed at night.
// Where its pixels meet window pixels one to one they are copied as they are; with `snap`
// (pictures that stand still), a top-left between window pixels is moved to the nearest.
void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, bool dim, bool snap = false);

// Paints the source set by `setSource` only through the mask's window: where the second
// image is not the colour key. The source is fixed in whatever space `setSource` chose.
template <class SetSource>
void paintThroughMask(cairo_t* cr, const Bitmap& mask, double mx, double my, bool dim, SetSource setSource) {
    cairo_save(cr);
    cairo_rectangle(cr, mx, my, mask.width, mask.height);
    cairo_clip(cr);
    if (dim) cairo_push_group(cr);
    setSource();
    cairo_mask_surface(cr, mask.keyedAt(pictureScale().x, pictureScale().y), mx, my);
    if (dim) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setNightTint(cr);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}
#endif  // SOLVANE_HOST_DRAWING

}  // namespace host
