// panelhost's drawing contexts: the element's context is the plat::Surface of its pixels,
// drawn on directly, so there is nothing to copy in or out.
//
// Reads and writes nothing of its own.
#include "platform/drawing_context.h"

#include <new>

namespace plat {

struct ContextSurface {
    Surface* surface;
};

void ContextSurfaceRelease::operator()(ContextSurface* s) const noexcept { delete s; }

ContextSurfaceHandle attachContext(void* drawingContext) noexcept {
    if (!drawingContext) return nullptr;
    return ContextSurfaceHandle(new (std::nothrow) ContextSurface{static_cast<Surface*>(drawingContext)});
}

void* contextOf(const ContextSurface& s) noexcept { return s.surface; }
Surface& contextSurface(ContextSurface& s) noexcept { return *s.surface; }
bool pullContext(ContextSurface&) noexcept { return true; }
bool pushContext(ContextSurface&, int, int, int, int) noexcept { return true; }

}  // namespace plat
