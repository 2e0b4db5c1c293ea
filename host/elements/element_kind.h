// What the host does with an element, one table row per element kind: how it is installed,
// what a frame's update reads into it, what the draw step does, whether and where it shows,
// what decides its pixels, and how it is drawn. Each kind's row and its rules live in a file
// of their own beside this one (needle.cpp, icon.cpp, ...); the element-list walks
// (host/element_list.cpp) and the renderer (host/renderer.cpp) only go through this table.
//
// Reads the module's element records and their token sources; writes the host's fields of
// those records (`image`, the masks' image records) and the host's ElementState.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/drawing_types.h"
#include "host/elements/affine.h"
#include "host/host.h"
#include "host/placement.h"

namespace host {

// What installing an element needs: the placement (its module's bitmaps, its label for
// messages) and the host to report to.
struct ElementInstall {
    Host& host;
    Placement& placement;
    void report(const std::string& message) const;
    // The module's bitmap of `id`, reported as missing (naming it `what`) when it has none.
    const Bitmap* bitmap(std::int32_t id, const char* what) const;
};

// What a frame's update needs: the host whose tokens and named variables the sources read,
// and which of the two header versions says how value callbacks are called.
struct ElementUpdate {
    Host& host;
    bool olderHeader;
};

// A box in the gauge's own pixels, grown point by point.
struct ElementBounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(double x, double y) {
        if (!any) {
            x0 = x1 = x, y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void rect(double x, double y, double w, double h) {
        add(x, y);
        add(x + w, y + h);
    }
    // The corners of a w x h picture placed by the transform `m`.
    void transformed(const Affine& m, double w, double h) { transformedRect(m, 0, 0, w, h); }
    // The corners of the rectangle at (x, y), w x h, of a picture placed by `m`.
    void transformedRect(const Affine& m, double x, double y, double w, double h);
};

// The boxes an element's pixels lie in, in the gauge's own pixels, when that is much less
// than its whole box (a turned needle's bands).
struct ElementCover {
    std::array<ElementBounds, MaxCoverBoxes> boxes{};
    int count = 0;
    ElementBounds& add() { return boxes[static_cast<std::size_t>(count++)]; }
};

// A digest of the values that decide an element's pixels: FNV-1a taken a 64-bit word at a
// time (a value of up to eight bytes is one word), which a frame computes for every element.
struct LookDigest {
    std::uint64_t h = 1469598103934665603ull;
    void word(std::uint64_t w) { h = (h ^ w) * 1099511628211ull; }
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(std::uint64_t));
        std::uint64_t w = 0;
        std::memcpy(&w, &v, sizeof v);
        word(w);
    }
    void text(std::string_view t) {
        word(t.size());
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= t.size(); i += sizeof(std::uint64_t)) {
            std::uint64_t w;
            std::memcpy(&w, t.data() + i, sizeof w);
            word(w);
        }
        std::uint64_t rest = 0;
        if (i < t.size()) std::memcpy(&rest, t.data() + i, t.size() - i);
        word(rest);
    }
};

// Where an element is painted straight into the pixels of a window picture.
struct PixelPaint {
    cairo_surface_t* target = nullptr;    // the window picture
    Affine gauge;                         // from the gauge's pixels to the window's
    PixelBox within;                      // the gauge's rectangle on the window
    const cairo_region_t* area = nullptr; // and within this as well, when given
    // When given, what lay under every pixel it paints is kept there (the element is then
    // painted whole).
    UnderPixels* keep = nullptr;
};

