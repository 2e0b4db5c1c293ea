// The module's pictures drawn by Cairo: decoding the PNG bytes a module carries, the
// colour-keyed form, the bands a keyed picture covers, and the art rendered again by librsvg
// at the size the window draws it.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/picture_key.h"
#include "host/module_loader.h"
#include "host/placement.h"

namespace host {

void SurfaceDeleter::operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
void RegionDeleter::operator()(cairo_region_t* r) const noexcept { cairo_region_destroy(r); }

Bitmap::~Bitmap() { release(); }

namespace {

struct PngReader {
    const unsigned char* data;
    std::size_t size, at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->size - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

void destroy(cairo_surface_t* s) {
    if (s) cairo_surface_destroy(s);
}

// A rendered form's own pixels seen as a surface without a device scale, kept on the form.
const cairo_user_data_key_t PixelsKey{};

// Gives a form drawn in picture pixels (its device scale set) the view of its pixels that
// paints them one to one.
void attachPixels(cairo_surface_t* form) {
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(form), cairo_image_surface_get_format(form), cairo_image_surface_get_width(form),
        cairo_image_surface_get_height(form), cairo_image_surface_get_stride(form));
    if (cairo_surface_set_user_data(form, &PixelsKey, pixels,
                                    [](void* v) { cairo_surface_destroy(static_cast<cairo_surface_t*>(v)); }) !=
        CAIRO_STATUS_SUCCESS)
        cairo_surface_destroy(pixels);
}

}  // namespace

cairo_surface_t* pixelsOf(cairo_surface_t* picture) {
    if (!picture) return nullptr;
    auto* pixels = static_cast<cairo_surface_t*>(cairo_surface_get_user_data(picture, &PixelsKey));
    return pixels ? pixels : picture;
}

void copyColourKeyed(cairo_surface_t* rgb, cairo_surface_t* keyed) {
    cairo_surface_flush(rgb);
    cairo_surface_flush(keyed);
    const unsigned char* src = cairo_image_surface_get_data(rgb);
    unsigned char* dst = cairo_image_surface_get_data(keyed);
    int w = std::min(cairo_image_surface_get_width(rgb), cairo_image_surface_get_width(keyed));
    int h = std::min(cairo_image_surface_get_height(rgb), cairo_image_surface_get_height(keyed));
    int ss = cairo_image_surface_get_stride(rgb), ds = cairo_image_surface_get_stride(keyed);
    if (src && dst) {
        for (int y = 0; y < h; ++y) {
            auto* s = reinterpret_cast<const std::uint32_t*>(src + y * ss);
            auto* d = reinterpret_cast<std::uint32_t*>(dst + y * ds);
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = s[x] & 0xFFFFFFu;
                d[x] = p == 0 ? 0u : (0xFF000000u | p);
            }
        }
    }
    cairo_surface_mark_dirty(keyed);
}

std::vector<PictureBand> keyedBandsOf(cairo_surface_t* keyed) {
    cairo_surface_flush(keyed);
    const unsigned char* data = cairo_image_surface_get_data(keyed);
    int w = cairo_image_surface_get_width(keyed), h = cairo_image_surface_get_height(keyed);
    int stride = cairo_image_surface_get_stride(keyed);
    // A plain picture's keyed form shows wherever its colour is not the key.
    const std::uint32_t shows = cairo_image_surface_get_format(keyed) == CAIRO_FORMAT_RGB24 ? 0xFFFFFFu : ~0u;
    std::vector<PictureBand> bands;
    if (!data || w <= 0 || h <= 0) return bands;
    int count = std::min(PictureBands, w);
    for (int i = 0; i < count; ++i) {
        PictureBand b{w * i / count, w * (i + 1) / count, h, 0};
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = b.x0; x < b.x1; ++x)
                if ((row[x] & shows) != 0) {
                    b.y0 = std::min(b.y0, y);
                    b.y1 = y + 1;
                    break;
                }
        }
        bands.push_back(b);
    }
    return bands;
}

cairo_surface_t* keyedCopy(cairo_surface_t* rgb) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(rgb),
                                                      cairo_image_surface_get_height(rgb));
    copyColourKeyed(rgb, out);
    return out;
}

namespace {

// The PNG bytes as RGB24, the 32-bit 0x00RRGGBB layout gauges see; nullptr when they do not
// decode.
cairo_surface_t* decodePng(const std::string& png) {
    PngReader reader{reinterpret_cast<const unsigned char*>(png.data()), png.size()};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    // The build writes opaque pictures, which come back as RGB24 already.
    if (cairo_image_surface_get_format(decoded) == CAIRO_FORMAT_RGB24) return decoded;
    int w = cairo_image_surface_get_width(decoded), h = cairo_image_surface_get_height(decoded);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(decoded);
    return rgb;
}

// A form that cannot be decoded again (no memory) is a blank picture of the size, so that
// drawing never meets a null surface.
cairo_surface_t* blank(cairo_format_t format, int w, int h) { return cairo_image_surface_create(format, w, h); }

}  // namespace

