// What the host keeps of one placed gauge: the placement's own copy of the gauge header,
// where it sits on its window, and the state of each element it draws from (the element
// kinds in host/elements/ read and write it).
//
// Reads and writes the module's element records (`ElementHeader::image`, `gauge`,
// `previous`, the masks' image records) through the pointers kept here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/gauge_records.h"
#include "host/drawing_types.h"
#include "host/module_loader.h"
#include "host/panel_config.h"
#include "platform/surface.h"

namespace host {

// A Cairo surface the host owns, destroyed with its holder (host/bitmap.cpp). A host that
// does not draw never makes one.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const noexcept;
};
using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct RegionDeleter {
    void operator()(cairo_region_t* r) const noexcept;
};
using RegionRef = std::unique_ptr<cairo_region_t, RegionDeleter>;

// A rectangle of window pixels: x0, y0 inside, x1, y1 just outside.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool meets(const PixelBox& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
    // The box around this one and `b`.
    PixelBox around(const PixelBox& b) const {
        return {x0 < b.x0 ? x0 : b.x0, y0 < b.y0 ? y0 : b.y0, x1 > b.x1 ? x1 : b.x1, y1 > b.y1 ? y1 : b.y1};
    }
    bool operator==(const PixelBox&) const = default;
};

// The most boxes an element's pixels are said to lie in (a turned needle: one per band of
// its picture).
constexpr int MaxCoverBoxes = PictureBands;

// What a window picture last showed of an element: where (the box around all of it, and the
// boxes its pixels lie in, which a change repaints), and a digest of everything that
// decides its pixels, so that a frame repaints only what changed.
struct PaintedElement {
    PixelBox box;
    std::array<PixelBox, MaxCoverBoxes> cover{};
    int coverCount = 0;
    std::uint64_t digest = 0;
};

// A picture's pixels, premultiplied and opaque where an RGB24 picture is, inside a
// transparent border of two pixels: what the turned-picture painter reads, made for a needle
// at its first paint (and again if it shows the other form of its bitmap).
struct PaddedPixels {
    const cairo_surface_t* from = nullptr;  // the picture they were made from
    int width = 0, height = 0;              // with the border
    // The picture pixels that are not fully transparent lie in columns [x0, x1) and rows
    // [y0, y1) (picture pixels, without the border).
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::vector<std::uint32_t> pixels;
    // Convex outlines (picture pixels, each in order round it, `outlineEnds` where each ends)
    // of the picture positions whose sample meets a pixel that is not fully transparent, one
    // for each band of its columns, and room for the painter's own working of them.
    std::vector<std::array<double, 2>> outline;
    std::vector<std::size_t> outlineEnds;
    std::vector<std::array<double, 2>> shown;
    std::vector<double> rowFrom, rowTo;
};

// The window pixels a turned needle painted when it was last painted whole, and what they
// were before: put back, they take the needle out of the picture, so that a needle that
// turned on its own is painted again without the elements below it.
struct UnderPixels {
    // Eight pixels side by side: those of `mask` were painted over, and `was` holds what
    // they were; with `whole`, all eight lie in the picture's pixels.
    struct Run {
        std::uint32_t at = 0;  // the first pixel: y * (stride / 4) + x
        std::uint8_t mask = 0;
        bool whole = false;
        std::array<std::uint32_t, 8> was{};
    };
    bool valid = false;
    int width = 0, height = 0, stride = 0;  // of the picture they were kept from
    std::vector<Run> runs;                  // the first `count` are kept; the vector only grows
    std::size_t count = 0;
};

struct ElementState {
    ElementHeader* element = nullptr;
    int parent = -1;
    std::vector<int> children;       // indices into Placement::elements, drawing order
    const Bitmap* bitmap = nullptr;  // the module's bitmap of the element's resource
    std::vector<const Bitmap*> pictures;  // an icon's pictures, by index
    const Bitmap* mask = nullptr;    // moving images and sprites: the second image
    std::unique_ptr<plat::Surface> own;  // static images: the pixels the gauge may draw into
    std::uint64_t ownDigest = 0;     // of those pixels as the picture gave them
    SurfaceRef ownKeyed;             // those pixels colour-keyed, remade when they change
    std::uint32_t version = 0;       // counts the gauge's redraw requests (bit 31 cleared)
    std::uint32_t keyedVersion = ~0u;
    std::uint32_t checkedVersion = ~0u;  // the version at which `untouched` was worked out
    bool untouched = false;          // the own pixels are still the picture's
    ImageRecord record{};
    ImageRecord maskRecord{};
    double value = 0;
    int picture = 0;                 // an icon's shown picture, -1 hidden
    bool pictureSet = false;
    double angle = 0;                // a needle's shown angle, degrees clockwise from +x
    bool angleSet = false;
    PaddedPixels padded;             // a needle's picture as it is painted turned
    UnderPixels under;               // and what lies under it
    double moveX = 0, moveY = 0, turn = 0;  // slider, moving image and sprite readings
    std::string text;                // a string's text as the gauge wrote it
    std::string shownText;           // the same in UTF-8, after its character set
    PaintedElement painted;
};

struct Placement;

// An element whose look changed and that can be repainted on its own, over what it kept of
// what lay under it (host/renderer.h): where it is, and the boxes it covered before.
struct MovedAlone {
    Placement* placement = nullptr;
    ElementState* element = nullptr;
    PixelBox wasBox;
    std::array<PixelBox, MaxCoverBoxes> was{};
    int wasCount = 0;
};

struct Placement {
    Module* module = nullptr;
    GaugeHeader* original = nullptr;  // the module's own header
    GaugeHeader header{};             // this placement's copy, handed to the gauge callback
    std::string label;                // "module!Gauge Name"
    int ordinal = 1;                  // 2 for the second placement of the same gauge
    std::optional<std::string> parameters;
    std::uint32_t window = 0;
    GaugeLine line;
    int x = 0, y = 0, width = 0, height = 0;  // on the window, after scaling
    double scaleX = 1, scaleY = 1;
    std::vector<ElementState> elements;       // pre-order from the root
    MouseArea* mouse = nullptr;
    PixelSize mouseSize{0, 0};
    bool mouseActive = false;
    bool installed = false, connected = false;

    bool olderHeader() const { return header.version != CurrentHeaderVersion; }
};

}  // namespace host
