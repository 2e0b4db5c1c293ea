// The table of element kinds, and the steps several kinds share: loading an element's
// bitmap and second image from its module, and reading a token source or value callback.
//
// Reads the element's resource ids and token sources (through Host::lookupVar); writes the
// mask image record of moving images and sprites.
#include "host/elements/element_kind.h"

#include <array>

#include "host/host.h"

namespace host {

namespace {
constexpr auto KindRows = std::to_array<const ElementKindRules*>({
    &StaticImageRules, &NeedleRules, &StringRules, &SliderRules, &IconRules, &MovingImageRules, &SpriteRules,
});
static_assert(KindRows.size() == Sprite + 1, "one row per element kind");
}  // namespace

constexpr std::array<const ElementKindRules*, Sprite + 1> KindTable = KindRows;

constexpr ElementKindRules UnknownKindRules{.kind = static_cast<ElementKind>(-1), .name = "unknown"};

void ElementBounds::transformedRect(const Affine& m, double x, double y, double w, double h) {
    const double corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    for (const auto& c : corners) {
        double px = c[0], py = c[1];
        m.apply(px, py);
        add(px, py);
    }
}

void ElementInstall::report(const std::string& message) const { host.report(placement.label + ": " + message); }

const Bitmap* ElementInstall::bitmap(std::int32_t id, const char* what) const {
    const Bitmap* b = placement.module->bitmap(id);
    if (!b) report(std::string(what) + " " + std::to_string(id) + " is not in module " + placement.module->name);
    return b;
}

void loadElementBitmap(const ElementInstall& in, ElementState& s) {
    if (s.element->resourceId != NoResource) s.bitmap = in.bitmap(s.element->resourceId, "bitmap");
}

void loadElementMask(const ElementInstall& in, ElementState& s, std::int32_t maskId, ImageRecord*& maskField) {
    maskField = nullptr;
    if (maskId <= 0) return;
    s.mask = in.bitmap(maskId, "mask");
    if (!s.mask) return;
    s.maskRecord.size = {s.mask->width, s.mask->height};
    maskField = &s.maskRecord;
}

void digestMovement(const ElementState& s, LookDigest& d) {
    d.add(s.moveX), d.add(s.moveY), d.add(s.turn), d.add(s.mask);
}

}  // namespace host