// One element kind's rules. An empty entry means the kind has nothing of its own there:
// install loads the element's bitmap, update and the draw step do nothing, and the element
// shows whenever it has a bitmap.
struct ElementKindRules {
    ElementKind kind;
    const char* name;
    // Takes the element's pictures from the module (after the host has reset its records).
    void (*install)(const ElementInstall&, ElementState&) = nullptr;
    // Reads the element's sources and callbacks for this frame.
    void (*update)(const ElementUpdate&, ElementState&) = nullptr;
    // The gauge's draw step (element_list_plot): what moves toward what was read.
    void (*plot)(ElementState&) = nullptr;
    // Whether it has something to show (the hidden flag is checked before).
    bool (*shows)(const ElementState&) = nullptr;
    // Where it lies, in the gauge's pixels; called only when it shows.
    void (*bounds)(const ElementState&, ElementBounds&) = nullptr;
    // The smaller boxes inside that its pixels lie in, when it has them; called only when
    // it shows. Without it the one box above is repainted when it changes.
    void (*cover)(const ElementState&, ElementCover&) = nullptr;
    // What of its own decides its pixels, besides what every element has; called only when it shows.
    void (*digest)(const ElementState&, LookDigest&) = nullptr;
    // Draws it in the gauge's user space; `dim` is night for an element that is not lit.
    void (*draw)(cairo_t*, ElementState&, bool dim) = nullptr;
    // Draws it straight into the window picture's pixels, faster than `draw` would; false
    // when it cannot, and `draw` is used. Optional; a kind that has it may be repainted on
    // its own over what it kept of what lay under it (host/renderer.h).
    bool (*drawPixels)(const PixelPaint&, ElementState&, bool dim) = nullptr;
    // (A host built without drawing leaves both empty: see HOST_DRAW.)
    // What a script reads of a moving part (`expect element G I turn V` / `shift X Y`): the
    // turn it shows, degrees clockwise on the screen, and its travel in gauge pixels.
    // Optional: a kind without one has no such reading.
    double (*turn)(const ElementState&) = nullptr;
    void (*shift)(const ElementState&, double& x, double& y) = nullptr;
};

// A kind's drawing entry where the host draws; empty in a host built without drawing, whose
// kinds' files leave their drawing code out (#if SOLVANE_HOST_DRAWING).
#if SOLVANE_HOST_DRAWING
#define HOST_DRAW(f) f
#else
#define HOST_DRAW(f) nullptr
#endif

extern const ElementKindRules StaticImageRules, NeedleRules, StringRules, SliderRules, IconRules, MovingImageRules,
    SpriteRules, UnknownKindRules;

// The rows, indexed by kind number (element_kinds.cpp; the test of the element kinds checks
// the order).
extern const std::array<const ElementKindRules*, Sprite + 1> KindTable;

// The rules of a kind; an unknown kind number gets the empty rules. (Inline: the renderer
// and the element-list walks ask for every element of every frame.)
inline const ElementKindRules& kindRules(std::int32_t kind) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= KindTable.size()) return UnknownKindRules;
    return *KindTable[static_cast<std::size_t>(kind)];
}

// ----- steps the kinds share -----------------------------------------------------------------------
// The element's bitmap of its resource id (none for NoResource), into `s.bitmap`.
void loadElementBitmap(const ElementInstall& in, ElementState& s);
// The second image of a moving image or sprite (unset or all ones: none), into `s.mask` and
// the record's mask field.
void loadElementMask(const ElementInstall& in, ElementState& s, std::int32_t maskId, ImageRecord*& maskField);

// A moving image or sprite: its bitmap, then its second image.
template <class Record>
void loadBitmapAndMask(const ElementInstall& in, ElementState& s) {
    loadElementBitmap(in, s);
    auto& r = *reinterpret_cast<Record*>(s.element);
    loadElementMask(in, s, r.maskResourceId, r.mask);
}

// What moves a slider, moving image or sprite: its readings, and its mask.
void digestMovement(const ElementState& s, LookDigest& d);

// Brings a token source up to date (token 0 without a name is no source).
inline void refreshSource(Host& host, TokenVar& source) {
    if (source.token != 0 || source.type == NamedVarType) host.lookupVar(&source);
}
// The value an element reads from a source: the callback's, else the source's own.
inline double readSource(const ElementUpdate& up, ElementHeader* e, TokenVar& source, ValueCallback callback) {
    refreshSource(up.host, source);
    // The older header hands a callback the source record, the current one the element.
    if (up.olderHeader) {
        if (callback.reading) return callback.reading(&source);
    } else if (callback.element) {
        return callback.element(e);
    }
    return source.type == TokenTypeInteger || source.type == NamedVarType ? source.value.n : source.value.d;
}
template <class Axis>
double readAxis(const ElementUpdate& up, ElementHeader* e, Axis& axis) {
    return readSource(up, e, axis.source, axis.callback);
}
// The horizontal and vertical readings of a slider, moving image or sprite (the
// horizontal one is also the element's value).
template <class Record>
void readMovement(const ElementUpdate& up, ElementState& s) {
    auto& r = *reinterpret_cast<Record*>(s.element);
    s.value = s.moveX = readAxis(up, s.element, r.x);
    s.moveY = readAxis(up, s.element, r.y);
}

}  // namespace host
