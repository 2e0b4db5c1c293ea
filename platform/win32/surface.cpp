// GDI backend of the drawing services. A Surface is a top-down 32-bit DIB section in a
// memory device context of its own; a Canvas keeps its path, transform, pen and clip itself
// and hands GDI whole figures in device pixels at each stroke, fill or clip, so several
// canvases can share the surface's one context (a bitmap sits in one context at a time).
//
// Coordinates follow the Cairo backend's model, where pixel (i, j) is the square from
// (i, j) to (i + 1, j + 1): a fill covers the pixels whose centres lie inside, a stroke of
// odd width centred on n + 0.5 covers whole pixel rows. GDI puts fill corners on integer
// coordinates and centres odd-width lines on pixels, so points are rounded to the pixel
// grid here, with an extra half pixel for odd pen widths. GDI draws geometry hard-edged;
// antialias() switches only the text's smoothing.
//
// Reads the fonts installed on the system; writes nothing but its own GDI objects and, for
// writePng, the file it is given.
#include "platform/surface.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/win32/surface_gdi.h"

namespace plat {

namespace {

std::atomic<int> failingCreations{0};

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
// GDI's coordinate space is 27 bits; a point past it is a bad value, not a picture.
constexpr double kCoordinateLimit = 1 << 26;
constexpr int kMaxSide = 32767;
constexpr double Pi = 3.14159265358979323846;
// How far a flattened curve may stray from the true one, in device pixels.
constexpr double kFlatness = 0.1;

bool finite(double a) { return std::isfinite(a); }
template <class... More>
bool finite(double a, More... more) {
    return std::isfinite(a) && finite(more...);
}

COLORREF colourRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

bool usableFontSize(double px) { return std::isfinite(px) && px > 0.0 && px <= 4096.0; }

// ------------------------------------------------------------------------- the records

// The surface's GDI objects. The Surface and every Canvas on it hold it, so a canvas that
// outlives its surface (as a Cairo context may) still has a context to release its own
// objects from; the last holder frees it.
struct SurfaceRecord {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    std::uint32_t* bits = nullptr;
    int holders = 1;
    // The canvas whose clip the context holds, and which of its clips.
    const void* clipOwner = nullptr;
    unsigned clipVersion = 0;

    SurfaceRecord() = default;
    SurfaceRecord(const SurfaceRecord&) = delete;
    SurfaceRecord& operator=(const SurfaceRecord&) = delete;
    ~SurfaceRecord() {
        if (dc && original) SelectObject(dc, original);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
};

void letGo(SurfaceRecord* r) {
    if (--r->holders == 0) std::unique_ptr<SurfaceRecord> last(r);
}

SurfaceRecord* record(cairo_surface_t* s) { return reinterpret_cast<SurfaceRecord*>(s); }

struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    double px(double x, double y) const { return xx * x + xy * y + x0; }
    double py(double x, double y) const { return yx * x + yy * y + y0; }
    bool linearIdentity() const { return xx == 1 && yx == 0 && xy == 0 && yy == 1; }
    double scale() const { return std::sqrt(std::fabs(xx * yy - xy * yx)); }
};

struct PenSpec {
    std::uint32_t rgb = 0;
    double width = 1.0;  // user units
    LineCap cap = LineCap::Flat;
    LineJoin join = LineJoin::Miter;
};

struct DrawState {
    Affine ctm;
    HRGN clip = nullptr;  // null: the whole surface
    PenSpec pen;
    bool antialias = true;
};

struct Point {
    double x, y;
};
// A run of points in device pixels; closed figures join their last point to the first.
struct Figure {
    std::size_t first, count;
    bool closed;
};

// Small caches of the GDI objects a canvas selects, so that a frame that draws with the
// same few pens and fonts creates none. Entries are replaced in turn when full.
template <class Key, class Handle, std::size_t N>
struct HandleCache {
    struct Entry {
        Key key{};
        Handle handle = nullptr;
    };
    std::array<Entry, N> entries{};
    std::size_t next = 0;
    template <class Same>
    Handle find(const Key& k, Same same) const {
        for (const Entry& e : entries)
            if (e.handle && same(e.key, k)) return e.handle;
        return nullptr;
    }
    // The slot for a new entry, its old handle deleted (after the caller deselected it).
    Entry& slot() {
        Entry& e = entries[next];
        next = (next + 1) % N;
        if (e.handle) DeleteObject(e.handle);
        e.handle = nullptr;
        return e;
    }
    void clear() {
        for (Entry& e : entries)
            if (e.handle) DeleteObject(e.handle), e.handle = nullptr;
    }
};

struct PenKey {
    std::uint32_t rgb;
    int width;
    LineCap cap;
    LineJoin join;
};

struct FontKey {
    std::array<char, 64> family;
    int em, weight;
    bool smooth;
};

struct CanvasRecord {
    SurfaceRecord* surface;
    DrawState state;
    std::vector<DrawState> saved;
    unsigned clipVersion = 1;

