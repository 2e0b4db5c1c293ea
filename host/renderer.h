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
// `damage`. With `reset`, every element counts as changed. Given `alone`, a changed element
// that kept what lay under it when it was last painted goes there instead of to `damage`.
void measurePlacement(Placement& p, bool night, bool reset, std::vector<PixelBox>& damage,
                      std::vector<MovedAlone>* alone = nullptr);

// Repainting an element on its own (a turned needle): what lay under its pixels put back,
// then the element painted again where it is now, costs by its own pixels, not by the
// elements below it. That holds only while nothing else touches its boxes, before or after.
// Moves from `alone` to `damage` (their boxes added to it) the elements whose boxes meet
// `damage` or `pending` (what is repainted the usual way), or an element drawn over them
// (later in `placements`, the window's gauges in drawing order, unless that one moved alone
// as well), or that kept what lay under them from another picture than `target`; true when
// it moved any, after which the caller asks again.
bool settleMovedAlone(cairo_surface_t* target, std::span<Placement* const> placements, std::vector<MovedAlone>& alone,
                      std::vector<PixelBox>& damage, std::span<const PixelBox> pending);

// Repaints the elements that moved alone in `target`: what each kept put back, the last
// drawn first, then each painted in drawing order, keeping what lies under it now. The boxes
// of any it could not paint so are added to `damage`, to be repainted the usual way.
void repaintMovedAlone(cairo_surface_t* target, std::span<const MovedAlone> alone, bool night,
                       std::vector<PixelBox>& damage);

}  // namespace host
