// The turned-picture painter against the arithmetic it stands for, worked out pixel by pixel
// over the whole target: it paints the same pixels however it narrows its rows and whether it
// paints eight pixels at a time or one, and what it keeps of what lay under them puts the
// picture back as it was.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/elements/pictures.h"
#include "host/elements/turned_picture.h"

namespace {

using host::PixelBox;

struct Draws {
    std::uint32_t seed;
    std::uint32_t operator()(std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    }
};

std::uint32_t* pixels(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

// A needle-like picture: a wide hub, a pointer tapering off, soft edges and holes, the rest
// transparent (premultiplied).
host::SurfaceRef needlePicture(int w, int h, Draws& next) {
    host::SurfaceRef pic(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double half = (h / 2.0) * (1.0 - 0.9 * x / w);
            const double d = std::abs(y + 0.5 - h / 2.0);
            std::uint32_t a = d < half ? 255 : d < half + 1 ? 90 : 0;
            if (x % 11 == 5 && y % 3 == 0) a = 0;  // holes
            const std::uint32_t c = a * (next(256)) / 255, g = a * (next(256)) / 255, b = a * (next(256)) / 255;
            pixels(pic.get(), y)[x] = (a << 24) | (c << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(pic.get());
    return pic;
}

// What each pixel of the target comes to: the bilinear sample between picture pixels (16
// fraction bits for picture positions, the top 8 for the weights, rounded down then across)
// composited over the pixel, dimmed at night; pixels whose four picture pixels are all
// transparent stay as they are.
void reference(cairo_surface_t* target, cairo_surface_t* pic, const cairo_matrix_t& toWindow, const PixelBox& within,
               bool dim) {
    cairo_matrix_t inv = toWindow;
    ASSERT_EQ(cairo_matrix_invert(&inv), CAIRO_STATUS_SUCCESS);
    auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
    const std::int64_t ux = fixed(inv.xx), uy = fixed(inv.xy), vx = fixed(inv.yx), vy = fixed(inv.yy);
    const std::int64_t u0 = fixed(inv.x0 + 0.5 * (inv.xx + inv.xy) - 0.5), v0 = fixed(inv.y0 + 0.5 * (inv.yx + inv.yy) - 0.5);
    const int pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
    auto texel = [&](std::int64_t i, std::int64_t j) -> std::uint32_t {
        return i < 0 || j < 0 || i >= pw || j >= ph ? 0 : pixels(pic, static_cast<int>(j))[i];
    };
    auto channel = [](std::uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); };
    auto times255 = [](int x, int k) {
        const int t = x * k + 128;
        return (t + (t >> 8)) >> 8;
    };
    const int tintA = static_cast<int>(std::lround(host::NightAlpha * 255));
    const int tint[3] = {static_cast<int>(std::lround(host::NightBlue * host::NightAlpha * 255)),
                         static_cast<int>(std::lround(host::NightGreen * host::NightAlpha * 255)),
                         static_cast<int>(std::lround(host::NightRed * host::NightAlpha * 255))};
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    for (int y = std::max(0, within.y0); y < std::min(th, within.y1); ++y)
        for (int x = std::max(0, within.x0); x < std::min(tw, within.x1); ++x) {
            const std::int64_t u = u0 + ux * x + uy * y, v = v0 + vx * x + vy * y;
            const std::int64_t iu = u >> 16, iv = v >> 16;
            const std::uint32_t t[4] = {texel(iu, iv), texel(iu + 1, iv), texel(iu, iv + 1), texel(iu + 1, iv + 1)};
            if (((t[0] | t[1] | t[2] | t[3]) >> 24) == 0) continue;
            const int wx = static_cast<int>((u >> 8) & 0xFF), wy = static_cast<int>((v >> 8) & 0xFF);
            int s[4];
            for (int c = 0; c < 4; ++c) {
                const int left = (channel(t[0], c) * (256 - wy) + channel(t[2], c) * wy + 128) >> 8;
                const int right = (channel(t[1], c) * (256 - wy) + channel(t[3], c) * wy + 128) >> 8;
                s[c] = (left * (256 - wx) + right * wx + 128) >> 8;
            }
            std::uint32_t& p = pixels(target, y)[x];
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                int o = std::min(255, s[c] + times255(channel(p, c), 255 - s[3]));
                if (dim) o = std::min(255, times255(tint[c], s[3]) + times255(o, 255 - times255(tintA, s[3])));
                out |= static_cast<std::uint32_t>(o) << (8 * c);
            }
            p = out;
        }
}

host::SurfaceRef background(int w, int h, Draws& next) {
    host::SurfaceRef s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels(s.get(), y)[x] = next(0xFFFFFFFFu);  // the unused byte too
    cairo_surface_mark_dirty(s.get());
    return s;
}

bool same(cairo_surface_t* a, cairo_surface_t* b, std::uint32_t bits, int& first) {
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
            if ((pixels(a, y)[x] & bits) != (pixels(b, y)[x] & bits)) {
                first = y * 10000 + x;
                return false;
            }
    return true;
}

host::SurfaceRef copyOf(cairo_surface_t* s) {
    host::SurfaceRef c(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                  cairo_image_surface_get_height(s)));
    std::copy_n(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s),
                cairo_image_surface_get_data(c.get()));
    cairo_surface_mark_dirty(c.get());
    return c;
}