    std::vector<Point> points;
    std::vector<Figure> figures;
    bool open = false;   // the last figure takes more points
    bool hasCurrent = false;
    Point current{0, 0}, start{0, 0};

    HandleCache<PenKey, HPEN, 8> pens;
    HandleCache<FontKey, HFONT, 6> fonts;
    std::vector<wchar_t> wide;
    std::vector<POINT> pathPoints;
    std::vector<BYTE> pathTypes;
};

CanvasRecord* record(cairo_t* c) { return reinterpret_cast<CanvasRecord*>(c); }

// Device pixel of a point: fills and even pens put edges on the grid, odd pens centres.
int toGrid(double d, bool oddPen) {
    const double v = std::ceil(d - (oddPen ? 1.0 : 0.5));
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// ------------------------------------------------------------------------------ paths

void clearPath(CanvasRecord& r) {
    r.points.clear();
    r.figures.clear();
    r.open = false;
    r.hasCurrent = false;
}

void beginFigure(CanvasRecord& r, Point p) {
    r.figures.push_back({r.points.size(), 1, false});
    r.points.push_back(p);
    r.open = true;
    r.hasCurrent = true;
    r.current = r.start = p;
}

void addPoint(CanvasRecord& r, Point p) {
    if (!r.open) {
        beginFigure(r, r.hasCurrent ? r.current : p);
        if (!r.hasCurrent) return;
    }
    r.points.push_back(p);
    ++r.figures.back().count;
    r.current = p;
}

Point device(const CanvasRecord& r, double x, double y) { return {r.state.ctm.px(x, y), r.state.ctm.py(x, y)}; }

bool inRange(Point p) { return std::fabs(p.x) < kCoordinateLimit && std::fabs(p.y) < kCoordinateLimit; }

// A cubic Bezier in device space, flattened into the figure.
void addCurve(CanvasRecord& r, Point p0, Point p1, Point p2, Point p3) {
    const double hull = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                        std::hypot(p3.x - p2.x, p3.y - p2.y);
    const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(hull / kFlatness) / 2)), 1, 256);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        addPoint(r, {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// A figure that goes nowhere: stroked, it is a dot of the pen's width (with round or square
// ends), which GDI leaves out at small widths.
bool isDot(const CanvasRecord& r, const Figure& f) {
    const Point* p = &r.points[f.first];
    for (std::size_t i = 1; i < f.count; ++i)
        if (p[i].x != p[0].x || p[i].y != p[0].y) return false;
    return f.count >= 2;
}

// Device pixels of a point of a stroke with an odd pen, which GDI centres on a pixel
// across the line but ends on a pixel edge along it: a coordinate across any segment at
// the point takes the odd pen's half pixel, one only along the point's segments does not.
POINT oddPenPoint(const Point* p, std::size_t count, std::size_t i, bool closed) {
    bool acrossX = false, acrossY = false;
    auto look = [&](const Point& other) {
        if (other.y != p[i].y) acrossX = true;  // not horizontal: x lies across it
        if (other.x != p[i].x) acrossY = true;
    };
    if (i > 0 || closed) look(p[i > 0 ? i - 1 : count - 1]);
    if (i + 1 < count || closed) look(p[i + 1 < count ? i + 1 : 0]);
    return {toGrid(p[i].x, acrossX), toGrid(p[i].y, acrossY)};
}

// Hands the path to GDI as figures in device pixels, inside BeginPath/EndPath. Figures
// with a single point are left out (a lone move draws nothing), and so are dots when
// they are drawn apart.
bool emitPath(const CanvasRecord& r, HDC dc, bool oddPen, bool closeAll, bool withoutDots = false) {
    if (!BeginPath(dc)) return false;
    for (const Figure& f : r.figures) {
        if (f.count < 2 || (withoutDots && isDot(r, f))) continue;
        const Point* p = &r.points[f.first];
        const bool closed = f.closed || closeAll;
        for (std::size_t i = 0; i < f.count; ++i) {
            const POINT q = oddPen ? oddPenPoint(p, f.count, i, closed)
                                   : POINT{toGrid(p[i].x, false), toGrid(p[i].y, false)};
            if (i == 0)
                MoveToEx(dc, q.x, q.y, nullptr);
            else
                LineTo(dc, q.x, q.y);
        }
        if (closed) CloseFigure(dc);
    }
    return EndPath(dc) != FALSE;
}

// Puts the canvas's clip into the shared context when another canvas (or another clip of
// this one) was there last.
void applyClip(CanvasRecord& r) {
    SurfaceRecord& s = *r.surface;
    if (s.clipOwner == &r && s.clipVersion == r.clipVersion) return;
    SelectClipRgn(s.dc, r.state.clip);
    s.clipOwner = &r;
    s.clipVersion = r.clipVersion;
}

HRGN copyRegion(HRGN from) {
    if (!from) return nullptr;
    HRGN to = CreateRectRgn(0, 0, 0, 0);
    if (to) CombineRgn(to, from, nullptr, RGN_COPY);
    return to;
}

int deviceWidth(const CanvasRecord& r) {
    const double w = r.state.pen.width * r.state.ctm.scale();
    return std::isfinite(w) ? static_cast<int>(std::lround(std::clamp(w, 1.0, 65536.0))) : 1;
}

HPEN selectPen(CanvasRecord& r, int width) {
    const PenSpec& p = r.state.pen;
    const PenKey key{p.rgb & kRgbMask, width, p.cap, p.join};
    auto same = [](const PenKey& a, const PenKey& b) {
        return a.rgb == b.rgb && a.width == b.width && a.cap == b.cap && a.join == b.join;
    };
    HPEN pen = r.pens.find(key, same);
    if (!pen) {
        // One pixel wide, a line is the same with any ends or joins (but for its last pixel,
        // which stroke() adds), and a cosmetic pen draws it many times faster than a
        // geometric one widens it.
        DWORD style = PS_COSMETIC | PS_SOLID;
        if (width > 1) {
            style = PS_GEOMETRIC | PS_SOLID;
            style |= p.cap == LineCap::Round    ? PS_ENDCAP_ROUND
                     : p.cap == LineCap::Square ? PS_ENDCAP_SQUARE
                                                : PS_ENDCAP_FLAT;
            style |= p.join == LineJoin::Round ? PS_JOIN_ROUND : p.join == LineJoin::Bevel ? PS_JOIN_BEVEL : PS_JOIN_MITER;
        }
        const LOGBRUSH brush{BS_SOLID, colourRef(key.rgb), 0};
        SelectObject(r.surface->dc, GetStockObject(BLACK_PEN));  // the replaced pen may be selected
        auto& slot = r.pens.slot();
        pen = ExtCreatePen(style, static_cast<DWORD>(width), &brush, 0, nullptr);
        if (!pen) return nullptr;
        slot.key = key;
        slot.handle = pen;
    }
    SelectObject(r.surface->dc, pen);
    return pen;
}

// A cosmetic line leaves out its last pixel, where a one-pixel line with round or square
// ends reaches into it: the last point of each open figure.
void addLineEnds(CanvasRecord& r) {
    if (r.state.pen.cap == LineCap::Flat) return;
    const COLORREF colour = colourRef(r.state.pen.rgb);
    for (const Figure& f : r.figures) {
        if (f.count < 2 || f.closed || isDot(r, f)) continue;
        const POINT q = oddPenPoint(&r.points[f.first], f.count, f.count - 1, false);
        SetPixelV(r.surface->dc, q.x, q.y, colour);
    }
}

// The dots of the path as filled discs of the pen's width when its ends are round; flat
// and square ends (which have no direction to face) leave nothing, as on Cairo.
void fillDots(CanvasRecord& r, int width) {
    if (r.state.pen.cap != LineCap::Round) return;
    HDC dc = r.surface->dc;
    bool any = false;
    constexpr int corners = 16;
    for (const Figure& f : r.figures) {
        if (!isDot(r, f)) continue;
        if (!any && !BeginPath(dc)) return;
        any = true;
        const Point c = r.points[f.first];
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * Pi * i / corners;
            const int x = toGrid(c.x + width / 2.0 * std::cos(a), false);
            const int y = toGrid(c.y + width / 2.0 * std::sin(a), false);
            if (i == 0)
                MoveToEx(dc, x, y, nullptr);
            else
                LineTo(dc, x, y);
        }
        CloseFigure(dc);
    }
    if (!any || !EndPath(dc)) return;
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, colourRef(r.state.pen.rgb));
    FillPath(dc);
}

void fillPath(CanvasRecord& r, std::uint32_t rgb) {
    HDC dc = r.surface->dc;
    applyClip(r);
    if (!emitPath(r, dc, false, true)) return;
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, colourRef(rgb));
    FillPath(dc);
}

