// Painting a turned picture into an RGB24 window picture, pixel by pixel.
#include "host/elements/turned_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/elements/pictures.h"

namespace host {
namespace {

// Fixed point for picture coordinates: 16 fraction bits; the bilinear weights take the top 8.
constexpr int FractionBits = 16;
constexpr std::int64_t One = std::int64_t{1} << FractionBits;

// The picture's pixels inside a transparent border, made once.
void pad(cairo_surface_t* picture, PaddedPixels& out) {
    cairo_surface_flush(picture);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const bool opaque = cairo_image_surface_get_format(picture) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(picture);
    out.from = picture;
    out.width = w + 2;
    out.height = h + 2;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    out.x0 = w, out.x1 = 0, out.y0 = h, out.y1 = 0;
    for (int y = 0; y < h && data; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y + 1) * out.width + 1;
        for (int x = 0; x < w; ++x) {
            to[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
            if (to[x] >> 24) {
                out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x + 1);
                out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y + 1);
            }
        }
    }
}

// The night tint in lanes, premultiplied, and its alpha, out of 255.
struct Tint {
    std::uint64_t lanes;
    std::uint32_t alpha;
};
Tint nightTint() {
    auto c = [](double v) { return static_cast<std::uint64_t>(std::lround(v * NightAlpha * 255)); };
    return {c(NightBlue) | (c(NightGreen) << 16) | (c(NightRed) << 32),
            static_cast<std::uint32_t>(std::lround(NightAlpha * 255))};
}

// floor(a / b) and ceil(a / b) for b != 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The steps k in [first, end) of a row, narrowed to those at which start + step * k lies in
// [lo, hi).
struct Span {
    std::int64_t first, end;
    void within(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi) {
        if (step == 0) {
            if (start < lo || start >= hi) end = first;
            return;
        }
        std::int64_t a = step > 0 ? ceilDiv(lo - start, step) : ceilDiv(hi - 1 - start, step);
        std::int64_t b = step > 0 ? floorDiv(hi - 1 - start, step) : floorDiv(lo - start, step);
        first = std::max(first, a);
        end = std::min(end, b + 1);
        if (end < first) end = first;
    }
};

// The sample at the four pixels from `t` (two across, two down `stride` further) with
// weights wx, wy, composited over `dst`. With SSE2 two pixels' channels are worked in one
// register, in the same steps and roundings as the portable form.
#if defined(__SSE2__)
inline std::uint32_t sampleOver(const std::uint32_t* t, int stride, std::uint32_t wx, std::uint32_t wy,
                                std::uint32_t dst, bool dim, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + stride)), zero);
    // Down: the left and the right pixel at once.
    const __m128i wDown = _mm_set1_epi16(static_cast<short>(wy)), wUp = _mm_set1_epi16(static_cast<short>(256 - wy));
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wUp), _mm_mullo_epi16(bottom, wDown)), half), 8);
    // Across: the right pixel's lanes moved under the left one's.
    const __m128i right = _mm_unpackhi_epi64(column, column);
    const __m128i wRight = _mm_set1_epi16(static_cast<short>(wx)), wLeft = _mm_set1_epi16(static_cast<short>(256 - wx));
    const __m128i sample = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(column, wLeft), _mm_mullo_epi16(right, wRight)), half), 8);
    // x * k / 255 in each lane, rounded.
    auto times255 = [&](__m128i x, __m128i k) {
        const __m128i p = _mm_add_epi16(_mm_mullo_epi16(x, k), half);
        return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
    };
    const __m128i alpha = _mm_shufflelo_epi16(sample, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst & 0xFFFFFFu)), zero);
    __m128i out = _mm_min_epi16(_mm_add_epi16(sample, times255(d, _mm_sub_epi16(full, alpha))), full);
    if (dim) {
        const __m128i m = times255(_mm_set1_epi16(static_cast<short>(tint.alpha)), alpha);
        const __m128i t16 = _mm_set_epi16(0, 0, 0, 0, 0, static_cast<short>((tint.lanes >> 32) & 0xFF),
                                          static_cast<short>((tint.lanes >> 16) & 0xFF), static_cast<short>(tint.lanes & 0xFF));
        out = _mm_min_epi16(_mm_add_epi16(times255(t16, alpha), times255(out, _mm_sub_epi16(full, m))), full);
    }
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))) & 0xFFFFFFu;
}
#else
// Two channels of a pixel (bits 0-7 and 16-23) spread into 64-bit lanes, with room for
// weights of up to 256.
inline std::uint64_t spread(std::uint32_t p) {
    return (p & 0xFFull) | ((p & 0xFF00ull) << 8) | ((p & 0xFF0000ull) << 16) | ((p & 0xFF000000ull) << 24);
}
constexpr std::uint64_t LaneMask = 0x00FF00FF00FF00FFull;

