// The module's pictures drawn by Cairo: decoding the PNG bytes a module carries, the
// colour-keyed form, the bands a keyed picture covers, and the art rendered again by librsvg
// at the size a zoomed window draws it.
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

}  // namespace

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
        cairo_surface_destroy(f.rgb);
        cairo_surface_destroy(f.keyed);
    }
    scaled_.clear();
}

namespace {

// The art rendered at a size and keyed as the build keys it; nullptr when it does not render.
cairo_surface_t* renderArt(const std::string& svg, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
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

// Art drawn larger than this many times its size is rendered at this size and smoothed
// beyond it: a picture of the whole panel at eight times would take 200 MB.
constexpr double MaxArtScale = 4;
constexpr std::size_t ScaledFormsKept = 2;

}  // namespace

const Bitmap::Scaled* Bitmap::scaledForm(double scale) const {
    scale = std::min(scale, MaxArtScale);
    if (!(scale > 1.001) || svg_.empty()) return nullptr;
    for (const Scaled& f : scaled_)
        if (f.scale == scale) return &f;
    const int w = static_cast<int>(std::lround(width * scale)), h = static_cast<int>(std::lround(height * scale));
    cairo_surface_t* rgb = renderArt(svg_, w, h);
    if (!rgb) return nullptr;
    Scaled f{scale, rgb, keyedCopy(rgb)};
    for (cairo_surface_t* s : {f.rgb, f.keyed})
        cairo_surface_set_device_scale(s, static_cast<double>(w) / width, static_cast<double>(h) / height);
    if (scaled_.size() >= ScaledFormsKept) {
        cairo_surface_destroy(scaled_.front().rgb);
        cairo_surface_destroy(scaled_.front().keyed);
        scaled_.erase(scaled_.begin());
    }
    scaled_.push_back(f);
    return &scaled_.back();
}

cairo_surface_t* Bitmap::rgbAt(double scale) const {
    const Scaled* f = scaledForm(scale);
    return f ? f->rgb : rgb();
}

cairo_surface_t* Bitmap::keyedAt(double scale) const {
    const Scaled* f = scaledForm(scale);
    return f ? f->keyed : keyed();
}

}  // namespace host