// Turned, scaled larger and smaller (and by a different amount each way), mirrored, by day
// and at night, inside a gauge's rectangle that cuts it, and reaching past the target's
// edges; each way the painter can go (eight at a time where the processor has it, one at a
// time) gives the reference's pixels, and putting back what it kept gives the target as it was.
TEST(TurnedPicture, PaintsWhatEachPixelComesToAndKeepsWhatItPaintedOver) {
    Draws next{2027};
    constexpr int W = 160, H = 120;
    for (int trial = 0; trial < 60; ++trial) {
        const int pw = 20 + static_cast<int>(next(120)), ph = 4 + static_cast<int>(next(30));
        host::SurfaceRef pic = needlePicture(pw, ph, next);
        const double angle = next(3600) / 10.0 * host::Degrees;
        const double sx = 0.3 + next(300) / 100.0, sy = (next(4) == 0 ? -1 : 1) * (0.3 + next(300) / 100.0);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, static_cast<double>(next(W)) - 10, static_cast<double>(next(H)) - 10);
        cairo_matrix_rotate(&m, angle);
        cairo_matrix_scale(&m, sx, sy);
        cairo_matrix_translate(&m, -(next(100) / 100.0) * pw / 4, -ph / 2.0);
        const bool dim = next(3) == 0;
        const PixelBox within = trial % 3 == 0 ? PixelBox{-5, -5, W + 5, H + 5}
                                               : PixelBox{static_cast<int>(next(40)), static_cast<int>(next(30)),
                                                          W - static_cast<int>(next(40)), H - static_cast<int>(next(30))};
        host::SurfaceRef before = background(W, H, next);
        host::SurfaceRef expected = copyOf(before.get());
        reference(expected.get(), pic.get(), m, within, dim);
        for (bool narrow : {false, true}) {
            host::SurfaceRef target = copyOf(before.get());
            host::PaddedPixels padded;
            host::UnderPixels under;
            host::TurnedPaint paint{.target = target.get(), .toWindow = m, .within = within, .dim = dim, .keep = &under,
                                    .narrow = narrow};
            ASSERT_TRUE(host::paintTurnedPicture(paint, pic.get(), padded));
            int at = 0;
            EXPECT_TRUE(same(target.get(), expected.get(), 0xFFFFFF, at))
                << "trial " << trial << (narrow ? " one at a time" : " eight at a time") << ": first difference at x "
                << at % 10000 << " y " << at / 10000;
            ASSERT_TRUE(host::restoreUnder(target.get(), under));
            EXPECT_TRUE(same(target.get(), before.get(), 0xFFFFFFFF, at))
                << "trial " << trial << (narrow ? " one at a time" : " eight at a time") << ": not put back at x "
                << at % 10000 << " y " << at / 10000;
            EXPECT_FALSE(host::restoreUnder(target.get(), under)) << "kept pixels are put back once";
        }
    }
}

// A picture placed far beyond the target (a needle's offset or scale gone wild) lands nowhere:
// nothing is painted, nothing kept.
TEST(TurnedPicture, APicturePlacedFarOffPaintsNothing) {
    Draws next{7};
    host::SurfaceRef pic = needlePicture(40, 10, next);
    for (double far : {1e12, -1e12, 3e9, -3e9}) {
        host::SurfaceRef before = background(64, 48, next);
        host::SurfaceRef target = copyOf(before.get());
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, far, far / 2);
        host::PaddedPixels padded;
        host::UnderPixels under;
        const host::TurnedPaint paint{.target = target.get(), .toWindow = m, .within = {0, 0, 64, 48}, .keep = &under};
        ASSERT_TRUE(host::paintTurnedPicture(paint, pic.get(), padded)) << far;
        int at = 0;
        EXPECT_TRUE(same(target.get(), before.get(), 0xFFFFFFFF, at)) << far;
        EXPECT_EQ(under.count, 0u) << far;
    }
}

}  // namespace
