// Cairo backend of the drawing services. Surfaces are CAIRO_FORMAT_RGB24 image surfaces:
// one native 32-bit word per pixel, 0x??RRGGBB with the top byte unused, rows top-down.
// A Cairo context goes dead for good on some bad inputs (an unmatched restore, a
// non-finite transform, text that is not valid UTF-8), so the Canvas keeps such input
// away from it: a gauge fed a bad value draws a little less, not nothing from then on.
#include "platform/surface.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <new>
#include <string>

namespace plat {

namespace {

std::atomic<int> failingCreations{0};

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

bool finite(double a) { return std::isfinite(a); }
template <class... More>
bool finite(double a, More... more) {
    return std::isfinite(a) && finite(more...);
}

void setSource(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Takes a code point the way Cairo's UTF-8 reader does: it refuses surrogates,
// noncharacters and anything past U+10FFFF, and a refused string kills the context.
bool cairoAcceptsCodePoint(std::uint32_t c) {
    return c < 0x110000 && (c & 0xFFFFF800u) != 0xD800 && (c < 0xFDD0 || c > 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

// Length of the valid UTF-8 sequence at s[0..n), or 0 when it is not one.
std::size_t validSequence(const unsigned char* s, std::size_t n) {
    const unsigned char lead = s[0];
    if (lead == 0) return 0;
    if (lead < 0x80) return 1;
    std::size_t length;
    std::uint32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        return 0;
    }
    if (n < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < shortest || !cairoAcceptsCodePoint(c)) return 0;
    return length;
}

// A NUL-terminated copy that Cairo accepts: each byte that does not start a valid
// sequence (and each NUL) becomes '?'. Short texts stay off the heap.
class CairoText {
public:
    explicit CairoText(std::string_view utf8) {
        char* out = small_;
        if (utf8.size() >= sizeof small_) {
            large_.resize(utf8.size() + 1);
            out = large_.data();
        }
        const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
        std::size_t i = 0;
        while (i < utf8.size()) {
            std::size_t length = validSequence(s + i, utf8.size() - i);
            if (length == 0) {
                out[i++] = '?';
                continue;
            }
            for (; length > 0; --length, ++i) out[i] = utf8[i];
        }
        out[utf8.size()] = '\0';
        text_ = out;
    }
    CairoText(const CairoText&) = delete;
    CairoText& operator=(const CairoText&) = delete;
    const char* c_str() const { return text_; }

private:
    char small_[128];
    std::string large_;
    const char* text_ = nullptr;
};

// Sizes beyond this are a bad value, not a picture; Cairo's fixed point would overflow.
bool usableFontSize(double px) { return std::isfinite(px) && px > 0.0 && px <= 4096.0; }

void selectFont(cairo_t* cr, std::string_view family, double pixelSize, int weight) {
    const CairoText name(family);
    cairo_select_font_face(cr, name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, pixelSize);
}

}  // namespace

// ---------------------------------------------------------------------------- Surface

Surface::Surface(cairo_surface_t* s, int w, int h) : surface_(s), width_(w), height_(h) {}

Surface::~Surface() { cairo_surface_destroy(surface_); }

std::unique_ptr<Surface> Surface::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    for (int left = failingCreations.load(); left > 0;)
        if (failingCreations.compare_exchange_weak(left, left - 1)) return nullptr;

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::unique_ptr<Surface> surface(new (std::nothrow) Surface(s, width, height));
    if (!surface) cairo_surface_destroy(s);
    return surface;
}

int Surface::stride() const { return cairo_image_surface_get_stride(surface_); }

std::uint32_t* Surface::row(int y) {
    assert(y >= 0 && y < height_ && "Surface::row out of range");
    if (y < 0 || y >= height_) return nullptr;  // a crash at the caller rather than a stray write
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride());
}

const std::uint32_t* Surface::row(int y) const {
    assert(y >= 0 && y < height_ && "Surface::row out of range");
    if (y < 0 || y >= height_) return nullptr;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride());
}

std::uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x] & kRgbMask;
}

void Surface::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = rgb & kRgbMask;
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

void Surface::fill(std::uint32_t rgb) {
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* r = row(y);
        for (int x = 0; x < width_; ++x) r[x] = rgb & kRgbMask;
    }
    markDirty();
}

void Surface::markDirty() { cairo_surface_mark_dirty(surface_); }

bool Surface::writePng(const std::filesystem::path& file) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------- Canvas

Canvas::Canvas(Surface& target) : cr_(cairo_create(target.cairoSurface())) {}

// Surface::row() flushes, so direct pixel access after drawing sees everything drawn.
Canvas::~Canvas() { cairo_destroy(cr_); }

void Canvas::save() {
    cairo_save(cr_);
    if (depth_ < kSavedColours) saved_[static_cast<std::size_t>(depth_)] = colours_;
    ++depth_;
}

void Canvas::restore() {
    if (depth_ == 0) return;  // unmatched: Cairo would refuse every later call
    --depth_;
    cairo_restore(cr_);
    if (depth_ < kSavedColours) colours_ = saved_[static_cast<std::size_t>(depth_)];
}

