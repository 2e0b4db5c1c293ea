// What the window tests read off pictures: a pixel, whether two colours are alike, how sharp
// a box is, and a picture enlarged smoothly (as a window that only scaled it would show it).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

#include "host/placement.h"

namespace windowtest {

inline std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    return row[x] & 0xFFFFFFu;
}

// Within 8 steps a channel.
inline bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

// The energy of a box's finest detail: the squared Laplacian of the green channel, which
// enlarging a picture smoothly takes away.
inline double sharpness(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
    auto g = [&](int px, int py) { return static_cast<double>((pixel(s, px, py) >> 8) & 0xFF); };
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double l = 4 * g(x, y) - g(x - 1, y) - g(x + 1, y) - g(x, y - 1) - g(x, y + 1);
            sum += l * l;
        }
    return sum;
}

// The picture at `factor` times its size, bilinear between its pixels.
inline host::SurfaceRef enlarged(cairo_surface_t* s, double factor) {
    host::SurfaceRef out(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(cairo_image_surface_get_width(s) * factor),
        static_cast<int>(cairo_image_surface_get_height(s) * factor)));
    cairo_t* cr = cairo_create(out.get());
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

}  // namespace windowtest