// ------------------------------------------------------------------------------- text

// Faces that may be missing where the gauges run (Wine has none of the Windows fonts), and
// what stands in for them, in order: the faces panelhost's font configuration gives them on
// Linux, so a picture looks the same on both. A stand-in may be drawn heavier than asked.
struct FontFallback {
    const char* family;
    std::array<const char*, 2> standIns;
    int weight;  // 0: the weight asked for
};
constexpr std::array<FontFallback, 7> FontFallbacks{{
    {"LCD", {"DSEG7 Classic", "DejaVu Sans Mono"}, 0},
    {"Quartz", {"DSEG14 Classic", "DejaVu Sans Mono"}, 700},
    {"Arial", {"Liberation Sans", "DejaVu Sans"}, 0},
    {"Arial Black", {"DejaVu Sans", "Liberation Sans"}, 900},
    {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono"}, 0},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}, 0},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}, 0},
}};

// Wide copy of a short ASCII-or-UTF-8 name, NUL-terminated, cut at LF_FACESIZE.
void faceName(std::string_view name, wchar_t (&out)[LF_FACESIZE]) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(std::min<std::size_t>(name.size(), 31)),
                                      out, LF_FACESIZE - 1);
    out[n > 0 ? n : 0] = L'\0';
}

HFONT createFont(std::string_view family, int em, int weight, bool smooth) {
    LOGFONTW lf{};
    lf.lfHeight = -em;
    lf.lfWeight = std::clamp(weight, 0, 1000);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_OUTLINE_PRECIS;  // outlines, so that text can become a path
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = smooth ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    faceName(family, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Whether the context's font is the face asked for, not the mapper's substitute.
bool isFace(HDC dc, std::string_view family) {
    wchar_t face[LF_FACESIZE] = {};
    wchar_t wanted[LF_FACESIZE];
    faceName(family, wanted);
    GetTextFaceW(dc, LF_FACESIZE, face);
    return CompareStringOrdinal(face, -1, wanted, -1, TRUE) == CSTR_EQUAL;
}

// Selects the font for (family, size, weight), or the first stand-in the system has.
bool selectFont(CanvasRecord& r, std::string_view family, double pixelSize, int weight) {
    if (!usableFontSize(pixelSize)) return false;
    const int em = std::max(1, static_cast<int>(std::lround(pixelSize)));
    FontKey key{};
    const std::size_t n = std::min(family.size(), key.family.size() - 1);
    std::memcpy(key.family.data(), family.data(), n);
    key.em = em;
    key.weight = weight;
    key.smooth = r.state.antialias;
    auto same = [](const FontKey& a, const FontKey& b) {
        return a.em == b.em && a.weight == b.weight && a.smooth == b.smooth && a.family == b.family;
    };
    HDC dc = r.surface->dc;
    if (HFONT f = r.fonts.find(key, same)) {
        SelectObject(dc, f);
        return true;
    }
    const std::string_view name(key.family.data(), n);
    const FontFallback* fallback = nullptr;
    for (const FontFallback& f : FontFallbacks)
        if (sameTextIgnoringCase(f.family, name)) fallback = &f;
    SelectObject(dc, GetStockObject(SYSTEM_FONT));  // the replaced font may be selected
    auto& slot = r.fonts.slot();
    HFONT font = createFont(name, em, weight, key.smooth);
    if (!font) return false;
    SelectObject(dc, font);
    // Another face than the one asked for: the mapper's substitute, unless a stand-in is
    // there. Names without stand-ins keep the substitute.
    for (std::size_t i = 0; fallback && !isFace(dc, name) && i < fallback->standIns.size(); ++i) {
        const char* standInFace = fallback->standIns[i];
        HFONT standIn = createFont(standInFace, em, fallback->weight ? fallback->weight : weight, key.smooth);
        if (!standIn) continue;
        SelectObject(dc, standIn);
        if (isFace(dc, standInFace)) {
            DeleteObject(font);
            font = standIn;
            break;
        }
        SelectObject(dc, font);
        DeleteObject(standIn);
    }
    slot.key = key;
    slot.handle = font;
    return true;
}

// UTF-16 of the text in the record's buffer; bytes that are not UTF-8 become U+FFFD.
std::span<const wchar_t> widen(CanvasRecord& r, std::string_view utf8) {
    if (utf8.empty() || utf8.size() > 1 << 20) return {};
    r.wide.resize(std::max(r.wide.size(), utf8.size()));
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.wide.data(),
                                      static_cast<int>(r.wide.size()));
    return {r.wide.data(), static_cast<std::size_t>(n > 0 ? n : 0)};
}

double advance(HDC dc, std::span<const wchar_t> text) {
    SIZE size{};
    if (text.empty() || !GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

// Draws (or, inside a path bracket, outlines) the text with its baseline's left end at
// user (x, y), under the canvas's transform.
void placeText(CanvasRecord& r, double x, double y, std::span<const wchar_t> text) {
    HDC dc = r.surface->dc;
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    const Point at = device(r, x, y);
    if (!inRange(at)) return;
    const int gx = toGrid(at.x, false), gy = toGrid(at.y, false);
    if (r.state.ctm.linearIdentity()) {
        ExtTextOutW(dc, gx, gy, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
        return;
    }
    const Affine& m = r.state.ctm;
    const XFORM turn{static_cast<FLOAT>(m.xx), static_cast<FLOAT>(m.yx), static_cast<FLOAT>(m.xy),
                     static_cast<FLOAT>(m.yy), static_cast<FLOAT>(gx), static_cast<FLOAT>(gy)};
    if (!SetWorldTransform(dc, &turn)) return;
    ExtTextOutW(dc, 0, 0, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
}

void releaseObjects(CanvasRecord& r) {
    HDC dc = r.surface->dc;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    r.pens.clear();
    r.fonts.clear();
    if (r.state.clip) DeleteObject(r.state.clip);
    for (DrawState& s : r.saved)
        if (s.clip) DeleteObject(s.clip);
    if (r.surface->clipOwner == &r) {
        SelectClipRgn(dc, nullptr);
        r.surface->clipOwner = nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------- Surface

Surface::Surface(cairo_surface_t* s, int w, int h) : surface_(s), width_(w), height_(h) {}

Surface::~Surface() { letGo(record(surface_)); }

std::unique_ptr<Surface> Surface::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    for (int left = failingCreations.load(); left > 0;)
        if (failingCreations.compare_exchange_weak(left, left - 1)) return nullptr;

    std::unique_ptr<SurfaceRecord> r(new (std::nothrow) SurfaceRecord);
    if (!r) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    r->dc = CreateCompatibleDC(nullptr);
    if (!r->dc) return nullptr;
    void* bits = nullptr;
    r->bitmap = CreateDIBSection(r->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!r->bitmap || !bits) return nullptr;
    r->bits = static_cast<std::uint32_t*>(bits);
    r->original = SelectObject(r->dc, r->bitmap);
    // What every canvas on the surface shares: the transform is applied here, text lies
    // on its own background, and fills use the nonzero winding rule, as paths do on Cairo.
    SetGraphicsMode(r->dc, GM_ADVANCED);
    SetBkMode(r->dc, TRANSPARENT);
    SetPolyFillMode(r->dc, WINDING);
    SetMiterLimit(r->dc, 10.0f, nullptr);
    SelectObject(r->dc, GetStockObject(NULL_PEN));
    std::unique_ptr<Surface> surface(
        new (std::nothrow) Surface(reinterpret_cast<cairo_surface_t*>(r.get()), width, height));
    if (surface) r.release();  // the surface holds it now
    return surface;
}

int Surface::stride() const { return width_ * 4; }

std::uint32_t* Surface::row(int y) {
    assert(y >= 0 && y < height_ && "Surface::row out of range");
    if (y < 0 || y >= height_) return nullptr;  // a crash at the caller rather than a stray write
    GdiFlush();                                  // GDI may still hold drawing back in its batch
    return record(surface_)->bits + static_cast<std::ptrdiff_t>(y) * width_;
}

const std::uint32_t* Surface::row(int y) const {
    assert(y >= 0 && y < height_ && "Surface::row out of range");
    if (y < 0 || y >= height_) return nullptr;
    GdiFlush();
    return record(surface_)->bits + static_cast<std::ptrdiff_t>(y) * width_;
}

std::uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x] & kRgbMask;
}

void Surface::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = rgb & kRgbMask;
}

void Surface::fill(std::uint32_t rgb) {
    std::uint32_t* bits = row(0);
    std::fill(bits, bits + static_cast<std::ptrdiff_t>(width_) * height_, rgb & kRgbMask);
}

// GDI reads the section's bits as they are at each call: nothing to tell it.
void Surface::markDirty() {}

bool Surface::writePng(const std::filesystem::path& file) const {
    return gdi::writeRgbPng(file, row(0), width_, height_, stride());
}

namespace gdi {

HDC deviceContext(const Surface& surface) { return record(surface.cairoSurface())->dc; }
HBITMAP bitmap(const Surface& surface) { return record(surface.cairoSurface())->bitmap; }

}  // namespace gdi

// ----------------------------------------------------------------------------- Canvas

Canvas::Canvas(Surface& target) : cr_(nullptr) {
    auto r = std::make_unique<CanvasRecord>();
    r->saved.reserve(kSavedColours);
    r->points.reserve(64);
    r->figures.reserve(16);
    r->surface = record(target.cairoSurface());
    ++r->surface->holders;
    cr_ = reinterpret_cast<cairo_t*>(r.release());
}

Canvas::~Canvas() {
    std::unique_ptr<CanvasRecord> r(record(cr_));
    releaseObjects(*r);
    letGo(r->surface);
}

void Canvas::save() {
    CanvasRecord& r = *record(cr_);
    DrawState copy = r.state;
    copy.clip = copyRegion(r.state.clip);
    r.saved.push_back(copy);
    if (depth_ < kSavedColours) saved_[static_cast<std::size_t>(depth_)] = colours_;
    ++depth_;
}

void Canvas::restore() {
    CanvasRecord& r = *record(cr_);
    if (depth_ == 0 || r.saved.empty()) return;  // unmatched: nothing to go back to
    --depth_;
    if (r.state.clip) DeleteObject(r.state.clip);
    r.state = r.saved.back();
    r.saved.pop_back();
    ++r.clipVersion;
    if (depth_ < kSavedColours) colours_ = saved_[static_cast<std::size_t>(depth_)];
}

void Canvas::translate(double dx, double dy) {
    if (!finite(dx, dy)) return;
    Affine& m = record(cr_)->state.ctm;
    m.x0 += m.xx * dx + m.xy * dy;
    m.y0 += m.yx * dx + m.yy * dy;
}

void Canvas::rotate(double radians) {
    if (!finite(radians)) return;
    Affine& m = record(cr_)->state.ctm;
    const double c = std::cos(radians), s = std::sin(radians);
    const Affine was = m;
    m.xx = was.xx * c + was.xy * s;
    m.yx = was.yx * c + was.yy * s;
    m.xy = -was.xx * s + was.xy * c;
    m.yy = -was.yx * s + was.yy * c;
}

void Canvas::newPath() { clearPath(*record(cr_)); }

void Canvas::moveTo(double x, double y) {
    if (!finite(x, y)) return;
    CanvasRecord& r = *record(cr_);
    const Point p = device(r, x, y);
    if (!inRange(p)) return;
    if (r.open && r.figures.back().count == 1) {  // a move after a move replaces it
        r.points.back() = p;
        r.current = r.start = p;
        return;
    }
    beginFigure(r, p);
}

void Canvas::lineTo(double x, double y) {
    if (!finite(x, y)) return;
    CanvasRecord& r = *record(cr_);
    const Point p = device(r, x, y);
    if (inRange(p)) addPoint(r, p);
}

void Canvas::arc(double cx, double cy, double radius, double fromRad, double toRad) {
    if (!finite(cx, cy, radius, fromRad, toRad) || radius < 0) return;
    CanvasRecord& r = *record(cr_);
    // As on Cairo the arc runs with increasing angle: an end before the start comes round.
    if (toRad < fromRad) toRad += std::ceil((fromRad - toRad) / (2 * Pi)) * 2 * Pi;
    const double sweep = std::clamp(toRad - fromRad, 0.0, 2 * Pi * 64);
    const double deviceRadius = radius * r.state.ctm.scale();
    if (!inRange(device(r, cx, cy)) || !(deviceRadius < kCoordinateLimit)) return;
    const double step = deviceRadius > kFlatness ? 2 * std::acos(1 - kFlatness / deviceRadius) : Pi / 2;
    const int steps = std::clamp(static_cast<int>(std::ceil(sweep / step)), 4, 4096);
    for (int i = 0; i <= steps; ++i) {
        const double a = fromRad + sweep * i / steps;
        const Point p = device(r, cx + radius * std::cos(a), cy + radius * std::sin(a));
        if (i == 0 && !r.hasCurrent)
            beginFigure(r, p);
        else
            addPoint(r, p);
    }
}

void Canvas::rectangle(double x, double y, double w, double h) {
    if (!finite(x, y, w, h)) return;
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    closePath();
}

void Canvas::closePath() {
    CanvasRecord& r = *record(cr_);
    if (!r.open) return;
    r.figures.back().closed = true;
    r.open = false;
    r.current = r.start;  // the next segment starts a new figure at the figure's start
}

void Canvas::curveTo(double x1, double y1, double x2, double y2, double x, double y) {
    if (!finite(x1, y1, x2, y2, x, y)) return;
    CanvasRecord& r = *record(cr_);
    const Point p1 = device(r, x1, y1), p2 = device(r, x2, y2), p3 = device(r, x, y);
    if (!inRange(p1) || !inRange(p2) || !inRange(p3)) return;
    if (!r.hasCurrent) beginFigure(r, p1);
    if (!r.open) beginFigure(r, r.current);
    addCurve(r, r.current, p1, p2, p3);
}

void Canvas::setPen(std::uint32_t rgb, double width, LineCap cap, LineJoin join) {
    colours_.pen = rgb;
    // A zero width is the thinnest visible line, as a cosmetic pen is.
    record(cr_)->state.pen = {rgb, finite(width) && width > 0.0 ? width : 1.0, cap, join};
}

void Canvas::setBrush(std::uint32_t rgb) { colours_.brush = rgb; }

void Canvas::stroke() {
    CanvasRecord& r = *record(cr_);
    r.state.pen.rgb = colours_.pen;  // a restore may have brought back another colour
    const int width = deviceWidth(r);
    applyClip(r);
    if (selectPen(r, width) && emitPath(r, r.surface->dc, width % 2 == 1, false, true)) StrokePath(r.surface->dc);
    if (width == 1) addLineEnds(r);
    fillDots(r, width);
    clearPath(r);
}

void Canvas::fill() {
    fillPreserve();
    clearPath(*record(cr_));
}

void Canvas::fillPreserve() { fillPath(*record(cr_), colours_.brush); }

void Canvas::clipToPath() {
    CanvasRecord& r = *record(cr_);
    HDC dc = r.surface->dc;
    HRGN region = emitPath(r, dc, false, true) ? PathToRegion(dc) : nullptr;
    if (!region) region = CreateRectRgn(0, 0, 0, 0);  // no area: nothing shows any more
    if (region && r.state.clip) {
        CombineRgn(r.state.clip, r.state.clip, region, RGN_AND);
        DeleteObject(region);
    } else if (region) {
        r.state.clip = region;
    }
    ++r.clipVersion;
    clearPath(r);
}

void Canvas::resetClip() {
    CanvasRecord& r = *record(cr_);
    if (r.state.clip) DeleteObject(r.state.clip);
    r.state.clip = nullptr;
    ++r.clipVersion;
}

void Canvas::antialias(bool on) { record(cr_)->state.antialias = on; }

void Canvas::text(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize, int weight,
                  TextAlign align) {
    CanvasRecord& r = *record(cr_);
    clearPath(r);
    if (!finite(x, y) || !selectFont(r, fontName, pixelSize, weight)) return;
    const std::span<const wchar_t> s = widen(r, utf8);
    if (s.empty()) return;
    HDC dc = r.surface->dc;
    if (align != TextAlign::Left) {
        const double width = advance(dc, s);
        x -= align == TextAlign::Centre ? width / 2.0 : width;
    }
    applyClip(r);
    SetTextColor(dc, colourRef(colours_.brush));
    placeText(r, x, y, s);
}

void Canvas::textPath(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize,
                      int weight) {
    CanvasRecord& r = *record(cr_);
    if (!finite(x, y) || !selectFont(r, fontName, pixelSize, weight)) return;
    const std::span<const wchar_t> s = widen(r, utf8);
    if (s.empty()) return;
    HDC dc = r.surface->dc;
    if (!BeginPath(dc)) return;
    placeText(r, x, y, s);
    if (!EndPath(dc) || !FlattenPath(dc)) {
        AbortPath(dc);
        return;
    }
    const int n = GetPath(dc, nullptr, nullptr, 0);
    if (n > 0) {
        r.pathPoints.resize(static_cast<std::size_t>(n));
        r.pathTypes.resize(static_cast<std::size_t>(n));
        const int got = GetPath(dc, r.pathPoints.data(), r.pathTypes.data(), n);
        for (int i = 0; i < got; ++i) {
            const POINT q = r.pathPoints[static_cast<std::size_t>(i)];
            const BYTE type = r.pathTypes[static_cast<std::size_t>(i)];
            // The outline's corners are on the fill grid already.
            const Point p{static_cast<double>(q.x), static_cast<double>(q.y)};
            if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO)
                beginFigure(r, p);
            else
                addPoint(r, p);
            if (type & PT_CLOSEFIGURE) closePath();
        }
    }
    AbortPath(dc);
}

double Canvas::textWidth(std::string_view utf8, std::string_view fontName, double pixelSize, int weight) {
    CanvasRecord& r = *record(cr_);
    if (!selectFont(r, fontName, pixelSize, weight)) return 0.0;
    return advance(r.surface->dc, widen(r, utf8));
}

Canvas::FontMetrics Canvas::fontMetrics(std::string_view fontName, double pixelSize, int weight) {
    CanvasRecord& r = *record(cr_);
    if (!selectFont(r, fontName, pixelSize, weight)) return {};
    TEXTMETRICW m{};
    if (!GetTextMetricsW(r.surface->dc, &m)) return {};
    return {static_cast<double>(m.tmAscent), static_cast<double>(m.tmDescent)};
}

// ---------------------------------------------------------------------------- testing

namespace testing {

void failSurfaceCreation(int count) { failingCreations.store(count > 0 ? count : 0); }

}  // namespace testing

}  // namespace plat
