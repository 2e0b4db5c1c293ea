// Painting a turned picture into an RGB24 window picture, pixel by pixel.
#include "host/elements/turned_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/elements/pictures.h"

namespace host {
namespace {

// Fixed point for picture coordinates: 16 fraction bits; the bilinear weights take the top 8.
constexpr int FractionBits = 16;
constexpr std::int64_t One = std::int64_t{1} << FractionBits;

using Point = std::array<double, 2>;

// The convex hull of the points, in order round it (Andrew's monotone chain).
std::vector<Point> hullOf(std::vector<Point> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    auto turn = [](const Point& o, const Point& a, const Point& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<Point> hull(2 * points.size());
    std::size_t k = 0;
    for (const Point& p : points) {  // lower side
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // upper side
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The transparent border around the picture's pixels as the painter reads them: wide enough
// for the samples a pixel beyond the reach of any pixel that shows.
constexpr int Border = 2;
// The picture's columns are cut into this many bands, each with an outline of its own, which
// fit a needle (a wide hub, a thin pointer) much closer than one outline round it all.
constexpr int OutlineBands = 4;

// The picture's pixels inside a transparent border, made once.
void pad(cairo_surface_t* picture, PaddedPixels& out) {
    cairo_surface_flush(picture);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const bool opaque = cairo_image_surface_get_format(picture) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(picture);
    out.from = picture;
    out.width = w + 2 * Border;
    out.height = h + 2 * Border;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    out.x0 = w, out.x1 = 0, out.y0 = h, out.y1 = 0;
    out.outline.clear();
    out.outlineEnds.clear();
    // A sample at (x, y) in the picture blends the four pixels about it, from (x - 0.5,
    // y - 0.5): a pixel that shows reaches the samples up to one pixel from its edges. Each
    // band's outline is that of those reaches, row by row.
    const int bands = std::max(1, std::min(OutlineBands, w));
    std::vector<std::vector<Point>> reach(static_cast<std::size_t>(bands));
    for (int y = 0; y < h && data; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y + Border) * out.width + Border;
        for (int x = 0; x < w; ++x) to[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
        for (int band = 0; band < bands; ++band) {
            int first = -1, last = -1;
            for (int x = w * band / bands; x < w * (band + 1) / bands; ++x)
                if (to[x] >> 24) first = first < 0 ? x : first, last = x;
            if (last < 0) continue;
            out.x0 = std::min(out.x0, first), out.x1 = std::max(out.x1, last + 1);
            out.y0 = std::min(out.y0, y), out.y1 = y + 1;
            for (double ry : {y - 0.5, y + 1.5}) {
                reach[static_cast<std::size_t>(band)].push_back({first - 0.5, ry});
                reach[static_cast<std::size_t>(band)].push_back({last + 1.5, ry});
            }
        }
    }
    for (auto& points : reach) {
        if (points.empty()) continue;
        const std::vector<Point> hull = hullOf(std::move(points));
        out.outline.insert(out.outline.end(), hull.begin(), hull.end());
        out.outlineEnds.push_back(out.outline.size());
    }
    out.shown.assign(out.outline.size(), Point{});
}

// Narrows each row of [y0, y1) to the pixels whose centres might lie in one of the convex
// polygons `shown` (window pixels; `ends` where each ends): from[y - y0] to to[y - y0], their
// extent along the row's centre line, within `slack` above and below it; a row they miss gets
// from > to.
void rowsOf(const std::vector<Point>& shown, const std::vector<std::size_t>& ends, int y0, int y1, double slack,
            std::vector<double>& from, std::vector<double>& to) {
    const std::size_t rows = static_cast<std::size_t>(y1 - y0);
    from.assign(rows, 1e300);
    to.assign(rows, -1e300);
    std::size_t begin = 0;
    for (std::size_t end : ends) {
        for (std::size_t i = begin; i < end; ++i) {
            Point a = shown[i], b = shown[i + 1 < end ? i + 1 : begin];
            if (a[1] > b[1]) std::swap(a, b);
            // The rows whose centre line r + 0.5 lies within the slack of the edge, where the
            // edge lies within the slack times its slope of where its line meets that line.
            const int r0 = std::max(y0, static_cast<int>(std::ceil(a[1] - 0.5 - slack)));
            const int r1 = std::min(y1 - 1, static_cast<int>(std::floor(b[1] - 0.5 + slack)));
            const double dy = b[1] - a[1];
            double* f = from.data();
            double* t = to.data();
            if (dy <= 2 * slack) {  // flat: its ends
                for (int r = r0; r <= r1; ++r)
                    f[r - y0] = std::min({f[r - y0], a[0], b[0]}), t[r - y0] = std::max({t[r - y0], a[0], b[0]});
                continue;
            }
            // (Never beyond the edge's own ends, which a nearly flat edge's slope would reach.)
            const double k = (b[0] - a[0]) / dy, reach = std::abs(k) * slack;
            const double left = std::min(a[0], b[0]), right = std::max(a[0], b[0]);
            const double x0 = a[0] + (r0 + 0.5 - a[1]) * k;
            for (int r = r0; r <= r1; ++r) {  // each row's x worked out on its own, not added up
                const double x = x0 + (r - r0) * k;
                f[r - y0] = std::min(f[r - y0], std::max(x - reach, left));
                t[r - y0] = std::max(t[r - y0], std::min(x + reach, right));
            }
        }
        begin = end;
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

// floor(a / b) and ceil(a / b) for b != 0 (and |a|, |b| below 2^52, as picture positions
// are): the quotient in doubles, within one of the true one, put right by whole steps, which
// costs less than dividing integers.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = static_cast<std::int64_t>(static_cast<double>(a) / static_cast<double>(b));
    if (b > 0) {
        while (q * b > a) --q;
        while ((q + 1) * b <= a) ++q;
    } else {
        while (q * b < a) --q;
        while ((q + 1) * b >= a) ++q;
    }
    return q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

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
// Pixels side by side to paint: `pixels` of them from pixel `at` of the picture (y * stride
// / 4 + x), the first sampling the picture at (u, v). The painters take them eight at a time
// (a group), each group kept as one run.
struct Stretch {
    std::uint32_t at;
    std::int32_t pixels;
    std::int64_t u, v;
};
// The group of up to eight pixels from pixel x of a stretch, whose (u, v) step by (du, dv).
inline Stretch groupOf(const Stretch& r, std::int32_t x, std::int64_t du, std::int64_t dv) {
    return {r.at + static_cast<std::uint32_t>(x), std::min(8, r.pixels - x), r.u + du * x, r.v + dv * x};
}

// What every group shares: the picture painted into (`words` pixels, counting each row's
// padding), the steps of (u, v) from one pixel to the next, and the picture's padded pixels.
struct Sampling {
    std::uint32_t* out;
    std::size_t words;
    std::int64_t du, dv;
    const std::uint32_t* texels;
    int stride;
    bool dim;
    Tint tint;
};

// A pixel at a time: the form every processor has.
void paintNarrow(std::span<const Stretch> stretches, const Sampling& s, UnderPixels* keep) {
    for (const Stretch& r : stretches) {
        for (std::int32_t x = 0; x < r.pixels; x += 8) {
            const Stretch g = groupOf(r, x, s.du, s.dv);
            std::int64_t u = g.u, v = g.v;
            UnderPixels::Run run;
            for (int l = 0; l < g.pixels; ++l, u += s.du, v += s.dv) {
                // The four pixels blended lie in the padded picture, whose border is transparent.
                const int iu = static_cast<int>(u >> FractionBits), iv = static_cast<int>(v >> FractionBits);
                const std::uint32_t* t = s.texels + static_cast<std::ptrdiff_t>(iv + Border) * s.stride + (iu + Border);
                if ((t[0] | t[1] | t[s.stride] | t[s.stride + 1]) >> 24 == 0) continue;  // all four transparent
                const std::uint32_t wx = static_cast<std::uint32_t>((u >> (FractionBits - 8)) & 0xFF);
                const std::uint32_t wy = static_cast<std::uint32_t>((v >> (FractionBits - 8)) & 0xFF);
                std::uint32_t& pixel = s.out[g.at + static_cast<std::uint32_t>(l)];
                run.was[static_cast<std::size_t>(l)] = pixel;
                run.mask = static_cast<std::uint8_t>(run.mask | (1u << l));
                pixel = sampleOver(t, s.stride, wx, wy, pixel, s.dim, s.tint);
            }
            if (keep && run.mask) {
                run.at = g.at;
                run.whole = g.at + 8 <= s.words;
                keep->runs[keep->count++] = run;
            }
        }
    }
}

void restoreRun(std::uint32_t* pixels, const UnderPixels::Run& run) {
    for (unsigned bits = run.mask; bits != 0; bits &= bits - 1) {
        const int l = __builtin_ctz(bits);
        pixels[run.at + static_cast<std::uint32_t>(l)] = run.was[static_cast<std::size_t>(l)];
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SOLVANE_WIDE_PAINTER 1
#include <immintrin.h>

// Eight pixels at a time where the processor has AVX2, in the same steps and roundings as
// a pixel at a time: a + ((b - a) * w + 128) / 256 rounded down, which is what
// (a * (256 - w) + b * w + 128) / 256 comes to, is one rounding multiply (by w * 128).
#define WIDE __attribute__((target("avx2")))
#define WIDE_LAMBDA __attribute__((target("avx2")))

WIDE inline __m256i lerp(__m256i a, __m256i b, __m256i w) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w));
}
// x * k / 255 in each lane, rounded.
WIDE inline __m256i times255(__m256i x, __m256i k) {
    const __m256i p = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_srli_epi16(p, 8)), 8);
}
// A weight of each of eight pixels (0 to 255, one in each 32-bit lane), times 128, in both
// 16-bit halves of its lane.
WIDE inline __m256i doubled(__m256i w) {
    const __m256i w7 = _mm256_slli_epi32(w, 7);
    return _mm256_or_si256(w7, _mm256_slli_epi32(w7, 16));
}
// Composites samples over destination pixels (16-bit lanes), dimmed at night as a pixel at
// a time does it.
WIDE inline __m256i overWide(__m256i sample, __m256i dst, bool dim, const Tint& tint) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                            6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alpha = _mm256_shuffle_epi8(sample, alphas);
    __m256i out = _mm256_min_epi16(_mm256_add_epi16(sample, times255(dst, _mm256_sub_epi16(full, alpha))), full);
    if (dim) {
        const auto b = static_cast<short>(tint.lanes & 0xFF), g = static_cast<short>((tint.lanes >> 16) & 0xFF),
                   r = static_cast<short>((tint.lanes >> 32) & 0xFF);
        const __m256i t16 = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
        const __m256i m = times255(_mm256_set1_epi16(static_cast<short>(tint.alpha)), alpha);
        out = _mm256_min_epi16(_mm256_add_epi16(times255(t16, alpha), times255(out, _mm256_sub_epi16(full, m))), full);
    }
    return out;
}

WIDE void paintWide(std::span<const Stretch> stretches, const Sampling& s, UnderPixels* keep) {
    const __m256i zero = _mm256_setzero_si256(), lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i byte = _mm256_set1_epi32(0xFF), colour = _mm256_set1_epi32(0xFFFFFF);
    // (u, v) of each of eight pixels from that of the first: 32 bits hold them where they
    // lie in the picture, and only those pixels are painted.
    const __m256i du = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<std::int32_t>(s.du)));
    const __m256i dv = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<std::int32_t>(s.dv)));
    const __m256i stride = _mm256_set1_epi32(s.stride);
    // Pixel (iu, iv) of the picture, and below it.
    const std::uint32_t* top = s.texels + Border * s.stride + Border;
    const std::uint32_t* bottom = top + s.stride;
    // The weights of pixels 0 and 4, 1 and 5, 2 and 6, 3 and 7 (down), each over half a
    // register; of 0, 1, 4, 5 and of 2, 3, 6, 7 (across), each over a quarter.
    const __m256i pixel04 = _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4), pixel15 = _mm256_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5);
    const __m256i pixel26 = _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6), pixel37 = _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7);
    const __m256i pixels0145 = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5), pixels2367 = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    // Lanes past the group read the border's top-left pixels, which are transparent.
    const __m256i beyond = _mm256_set1_epi32(-(Border * s.stride + Border));
    // Without a branch on what each group shows, which the processor could not foresee:
    // one that shows nothing writes back what it read and keeps no run. (What the loop reads
    // of `s` and `keep` is taken once: its writes of pixels could otherwise be any of it.)
    UnderPixels::Run spare;
    UnderPixels::Run* runs = keep ? keep->runs.data() + keep->count : &spare;
    std::size_t kept = 0;
    std::uint32_t* const out = s.out;
    const std::size_t words = s.words;
    const bool dim = s.dim;
    const Tint tint = s.tint;
    for (const Stretch& r : stretches) {
        for (std::int32_t x = 0; x < r.pixels; x += 8) {
            const Stretch g = groupOf(r, x, s.du, s.dv);
            const __m256i inGroup = _mm256_cmpgt_epi32(_mm256_set1_epi32(g.pixels), lane);
            const __m256i U = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(g.u)), du);
            const __m256i V = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(g.v)), dv);
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(V, FractionBits), stride),
                                                _mm256_srai_epi32(U, FractionBits));
            // Each pixel's two picture pixels across (a 64-bit load, broadcast) and the two below
            // them: four pixels' in two registers, a quarter each, put together by blends, which
            // leave the processor's one shuffle unit to the rest.
            alignas(32) std::int32_t idx[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(idx), _mm256_blendv_epi8(beyond, at, inGroup));
            auto pair = [&](const std::uint32_t* row, int l) WIDE_LAMBDA {
                std::int64_t bits;
                std::memcpy(&bits, row + idx[l], sizeof bits);
                return _mm256_set1_epi64x(bits);
            };
            auto four = [&](const std::uint32_t* row, int a, int b, int c, int d) WIDE_LAMBDA {
                return _mm256_blend_epi32(_mm256_blend_epi32(pair(row, a), pair(row, b), 0xCC),
                                          _mm256_blend_epi32(pair(row, c), pair(row, d), 0xCC), 0xF0);
            };
            const __m256i wx = doubled(_mm256_and_si256(_mm256_srli_epi32(U, FractionBits - 8), byte));
            const __m256i wy = doubled(_mm256_and_si256(_mm256_srli_epi32(V, FractionBits - 8), byte));
            // Down (the left and right pixel at once), then across: the samples of pixels a, b,
            // c, d in the lanes unpacking the destination's bytes gives their pixels.
            auto samples = [&](int a, int b, int c, int d, __m256i wyAC, __m256i wyBD, __m256i which) WIDE_LAMBDA {
                const __m256i up = four(top, a, b, c, d), down = four(bottom, a, b, c, d);
                const __m256i ac = lerp(_mm256_unpacklo_epi8(up, zero), _mm256_unpacklo_epi8(down, zero), _mm256_permutevar8x32_epi32(wy, wyAC));
                const __m256i bd = lerp(_mm256_unpackhi_epi8(up, zero), _mm256_unpackhi_epi8(down, zero), _mm256_permutevar8x32_epi32(wy, wyBD));
                return lerp(_mm256_unpacklo_epi64(ac, bd), _mm256_unpackhi_epi64(ac, bd), _mm256_permutevar8x32_epi32(wx, which));
            };
            const __m256i sLow = samples(0, 1, 4, 5, pixel04, pixel15, pixels0145);
            const __m256i sHigh = samples(2, 3, 6, 7, pixel26, pixel37, pixels2367);
            // What shows: a pixel whose sample has some alpha (one without leaves its pixel as it was).
            const __m256i shows = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(_mm256_packus_epi16(sLow, sHigh), 24), zero), inGroup);
            const bool whole = g.at + 8 <= words;
            auto* to = reinterpret_cast<__m256i*>(out + g.at);
            const __m256i dst = whole ? _mm256_loadu_si256(to) : _mm256_maskload_epi32(reinterpret_cast<int*>(to), inGroup);
            const __m256i d = _mm256_and_si256(dst, colour);
            const __m256i low = overWide(sLow, _mm256_unpacklo_epi8(d, zero), dim, tint);
            const __m256i high = overWide(sHigh, _mm256_unpackhi_epi8(d, zero), dim, tint);
            const __m256i painted =
                _mm256_blendv_epi8(dst, _mm256_and_si256(_mm256_packus_epi16(low, high), colour), shows);
            if (whole)
                _mm256_storeu_si256(to, painted);
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(to), inGroup, painted);
            const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(shows));
            UnderPixels::Run& run = runs[kept];
            run.at = g.at;
            run.mask = static_cast<std::uint8_t>(mask);
            run.whole = whole;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.was.data()), dst);
            if (keep) kept += mask != 0;
        }
    }
    if (keep) keep->count += kept;
}

