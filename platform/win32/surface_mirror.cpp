// A 32-bit surface over a device context of someone else's (a simulator's element picture):
// its pixels are copied in and out with BitBlt, which converts between the context's depth
// and the surface's 32-bit words.
//
// Reads and writes only the pixels of the context it is given.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/win32/surface_gdi.h"

namespace plat::gdi {

ContextMirror::ContextMirror(HDC context, std::unique_ptr<Surface> surface)
    : context_(context), surface_(std::move(surface)) {}

std::unique_ptr<ContextMirror> ContextMirror::over(HDC context) {
    if (!context) return nullptr;
    HGDIOBJ selected = GetCurrentObject(context, OBJ_BITMAP);
    BITMAP info{};
    if (!selected || GetObject(selected, sizeof info, &info) != sizeof info) return nullptr;
    if (info.bmWidth <= 0 || info.bmHeight == 0 || info.bmHeight == INT32_MIN) return nullptr;
    auto surface = Surface::create(info.bmWidth, std::abs(info.bmHeight));
    if (!surface) return nullptr;
    std::unique_ptr<ContextMirror> mirror(new (std::nothrow) ContextMirror(context, std::move(surface)));
    if (mirror && !mirror->pull()) return nullptr;
    return mirror;
}

bool ContextMirror::pull() {
    return BitBlt(deviceContext(*surface_), 0, 0, surface_->width(), surface_->height(), context_, 0, 0, SRCCOPY) !=
           FALSE;
}

bool ContextMirror::push(int x, int y, int w, int h) {
    using Wide = std::int64_t;  // x + w may pass the int range
    const Wide x0 = std::max<Wide>(x, 0), y0 = std::max<Wide>(y, 0);
    const Wide x1 = std::min<Wide>(Wide{x} + std::max(w, 0), surface_->width());
    const Wide y1 = std::min<Wide>(Wide{y} + std::max(h, 0), surface_->height());
    if (x0 >= x1 || y0 >= y1) return true;  // nothing of the surface in it
    GdiFlush();  // what was written straight into the rows is in the bits already
    const int left = static_cast<int>(x0), top = static_cast<int>(y0);
    return BitBlt(context_, left, top, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), deviceContext(*surface_),
                  left, top, SRCCOPY) != FALSE;
}

}  // namespace plat::gdi
