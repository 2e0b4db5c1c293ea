// Drawing a placed gauge's elements, and working out which of them a frame must repaint.
// What each element kind looks like is in host/elements/; this walks a placement's
// elements in drawing order and goes through the kinds' rules.
#pragma once

#include <cairo.h>

#include <span>
#include <vector>

#include "host/placement.h"

namespace host {

// The union of boxes (window pixels), cut to `within` when given.
RegionRef regionOf(std::span<const PixelBox> boxes, const PixelBox* within = nullptr);

// Draws a placement's elements (the caller has set the gauge's transform); with `clip` (in
// window pixels), only those whose painted boxes meet it.
void drawPlacement(cairo_t* cr, Placement& p, bool night, const cairo_region_t* clip = nullptr);

// Works out where each element of the placement now lies on its window and what it shows;
// adds the boxes of those that changed (what they covered and what they cover now) to
// `damage`. With `reset`, every element counts as changed.
void measurePlacement(Placement& p, bool night, bool reset, std::vector<PixelBox>& damage);

}  // namespace host
