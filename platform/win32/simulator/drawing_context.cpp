// The simulator's drawing contexts: an element's context is the device context (HDC) of its
// bitmap, which the simulator made at whatever depth it chose. A ContextMirror (a 32-bit
// surface of the module's own) stands in for it: made when the context is attached, pulled
// before each drawing pass so that what the simulator holds is what the module draws over,
// and pushed back, the drawn part only, before the module's callback returns.
//
// Reads and writes only the pixels of the contexts it is given.
#include "platform/drawing_context.h"

#include <new>

#include "platform/win32/surface_gdi.h"

namespace plat {

struct ContextSurface {
    HDC context;
    std::unique_ptr<gdi::ContextMirror> mirror;
};

void ContextSurfaceRelease::operator()(ContextSurface* s) const noexcept { delete s; }

ContextSurfaceHandle attachContext(void* drawingContext) noexcept {
    if (!drawingContext) return nullptr;
    try {
        HDC context = static_cast<HDC>(drawingContext);
        auto mirror = gdi::ContextMirror::over(context);  // pulls the pixels once
        if (!mirror) return nullptr;
        return ContextSurfaceHandle(new ContextSurface{context, std::move(mirror)});
    } catch (...) {
        return nullptr;  // no memory: the element is left without a surface
    }
}

void* contextOf(const ContextSurface& s) noexcept { return s.context; }
Surface& contextSurface(ContextSurface& s) noexcept { return s.mirror->surface(); }
bool pullContext(ContextSurface& s) noexcept { return s.mirror->pull(); }
bool pushContext(ContextSurface& s, int x, int y, int w, int h) noexcept { return s.mirror->push(x, y, w, h); }

}  // namespace plat