constexpr std::uint64_t Half = 0x0080008000800080ull;

// The bilinear blend of four premultiplied pixels with weights wx, wy out of 256: down,
// then across, each step rounded, all four channels at once (lanes B, G, R, A).
inline std::uint64_t blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                           std::uint32_t wx, std::uint32_t wy) {
    const std::uint64_t left = ((spread(p00) * (256 - wy) + spread(p01) * wy + Half) >> 8) & LaneMask;
    const std::uint64_t right = ((spread(p10) * (256 - wy) + spread(p11) * wy + Half) >> 8) & LaneMask;
    return ((left * (256 - wx) + right * wx + Half) >> 8) & LaneMask;
}

// Each lane (at most 255) times k (at most 255) over 255, rounded.
inline std::uint64_t times255(std::uint64_t lanes, std::uint32_t k) {
    const std::uint64_t t = lanes * k + Half;
    return ((t + ((t >> 8) & LaneMask)) >> 8) & LaneMask;
}

// Lanes past 255 (by rounding) held at 255.
inline std::uint64_t saturate(std::uint64_t lanes) {
    const std::uint64_t over = lanes & 0x0100010001000100ull;
    return (lanes | (over - (over >> 8))) & LaneMask;
}

// Composites the sample (lanes) over the destination pixel; at night the tint follows,
// through the sample's alpha, as paintPicture does it.
inline std::uint32_t over(std::uint32_t dst, std::uint64_t sample, bool dim, const Tint& tint) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(sample >> 48);
    std::uint64_t out = saturate((sample & 0x0000FFFFFFFFFFFFull) + times255(spread(dst & 0xFFFFFFu), 255 - alpha));
    if (dim) {
        const std::uint32_t m = static_cast<std::uint32_t>(times255(tint.alpha, alpha));
        out = saturate(times255(tint.lanes, alpha) + times255(out, 255 - m));
    }
    return static_cast<std::uint32_t>((out & 0xFF) | ((out >> 8) & 0xFF00) | ((out >> 16) & 0xFF0000));
}

inline std::uint32_t sampleOver(const std::uint32_t* t, int stride, std::uint32_t wx, std::uint32_t wy,
                                std::uint32_t dst, bool dim, const Tint& tint) {
    return over(dst, blend(t[0], t[1], t[stride], t[stride + 1], wx, wy), dim, tint);
}
#endif

// Whether the painter can write the pixels of `target`: an RGB24 image without a device offset.
bool paintable(cairo_surface_t* target) {
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
        return false;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    return dx == 0 && dy == 0;
}

}  // namespace

bool restorable(cairo_surface_t* target, const UnderPixels& under) {
    return under.valid && paintable(target) && under.width == cairo_image_surface_get_width(target) &&
           under.height == cairo_image_surface_get_height(target) && under.stride == cairo_image_surface_get_stride(target);
}

bool restoreUnder(cairo_surface_t* target, UnderPixels& under) {
    if (!restorable(target, under)) return false;
    cairo_surface_flush(target);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    for (std::size_t i = 0; i < under.at.size(); ++i) pixels[under.at[i]] = under.was[i];
    cairo_surface_mark_dirty(target);
    under.valid = false;
    return true;
}