// Puts back the runs kept, eight pixels at a time where all eight lie in the picture.
WIDE void restoreWide(std::uint32_t* pixels, const UnderPixels& under) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    for (std::size_t i = 0; i < under.count; ++i) {
        const UnderPixels::Run& run = under.runs[i];
        if (!run.whole) {
            restoreRun(pixels, run);
            continue;
        }
        const __m256i mask = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(run.mask), bits), bits);
        auto* at = reinterpret_cast<__m256i*>(pixels + run.at);
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at),
                                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.was.data())), mask));
    }
}
#undef WIDE
#undef WIDE_LAMBDA

// Eight at a time holds picture positions in 32 bits: pictures up to this many pixels across.
constexpr int WideLimit = 1 << 14;

bool wideProcessor() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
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

bool eightAtATime() {
#if SOLVANE_WIDE_PAINTER
    return wideProcessor();
#else
    return false;
#endif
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
#if SOLVANE_WIDE_PAINTER
    if (eightAtATime())
        restoreWide(pixels, under);
    else
#endif
        for (std::size_t i = 0; i < under.count; ++i) restoreRun(pixels, under.runs[i]);
    cairo_surface_mark_dirty(target);
    under.valid = false;
    under.count = 0;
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
        keep->count = 0;
        keep->width = cairo_image_surface_get_width(target), keep->height = cairo_image_surface_get_height(target);
        keep->stride = cairo_image_surface_get_stride(target);
    }

    // From window pixels to picture pixels.
    const cairo_matrix_t toDevice = paint.toWindow;
    cairo_matrix_t inverse = toDevice;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return true;  // flat: nothing shows

    if (padded.from != picture) pad(picture, padded);
    if (padded.outline.empty()) return true;  // nothing of it shows
    cairo_surface_flush(target);
    unsigned char* out = cairo_image_surface_get_data(target);
    const int outW = cairo_image_surface_get_width(target), outH = cairo_image_surface_get_height(target);
    const int outStride = cairo_image_surface_get_stride(target);

    // Where the picture's outline lands, row by row.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (std::size_t i = 0; i < padded.outline.size(); ++i) {
        double px = padded.outline[i][0], py = padded.outline[i][1];
        cairo_matrix_transform_point(&toDevice, &px, &py);
        padded.shown[i] = {px, py};
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    if (!std::isfinite(x0 + y0 + x1 + y1)) return true;
    // (Held to the target before it is made whole numbers: a picture placed far off lands nowhere.)
    auto land = [](double v, int lo, int hi) { return static_cast<int>(std::min<double>(std::max<double>(v, lo), hi)); };
    const int landX0 = land(std::floor(x0) - 1, std::max(0, paint.within.x0), outW);
    const int landY0 = land(std::floor(y0) - 1, std::max(0, paint.within.y0), outH);
    const int landX1 = land(std::ceil(x1) + 1, 0, std::min(outW, paint.within.x1));
    const int landY1 = land(std::ceil(y1) + 1, 0, std::min(outH, paint.within.y1));
    if (landX1 <= landX0 || landY1 <= landY0) return true;
    // The painter's picture positions are rounded to 1/65536 of a pixel a step: far less than
    // this, in window pixels, from the true ones anywhere on the picture.
    const double stretch = std::sqrt(toDevice.xx * toDevice.xx + toDevice.yx * toDevice.yx +
                                     toDevice.xy * toDevice.xy + toDevice.yy * toDevice.yy);
    const double slack = 0.01 + stretch * (outW + outH + 2) / 65536.0;
    rowsOf(padded.shown, padded.outlineEnds, landY0, landY1, slack, padded.rowFrom, padded.rowTo);

    // The picture position of the centre of window pixel (x, y), less half a pixel so that
    // the integer part names the top-left of the four pixels blended:
    //   u = xx*x + xy*y + x0', v = yx*x + yy*y + y0', in fixed point.
    auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * static_cast<double>(One))); };
    const std::int64_t uxStep = fixed(inverse.xx), uyStep = fixed(inverse.xy);
    const std::int64_t vxStep = fixed(inverse.yx), vyStep = fixed(inverse.yy);
    const std::int64_t uBase = fixed(inverse.x0 + 0.5 * (inverse.xx + inverse.xy) - 0.5);
    const std::int64_t vBase = fixed(inverse.y0 + 0.5 * (inverse.yx + inverse.yy) - 0.5);
    const std::uint32_t rowWords = static_cast<std::uint32_t>(outStride) / 4;
    const Sampling sampling{reinterpret_cast<std::uint32_t*>(out), static_cast<std::size_t>(outH) * rowWords, uxStep, vxStep,
                            padded.pixels.data(), padded.width, paint.dim, nightTint()};
    // A sample takes the pixel at (u, v) and the three after it: it shows something only
    // where one of them is not transparent, [x0 - 1, x1) x [y0 - 1, y1); taken a pixel wider
    // still, which the border leaves transparent, so that the outlines lie within.
    const std::int64_t fromU = static_cast<std::int64_t>(padded.x0 - 2) << FractionBits,
                       toU = static_cast<std::int64_t>(padded.x1 + 1) << FractionBits;
    const std::int64_t fromV = static_cast<std::int64_t>(padded.y0 - 2) << FractionBits,
                       toV = static_cast<std::int64_t>(padded.y1 + 1) << FractionBits;
    // A row's pixels lie between points of the outlines (within the slack), all of which lie
    // in the box [x0 - 1, x1] x [y0 - 1, y1] of picture positions; their positions lie within
    // the slack, in picture pixels, of that box, and so well inside the bounds unless the
    // picture is drawn many times smaller than its pixels: only then are rows checked.
    const double shrink = std::sqrt(inverse.xx * inverse.xx + inverse.yx * inverse.yx + inverse.xy * inverse.xy +
                                    inverse.yy * inverse.yy);
    const bool checkRows = !(slack * shrink < 0.5);
    // The stretch of each row to paint, then painted one after the other, eight pixels to a
    // group.
    static thread_local std::vector<Stretch> scratch;  // only grows
    std::vector<Stretch>& rows = scratch;
    std::size_t count = 0, groups = 0;
    const double* rowFrom = padded.rowFrom.data();
    const double* rowTo = padded.rowTo.data();
    const int pieces = paint.area ? cairo_region_num_rectangles(paint.area) : 1;
    for (int i = 0; i < pieces; ++i) {
        cairo_rectangle_int_t r{landX0, landY0, landX1 - landX0, landY1 - landY0};
        if (paint.area) cairo_region_get_rectangle(paint.area, i, &r);
        const int cx0 = std::max(landX0, r.x), cy0 = std::max(landY0, r.y);
        const int cx1 = std::min(landX1, r.x + r.width), cy1 = std::min(landY1, r.y + r.height);
        for (int y = cy0; y < cy1; ++y) {
            // Pixel x has its centre at x + 0.5: from the first whose centre lies at `from` or
            // beyond to the last at `to` or before (worked out from positions of at least 0.5,
            // where rounding toward zero is rounding down, which costs less).
            const std::size_t row = static_cast<std::size_t>(y - landY0);
            const double from = std::max(rowFrom[row] - slack, cx0 + 0.5) - 0.5;
            const double to = std::min(rowTo[row] + slack, cx1 + 0.5) - 0.5;
            if (!(from <= to)) continue;
            const int first = static_cast<int>(from), last = static_cast<int>(to);
            const int rx0 = first + (first < from), rx1 = std::min(cx1, last + 1);
            if (rx1 <= rx0) continue;
            const std::int64_t u0 = uBase + uxStep * rx0 + uyStep * y, v0 = vBase + vxStep * rx0 + vyStep * y;
            // Only where (u, v) lies in [x0 - 2, x1 + 1) x [y0 - 2, y1 + 1): beyond, there is
            // nothing of the picture. The outlines lie within; should a row's ends not (by
            // rounding), it is narrowed to that.
            Span k{0, static_cast<std::int64_t>(rx1 - rx0)};
            auto inside = [&](std::int64_t step) {
                const std::int64_t u = u0 + uxStep * step, v = v0 + vxStep * step;
                return u >= fromU && u < toU && v >= fromV && v < toV;
            };
            if (checkRows && (!inside(k.first) || !inside(k.end - 1))) {
                k.within(u0, uxStep, fromU, toU);
                k.within(v0, vxStep, fromV, toV);
            }
            const std::uint32_t rowAt = static_cast<std::uint32_t>(y) * rowWords + static_cast<std::uint32_t>(rx0);
            const std::int64_t n = k.end - k.first;
            if (n <= 0) continue;
            if (rows.size() <= count) rows.resize(2 * count + 64);
            rows[count++] = {rowAt + static_cast<std::uint32_t>(k.first), static_cast<std::int32_t>(n), u0 + uxStep * k.first,
                             v0 + vxStep * k.first};
            groups += static_cast<std::size_t>((n + 7) / 8);
        }
    }
    if (keep && keep->runs.size() < groups) keep->runs.resize(groups);
    const std::span<const Stretch> painted(rows.data(), count);
#if SOLVANE_WIDE_PAINTER
    if (!paint.narrow && eightAtATime() && padded.width < WideLimit && padded.height < WideLimit)
        paintWide(painted, sampling, keep);
    else
#endif
        paintNarrow(painted, sampling, keep);
    cairo_surface_mark_dirty_rectangle(target, landX0, landY0, landX1 - landX0, landY1 - landY0);
    return true;
}

}  // namespace host
