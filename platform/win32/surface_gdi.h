// The GDI side of the drawing services, for the rest of the Win32 backend: a Surface is a
// top-down 32-bit DIB section selected into a memory device context of its own, and its
// pixels are the section's bits (0x00RRGGBB words, rows of width x 4 bytes).
//
// Reads and writes nothing but the GDI objects it creates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/surface.h"

namespace plat::gdi {

// The device context the surface's bitmap is selected into: a BitBlt source or target
// for the host's windows. Every Canvas on the surface draws through this one context
// (a bitmap can be selected into only one), so a caller that changes its clip, transform
// or selected objects puts them back before the next canvas call.
HDC deviceContext(const Surface& surface);
HBITMAP bitmap(const Surface& surface);

// A 32-bit Surface that mirrors the pixels of a device context it does not own (the
// simulator's picture of an element, of whatever depth the simulator chose): pull() copies
// the context's pixels into the surface, push() copies a part of the surface back. Code
// that draws on Surfaces so draws on a simulator's context. The context must stay valid,
// with the same bitmap selected, while the mirror is used.
class ContextMirror {
public:
    // Null when the context has no bitmap selected or the surface cannot be had.
    static std::unique_ptr<ContextMirror> over(HDC context);
    Surface& surface() { return *surface_; }
    bool pull();
    // The part [x, x + w) x [y, y + h), clipped to the surface; false when GDI refused it.
    bool push(int x, int y, int w, int h);

private:
    ContextMirror(HDC context, std::unique_ptr<Surface> surface);
    HDC context_;
    std::unique_ptr<Surface> surface_;
};

// PNG file of rgb words (0x00RRGGBB, `stride` bytes a row), colour type 2, without
// compression (stored deflate blocks): a snapshot tool reads it as any PNG. False when the
// file cannot be written whole.
bool writeRgbPng(const std::filesystem::path& file, const std::uint32_t* pixels, int width, int height,
                 int stride);

}  // namespace plat::gdi
