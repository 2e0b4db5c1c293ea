// The drawing context a host attaches to an element's image record, as the Surface a module
// paints on. For panelhost (Linux and the Windows test build) the context is that Surface
// itself. For the simulator it is the device context of the element's bitmap, of whatever
// depth the simulator chose: a 32-bit Surface of the module's own mirrors it, made once when
// the context is attached, filled from the context before each drawing pass and handed back
// after it, so the host sees what was drawn when the callback returns.
//
// Reads and writes only the pixels of the contexts it is given.
#pragma once

#include <memory>

#include "platform/surface.h"

namespace plat {

struct ContextSurface;  // the backend's record
struct ContextSurfaceRelease {
    void operator()(ContextSurface* s) const noexcept;
};
using ContextSurfaceHandle = std::unique_ptr<ContextSurface, ContextSurfaceRelease>;

// Made once per element, when its elements are installed (it may allocate). Null when the
// context is null, has no pixels to draw on, or memory cannot be had.
ContextSurfaceHandle attachContext(void* drawingContext) noexcept;
// The context it was made over: a host that gives the element another one has replaced it.
void* contextOf(const ContextSurface& s) noexcept;
Surface& contextSurface(ContextSurface& s) noexcept;
// Before a drawing pass: the context's pixels as they are now. False when the context
// refused (the surface keeps what it had).
bool pullContext(ContextSurface& s) noexcept;
// After a drawing pass: the part [x, x + w) x [y, y + h) of the surface into the context,
// clipped to it. False when the context refused.
bool pushContext(ContextSurface& s, int x, int y, int w, int h) noexcept;

}  // namespace plat
