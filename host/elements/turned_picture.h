// Painting a picture turned and scaled (a needle) straight into the pixels of a window
// picture: bilinear sampling between picture pixels, the picture transparent beyond its
// edge, composited over what is there, dimmed at night as every picture is. Eight pixels at
// a time on a processor with AVX2, one at a time elsewhere, to the same pixels.
//
// Each pixel's value follows from its own position alone (integer arithmetic from the
// pixel's coordinates), so painting any part of the picture, in any pieces, gives the same
// pixels as painting it whole: what repainting only what changed relies on. The work is
// done only along each row between the ends of the picture's outlines, inside the clip,
// which is why a turned needle costs by the pixels it covers rather than by the box around it.
//
// Reads the picture's pixels; writes the pixels of the target (an RGB24 image).
#pragma once

#include <cairo.h>

#include "host/placement.h"

namespace host {

// Where and how a turned picture is painted: into `target` (an RGB24 image without a device
// offset), placed by `toWindow` (picture pixels to window pixels), inside `within`, and
// inside `area` as well when it is given.
struct TurnedPaint {
    cairo_surface_t* target = nullptr;
    cairo_matrix_t toWindow{};
    PixelBox within;
    const cairo_region_t* area = nullptr;
    bool dim = false;
    // When given, every pixel painted is kept there with the value it had before.
    UnderPixels* keep = nullptr;
    // A pixel at a time even on a processor that paints eight at a time (the same pixels).
    bool narrow = false;
};

// Paints `picture` (ARGB32 premultiplied, or RGB24 as opaque). `padded` keeps the
// picture's pixels as the painter reads them, made again when the picture is another.
// False, painting nothing, when the target or the picture is not of a kind it paints: the
// caller then paints through Cairo.
bool paintTurnedPicture(const TurnedPaint& paint, cairo_surface_t* picture, PaddedPixels& padded);

// Whether `under` holds pixels kept from a picture of the kind and size of `target`.
bool restorable(cairo_surface_t* target, const UnderPixels& under);
// Puts back the pixels kept under a picture painted into `target`, taking it out of the
// picture; false, changing nothing, when they are not restorable there.
bool restoreUnder(cairo_surface_t* target, UnderPixels& under);

}  // namespace host