std::shared_ptr<Bitmap> Bitmap::fromPng(std::string png, std::string svg) {
    auto b = std::make_shared<Bitmap>();
    b->png_ = std::move(png);
    b->svg_ = std::move(svg);
    cairo_surface_t* rgb = decodePng(b->png_);
    if (!rgb) return nullptr;
    b->width = cairo_image_surface_get_width(rgb);
    b->height = cairo_image_surface_get_height(rgb);
    b->keyedBands = keyedBandsOf(rgb);
    cairo_surface_destroy(rgb);
    return b;
}

cairo_surface_t* Bitmap::rgb() const {
    if (!rgb_) {
        rgb_ = decodePng(png_);
        if (!rgb_) rgb_ = blank(CAIRO_FORMAT_RGB24, width, height);
    }
    return rgb_;
}

cairo_surface_t* Bitmap::keyed() const {
    if (!keyed_) {
        // Made from the plain form, which stays only when it was asked for itself.
        bool had = rgb_ != nullptr;
        keyed_ = keyedCopy(rgb());
        if (!had) {
            cairo_surface_destroy(rgb_);
            rgb_ = nullptr;
        }
    }
    return keyed_;
}

void Bitmap::release() const {
    if (rgb_) cairo_surface_destroy(rgb_);
    if (keyed_) cairo_surface_destroy(keyed_);
    rgb_ = keyed_ = nullptr;
    for (const Scaled& f : scaled_) {
        destroy(f.rgb);
        destroy(f.keyed);
    }
    scaled_.clear();
}

namespace {

// The art rendered at a size (stretched to it, as the panel line stretches a gauge) and
// keyed as the build keys it; nullptr when it does not render.
cairo_surface_t* renderArt(const std::string& svg, int artWidth, int artHeight, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    cairo_scale(cr, static_cast<double>(width) / artWidth, static_cast<double>(height) / artHeight);
    RsvgRectangle viewport{0, 0, static_cast<double>(artWidth), static_cast<double>(artHeight)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok || cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        return nullptr;
    }
    cairo_surface_flush(argb);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const unsigned char* src = cairo_image_surface_get_data(argb);
    unsigned char* dst = cairo_image_surface_get_data(rgb);
    const int ss = cairo_image_surface_get_stride(argb), ds = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < height && src && dst; ++y) {
        auto* from = reinterpret_cast<const std::uint32_t*>(src + y * ss);
        auto* to = reinterpret_cast<std::uint32_t*>(dst + y * ds);
        for (int x = 0; x < width; ++x) to[x] = frame::keyedPixel(from[x]);
    }
    cairo_surface_destroy(argb);
    cairo_surface_mark_dirty(rgb);
    return rgb;
}

// A rendered form has at most this many pixels (64 MB a form); art drawn larger is rendered
// at the largest size within it and smoothed beyond: a picture of the whole panel at four
// times would otherwise take hundreds of megabytes.
constexpr double MaxArtPixels = 4096.0 * 4096.0;
// The sizes kept of each picture: the same picture drawn at a few sizes at once (one gauge
// placed on two windows) is rendered once for each, not again every frame.
constexpr std::size_t ScaledFormsKept = 4;

}  // namespace

Bitmap::Scaled* Bitmap::scaledForm(double sx, double sy) const {
    if (svg_.empty() || width <= 0 || height <= 0 || !(sx > 0) || !(sy > 0)) return nullptr;
    const double area = static_cast<double>(width) * sx * height * sy;
    if (area > MaxArtPixels) {
        const double k = std::sqrt(MaxArtPixels / area);
        sx *= k, sy *= k;
    }
    const int w = std::max(1, static_cast<int>(std::lround(width * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(height * sy)));
    // At the bitmap's own size the build's rendering of the art is the bitmap itself.
    if (w == width && h == height) return nullptr;
    for (Scaled& f : scaled_)
        if (f.width == w && f.height == h) return &f;
    cairo_surface_t* rgb = renderArt(svg_, width, height, w, h);
    if (!rgb) return nullptr;
    cairo_surface_set_device_scale(rgb, static_cast<double>(w) / width, static_cast<double>(h) / height);
    attachPixels(rgb);
    if (scaled_.size() >= ScaledFormsKept) {
        destroy(scaled_.front().rgb);
        destroy(scaled_.front().keyed);
        scaled_.erase(scaled_.begin());
    }
    scaled_.push_back({w, h, rgb, nullptr});
    return &scaled_.back();
}

cairo_surface_t* Bitmap::rgbAt(double sx, double sy) const {
    const Scaled* f = scaledForm(sx, sy);
    return f ? f->rgb : rgb();
}

cairo_surface_t* Bitmap::keyedAt(double sx, double sy) const {
    Scaled* f = scaledForm(sx, sy);
    if (!f) return keyed();
    if (!f->keyed) {
        f->keyed = keyedCopy(f->rgb);
        double dx = 1, dy = 1;
        cairo_surface_get_device_scale(f->rgb, &dx, &dy);
        cairo_surface_set_device_scale(f->keyed, dx, dy);
        attachPixels(f->keyed);
    }
    return f->keyed;
}

}  // namespace host
