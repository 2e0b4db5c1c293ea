// Painting a picture turned and scaled (a needle) straight into the pixels of a window
// picture: bilinear sampling between picture pixels, the picture transparent beyond its
// edge, composited over what is there, dimmed at night as every picture is.
//
// Each pixel's value follows from its own position alone (integer arithmetic from the
// pixel's coordinates), so painting any part of the picture, in any pieces, gives the same
// pixels as painting it whole: what repainting only what changed relies on. The work is
// done only where the picture lands inside the clip, which is why a turned needle costs by
// the pixels it covers rather than by the box around it.
//
// Reads the picture's pixels; writes the pixels of the context's target (an RGB24 image).
#pragma once

#include <cairo.h>

#include "host/placement.h"

namespace host {

// Paints `picture` (ARGB32 premultiplied, or RGB24 as opaque) placed by `pictureToUser` in
// the current user space of `cr`, on the target of `cr` within `area` (window pixels).
// `padded` keeps the picture's pixels as the painter reads them, made again when the
// picture is another. False, painting nothing, when the target is not an RGB24 image
// without a device offset: the caller then paints through Cairo.
bool paintTurnedPicture(cairo_t* cr, cairo_surface_t* picture, const cairo_matrix_t& pictureToUser, bool dim,
                        const cairo_region_t* area, PaddedPixels& padded);

}  // namespace host