bool paintTurnedPicture(const TurnedPaint& paint, cairo_surface_t* picture, PaddedPixels& padded) {
    cairo_surface_t* target = paint.target;
    if (!picture || !paintable(target)) return false;
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    UnderPixels* keep = paint.keep;
    // From here on every pixel painted is kept, none when nothing is.
    if (keep) {
        keep->valid = true;
        keep->at.clear();
        keep->was.clear();
        keep->width = cairo_image_surface_get_width(target), keep->height = cairo_image_surface_get_height(target);
        keep->stride = cairo_image_surface_get_stride(target);
    }

    // From window pixels to picture pixels.
    const cairo_matrix_t toDevice = paint.toWindow;
    cairo_matrix_t inverse = toDevice;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return true;  // flat: nothing shows

    if (padded.from != picture) pad(picture, padded);
    cairo_surface_flush(target);
    struct {
        int width, height;
    } const pic{padded.width - 2, padded.height - 2};
    const std::uint32_t* texels = padded.pixels.data();
    const int texelStride = padded.width;
    unsigned char* out = cairo_image_surface_get_data(target);
    const int outW = cairo_image_surface_get_width(target), outH = cairo_image_surface_get_height(target);
    const int outStride = cairo_image_surface_get_stride(target);

    // Where the picture lands, one picture pixel wider for the blending at its edge.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const double corners[4][2] = {{-1, -1}, {pic.width + 1.0, -1}, {-1, pic.height + 1.0},
                                  {pic.width + 1.0, pic.height + 1.0}};
    for (const auto& c : corners) {
        double px = c[0], py = c[1];
        cairo_matrix_transform_point(&toDevice, &px, &py);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    if (!(x1 > x0 && y1 > y0) || !std::isfinite(x0 + y0 + x1 + y1)) return true;
    const int landX0 = static_cast<int>(std::max<double>(std::max(0, paint.within.x0), std::floor(x0)));
    const int landY0 = static_cast<int>(std::max<double>(std::max(0, paint.within.y0), std::floor(y0)));
    const int landX1 = static_cast<int>(std::min<double>(std::min(outW, paint.within.x1), std::ceil(x1)));
    const int landY1 = static_cast<int>(std::min<double>(std::min(outH, paint.within.y1), std::ceil(y1)));
    if (landX1 <= landX0 || landY1 <= landY0) return true;
    if (keep) {
        // Grows to the most it ever covers, then stays.
        const std::size_t most = static_cast<std::size_t>(landX1 - landX0) * static_cast<std::size_t>(landY1 - landY0);
        if (keep->at.capacity() < most) keep->at.reserve(most), keep->was.reserve(most);
    }

    // The picture position of the centre of window pixel (x, y), less half a pixel so that
    // the integer part names the top-left of the four pixels blended:
    //   u = xx*x + xy*y + x0', v = yx*x + yy*y + y0', in fixed point.
    auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * static_cast<double>(One))); };
    const std::int64_t uxStep = fixed(inverse.xx), uyStep = fixed(inverse.xy);
    const std::int64_t vxStep = fixed(inverse.yx), vyStep = fixed(inverse.yy);
    const std::int64_t uBase = fixed(inverse.x0 + 0.5 * (inverse.xx + inverse.xy) - 0.5);
    const std::int64_t vBase = fixed(inverse.y0 + 0.5 * (inverse.yx + inverse.yy) - 0.5);
    const Tint tint = nightTint();
    // A sample takes the pixel at (u, v) and the three after it: it shows something only
    // where one of them is not transparent.
    const std::int64_t fromU = static_cast<std::int64_t>(padded.x0 - 1) << FractionBits,
                       toU = static_cast<std::int64_t>(padded.x1) << FractionBits;
    const std::int64_t fromV = static_cast<std::int64_t>(padded.y0 - 1) << FractionBits,
                       toV = static_cast<std::int64_t>(padded.y1) << FractionBits;

    const int pieces = paint.area ? cairo_region_num_rectangles(paint.area) : 1;
    const std::uint32_t rowWords = static_cast<std::uint32_t>(outStride) / 4;
    for (int i = 0; i < pieces; ++i) {
        cairo_rectangle_int_t r{landX0, landY0, landX1 - landX0, landY1 - landY0};
        if (paint.area) cairo_region_get_rectangle(paint.area, i, &r);
        const int cx0 = std::max(landX0, r.x), cy0 = std::max(landY0, r.y);
        const int cx1 = std::min(landX1, r.x + r.width), cy1 = std::min(landY1, r.y + r.height);
        for (int y = cy0; y < cy1; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + y * outStride);
            const std::int64_t u0 = uBase + uxStep * cx0 + uyStep * y, v0 = vBase + vxStep * cx0 + vyStep * y;
            // Only where (u, v) lies in [x0 - 1, x1) x [y0 - 1, y1): a pixel or more off the
            // picture's visible pixels there is nothing of it.
            Span k{0, static_cast<std::int64_t>(cx1 - cx0)};
            k.within(u0, uxStep, fromU, toU);
            k.within(v0, vxStep, fromV, toV);
            std::int64_t u = u0 + uxStep * k.first, v = v0 + vxStep * k.first;
            for (int x = cx0 + static_cast<int>(k.first); x < cx0 + k.end; ++x, u += uxStep, v += vxStep) {
                // The four pixels blended lie in the padded picture, whose border is
                // transparent.
                const int iu = static_cast<int>(u >> FractionBits), iv = static_cast<int>(v >> FractionBits);
                const std::uint32_t wx = static_cast<std::uint32_t>((u >> (FractionBits - 8)) & 0xFF);
                const std::uint32_t wy = static_cast<std::uint32_t>((v >> (FractionBits - 8)) & 0xFF);
                const std::uint32_t* t = texels + static_cast<std::ptrdiff_t>(iv + 1) * texelStride + (iu + 1);
                if ((t[0] | t[1] | t[texelStride] | t[texelStride + 1]) >> 24 == 0) continue;  // all four transparent
                if (keep) {
                    keep->at.push_back(static_cast<std::uint32_t>(y) * rowWords + static_cast<std::uint32_t>(x));
                    keep->was.push_back(row[x]);
                }
                row[x] = sampleOver(t, texelStride, wx, wy, row[x], paint.dim, tint);
            }
        }
    }
    cairo_surface_mark_dirty_rectangle(target, landX0, landY0, landX1 - landX0, landY1 - landY0);
    return true;
}

}  // namespace host
