// Static images: the element's picture, less its offset. Each gets its own copy of the
// pixels, behind an image record (size, drawing context, pixels, stride) whose drawing
// context is the platform's surface, so a gauge may paint into it; clearing bit 31 of the
// image flags asks for it to be drawn again (the element-list draw step counts those
// requests in `ElementState::version`).
//
// Writes the element's own pixels at install; reads them (colour-keyed when image flag
// 0x1 asks for it) whenever the gauge asked for a redraw.
#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"
#include "host/host.h"

namespace host {
namespace {

void install(const ElementInstall& in, ElementState& s) {
    loadElementBitmap(in, s);
    if (!s.bitmap) return;
    // The gauge may draw into its own copy of the background, through the platform's
    // surface that the record's drawing context points at. After an unload, the pixels of
    // the same picture that the last module life never changed are taken as they are.
    if (Host::UntouchedPixels kept = in.host.takeUntouchedPixels(s.bitmap); kept.pixels) {
        s.own = std::move(kept.pixels);
        s.ownDigest = kept.digest;
        return;
    }
    s.own = plat::Surface::create(s.bitmap->width, s.bitmap->height);
    if (!s.own) {
        in.report("no memory for the pixels of bitmap " + std::to_string(s.element->resourceId) +
                  "; it is drawn as the module carries it");
        return;
    }
#if SOLVANE_HOST_DRAWING
    cairo_t* cr = cairo_create(s.own->cairoSurface());
    cairo_set_source_surface(cr, s.bitmap->rgb(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.own->cairoSurface());
#endif
    s.ownDigest = pixelDigest(*s.own);
}

// The colour-keyed copy of the element's own pixels, remade when the gauge changed them.
#if SOLVANE_HOST_DRAWING
cairo_surface_t* keyedOwn(ElementState& s) {
    if (!s.ownKeyed) {
        s.ownKeyed.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.own->width(), s.own->height()));
        s.keyedVersion = ~0u;
    }
    if (s.keyedVersion != s.version) {
        copyColourKeyed(s.own->cairoSurface(), s.ownKeyed.get());
        s.keyedVersion = s.version;
    }
    return s.ownKeyed.get();
}

// Whether the gauge left its own pixels as the picture gave them, looked at again only
// after it asked for a redraw, as the keyed copy is.
bool untouched(ElementState& s) {
    if (s.checkedVersion != s.version) {
        s.untouched = pixelDigest(*s.own) == s.ownDigest;
        s.checkedVersion = s.version;
    }
    return s.untouched;
}

// The picture a static image shows: its own pixels (which the gauge may paint), keyed when
// the element asks for transparency.
cairo_surface_t* shownPicture(ElementState& s) {
    // Pixels the gauge never painted are the bitmap's: drawn at another size, from its art.
    if (s.own && !pictureScale().own() && untouched(s)) return pictureOf(s.element, s.bitmap);
    if (s.own) return (s.element->imageFlags & ImageTransparent) ? keyedOwn(s) : s.own->cairoSurface();
    return pictureOf(s.element, s.bitmap);
}
#endif

void bounds(const ElementState& s, ElementBounds& b) {
    const ElementHeader& e = *s.element;
    if (s.own)
        b.rect(originX(e), originY(e), s.own->width(), s.own->height());
    else
        b.rect(originX(e), originY(e), s.bitmap->width, s.bitmap->height);
}

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    paintPicture(cr, shownPicture(s), originX(*s.element), originY(*s.element), dim, true);
}
#endif

}  // namespace

constexpr ElementKindRules StaticImageRules{.kind = StaticImage, .name = "static image",
    .install = install, .bounds = bounds, .draw = HOST_DRAW(draw)};

}  // namespace host
