// 32-bit pixel surfaces (0x00RRGGBB, top-down rows) and a vector canvas over them,
// the drawing services a module that paints its own picture uses. Cairo underneath on Linux,
// GDI on Windows (the handles named for Cairo then hold the GDI backend's own records).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class Surface {
public:
    // nullptr when the size is not positive or memory cannot be had (or a test injected it).
    static std::unique_ptr<Surface> create(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const;  // bytes per row
    std::uint32_t* row(int y);
    const std::uint32_t* row(int y) const;
    std::uint32_t pixel(int x, int y) const;  // 0 outside the surface
    void setPixel(int x, int y, std::uint32_t rgb);
    void fill(std::uint32_t rgb);
    // Marks the pixels as changed behind Cairo's back (after writing rows directly).
    void markDirty();
    bool writePng(const std::filesystem::path& file) const;
    cairo_surface_t* cairoSurface() const { return surface_; }

private:
    Surface(cairo_surface_t* s, int w, int h);
    cairo_surface_t* surface_;
    int width_, height_;
};

enum class LineCap { Flat, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class TextAlign { Left, Centre, Right };

// Vector drawing onto a Surface: paths, pens, brushes, clipping and text.
class Canvas {
public:
    explicit Canvas(Surface& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void save();
    void restore();
    void translate(double dx, double dy);
    void rotate(double radians);

    void newPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void arc(double cx, double cy, double r, double fromRad, double toRad);
    void rectangle(double x, double y, double w, double h);
    void closePath();
    // A cubic Bezier from the current point through two control points to (x, y).
    void curveTo(double x1, double y1, double x2, double y2, double x, double y);

    void setPen(std::uint32_t rgb, double width, LineCap cap = LineCap::Flat, LineJoin join = LineJoin::Miter);
    void setBrush(std::uint32_t rgb);
    void stroke();          // strokes and clears the path
    void fill();            // fills and clears the path
    void fillPreserve();
    void clipToPath();      // intersects the clip with the path and clears it
    void resetClip();
    void antialias(bool on);

    // Text with the baseline at y; fontName is a family name (fontconfig resolves it on Linux,
    // GDI with the stand-ins of docs/architecture.md on Windows).
    // The glyphs are painted with the brush; the current path is cleared.
    void text(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize,
              int weight = 400, TextAlign align = TextAlign::Left);
    void textPath(double x, double y, std::string_view utf8, std::string_view fontName, double pixelSize,
                  int weight = 400);  // adds the outline of the text to the path
    double textWidth(std::string_view utf8, std::string_view fontName, double pixelSize, int weight = 400);
    // The face's ascent and descent at this size (above and below the baseline, both
    // positive); a cell is ascent + descent high.
    struct FontMetrics { double ascent = 0, descent = 0; };
    FontMetrics fontMetrics(std::string_view fontName, double pixelSize, int weight = 400);

    cairo_t* cairo() const { return cr_; }

private:
    // Pen and brush are separate colours (Cairo has one source), saved and restored with
    // the rest of the state; deeper saves than this keep the colours they have.
    struct Colours { std::uint32_t pen = 0x000000, brush = 0xFFFFFF; };
    static constexpr int kSavedColours = 16;

    cairo_t* cr_;
    Colours colours_;
    std::array<Colours, kSavedColours> saved_{};
    int depth_ = 0;  // save() calls not yet restored
};

namespace testing {
void failSurfaceCreation(int count);  // the next `count` Surface::create calls fail
}

}  // namespace plat
