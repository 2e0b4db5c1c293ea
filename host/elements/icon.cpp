// Icons: one of several pictures, chosen by the reading. Picture k is `pictureIds[k]`, or
// resource id + k. A reading past the last picture shows the last, a negative one hides the
// icon. Switch types 0 and 1 show the picture at once; 2 and 3 step one picture a frame
// toward it. A hidden icon comes back at its picture.
//
// Reads the icon's token source or value callback every frame.
#include <algorithm>
#include <cmath>

#include "host/elements/element_kind.h"
#include "host/elements/pictures.h"

namespace host {
namespace {

// More pictures than this are taken for a corrupt count.
constexpr int MaxIconPictures = 64;

const Bitmap* shownBitmap(const ElementState& s) { return s.pictures[static_cast<std::size_t>(s.picture)]; }

void install(const ElementInstall& in, ElementState& s) {
    auto* icon = reinterpret_cast<IconElement*>(s.element);
    int count = std::clamp(icon->imageCount, 1, MaxIconPictures);
    for (int k = 0; k < count; ++k) {
        std::int32_t id = icon->pictureIds ? icon->pictureIds[k] : icon->header.resourceId + k;
        s.pictures.push_back(in.bitmap(id, "picture"));
    }
    s.bitmap = s.pictures.empty() ? nullptr : s.pictures[0];
}

void update(const ElementUpdate& up, ElementState& s) {
    auto* icon = reinterpret_cast<IconElement*>(s.element);
    s.value = readSource(up, s.element, icon->source, icon->callback);
    int last = static_cast<int>(s.pictures.size()) - 1;
    int target = !std::isfinite(s.value) || s.value < 0 ? -1
                 : s.value >= last                      ? last
                                                        : static_cast<int>(s.value);
    // Switch types 2 and 3 step one picture a frame toward the value; 0 and 1 jump.
    bool steps = icon->switchType == 2 || icon->switchType == 3;
    if (target < 0 || !steps || !s.pictureSet || s.picture < 0)
        s.picture = target;
    else if (s.picture != target)
        s.picture += target > s.picture ? 1 : -1;
    s.pictureSet = target >= 0;
}

bool shows(const ElementState& s) {
    return s.picture >= 0 && s.picture < static_cast<int>(s.pictures.size()) && shownBitmap(s);
}

void bounds(const ElementState& s, ElementBounds& b) {
    const Bitmap* pic = shownBitmap(s);
    b.rect(originX(*s.element), originY(*s.element), pic->width, pic->height);
}

void digest(const ElementState& s, LookDigest& d) { d.add(shownBitmap(s)); }

#if SOLVANE_HOST_DRAWING
void draw(cairo_t* cr, ElementState& s, bool dim) {
    paintPicture(cr, pictureOf(s.element, shownBitmap(s)), originX(*s.element), originY(*s.element), dim, true);
}
#endif

}  // namespace

constexpr ElementKindRules IconRules{.kind = Icon, .name = "icon",
    .install = install, .update = update, .shows = shows, .bounds = bounds, .digest = digest, .draw = HOST_DRAW(draw)};

}  // namespace host