void Canvas::translate(double dx, double dy) {
    if (finite(dx, dy)) cairo_translate(cr_, dx, dy);
}

void Canvas::rotate(double radians) {
    if (finite(radians)) cairo_rotate(cr_, radians);
}

void Canvas::newPath() { cairo_new_path(cr_); }

void Canvas::moveTo(double x, double y) {
    if (finite(x, y)) cairo_move_to(cr_, x, y);
}

void Canvas::lineTo(double x, double y) {
    if (finite(x, y)) cairo_line_to(cr_, x, y);
}

void Canvas::arc(double cx, double cy, double r, double fromRad, double toRad) {
    if (!finite(cx, cy, r, fromRad, toRad) || r < 0) return;
    // Cairo brings an end before the start round one turn at a time and cuts an arc into
    // pieces by its size on the device: both are brought within reach first, as the GDI
    // backend does (64 turns at most; a radius past 2^26 device pixels draws nothing).
    constexpr double Turn = 2 * 3.14159265358979323846;
    if (toRad < fromRad) toRad += std::ceil((fromRad - toRad) / Turn) * Turn;
    toRad = fromRad + std::clamp(toRad - fromRad, 0.0, 64 * Turn);
    double dx = r, dy = 0;
    cairo_user_to_device_distance(cr_, &dx, &dy);
    if (!(std::hypot(dx, dy) < double(1 << 26))) return;
    cairo_arc(cr_, cx, cy, r, fromRad, toRad);
}

void Canvas::rectangle(double x, double y, double w, double h) {
    if (finite(x, y, w, h)) cairo_rectangle(cr_, x, y, w, h);
}

void Canvas::closePath() { cairo_close_path(cr_); }

void Canvas::curveTo(double x1, double y1, double x2, double y2, double x, double y) {
    if (finite(x1, y1, x2, y2, x, y)) cairo_curve_to(cr_, x1, y1, x2, y2, x, y);
}

void Canvas::setPen(std::uint32_t rgb, double width, LineCap cap, LineJoin join) {
    colours_.pen = rgb;
    // A zero width is the thinnest visible line, as a cosmetic pen is.
    cairo_set_line_width(cr_, finite(width) && width > 0.0 ? width : 1.0);
    switch (cap) {
    case LineCap::Flat: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT); break;
    case LineCap::Round: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); break;
    case LineCap::Square: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE); break;
    }
    switch (join) {
    case LineJoin::Miter: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER); break;
    case LineJoin::Round: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::Bevel: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL); break;
    }
}

void Canvas::setBrush(std::uint32_t rgb) { colours_.brush = rgb; }

void Canvas::stroke() {
    setSource(cr_, colours_.pen);
    cairo_stroke(cr_);
}

void Canvas::fill() {
    setSource(cr_, colours_.brush);
    cairo_fill(cr_);
}

void Canvas::fillPreserve() {
    setSource(cr_, colours_.brush);
    cairo_fill_preserve(cr_);
}

void Canvas::clipToPath() { cairo_clip(cr_); }

void Canvas::resetClip() { cairo_reset_clip(cr_); }

void Canvas::antialias(bool on) {
    const cairo_antialias_t mode = on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
    cairo_set_antialias(cr_, mode);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr_, options);
    cairo_font_options_set_antialias(options, mode);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

void Canvas::text(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize, int weight,
                  TextAlign align) {
    if (!usableFontSize(pixelSize) || !finite(x, y)) return;
    selectFont(cr_, fontName, pixelSize, weight);
    const CairoText s(utf8);
    if (align != TextAlign::Left) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, s.c_str(), &extents);
        x -= align == TextAlign::Centre ? extents.x_advance / 2.0 : extents.x_advance;
    }
    setSource(cr_, colours_.brush);
    cairo_new_path(cr_);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, s.c_str());
    cairo_new_path(cr_);
}

void Canvas::textPath(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize,
                      int weight) {
    if (!usableFontSize(pixelSize) || !finite(x, y)) return;
    selectFont(cr_, fontName, pixelSize, weight);
    const CairoText s(utf8);
    cairo_move_to(cr_, x, y);
    cairo_text_path(cr_, s.c_str());
}

double Canvas::textWidth(std::string_view utf8, std::string_view fontName, double pixelSize, int weight) {
    if (!usableFontSize(pixelSize)) return 0.0;
    selectFont(cr_, fontName, pixelSize, weight);
    const CairoText s(utf8);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, s.c_str(), &extents);
    return extents.x_advance;
}

Canvas::FontMetrics Canvas::fontMetrics(std::string_view fontName, double pixelSize, int weight) {
    if (!usableFontSize(pixelSize)) return {};
    selectFont(cr_, fontName, pixelSize, weight);
    cairo_font_extents_t extents;
    cairo_font_extents(cr_, &extents);
    return {extents.ascent, extents.descent};
}

// ---------------------------------------------------------------------------- testing

namespace testing {

void failSurfaceCreation(int count) { failingCreations.store(count > 0 ? count : 0); }

}  // namespace testing

}  // namespace plat
