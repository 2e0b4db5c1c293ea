// What the host keeps of the modules' pictures as windows open and close: the decoded
// pictures only open windows show, and the static images' pixels their gauges never changed,
// taken over by the next module life. Also whether the panel is drawn at night.
//
// Reads token 10 (panel lights).
#include <unordered_set>

#include "frame/tokens.h"
#include "host/elements/pictures.h"
#include "host/host.h"

namespace host {

bool Host::night() const {
    if (nightForced_) return true;
    auto lights = tokens.get(frame::token::PanelLights);
    return lights && *lights != 0;
}

void Host::releasePictures(bool onlyHidden) {
    windowClosed_ = false;
    std::unordered_set<const Bitmap*> shown, hidden;
    auto each = [](ElementState& s, auto&& with) {
        for (const Bitmap* b : {s.bitmap, s.mask})
            if (b) with(b);
        for (const Bitmap* b : s.pictures)
            if (b) with(b);
    };
    // A static image shows its own copy of the pixels: at its bitmap's own size the bitmap
    // is not drawn, only copied at installation, and counts with the hidden ones.
    auto drawn = [](const Placement& p, const ElementState& s, const Bitmap* b) {
        return !(b == s.bitmap && s.own && s.element->kind == StaticImage && DrawnScale{p.scaleX, p.scaleY}.own());
    };
    if (onlyHidden)
        for (auto& w : windows_)
            if (w.open)
                for (Placement* p : w.placements)
                    for (auto& s : p->elements)
                        each(s, [&](const Bitmap* b) {
                            if (drawn(*p, s, b)) shown.insert(b);
                        });
    for (auto& w : windows_) {
        if (!onlyHidden || !w.open) continue;
        for (Placement* p : w.placements)
            for (auto& s : p->elements)
                each(s, [&](const Bitmap* b) {
                    if (!drawn(*p, s, b) && !shown.contains(b) && b->decoded()) hidden.insert(b);
                });
    }
    for (auto& w : windows_) {
        if (onlyHidden && w.open) continue;
        for (Placement* p : w.placements)
            for (auto& s : p->elements) {
                each(s, [&](const Bitmap* b) {
                    if (!shown.contains(b) && b->decoded()) hidden.insert(b);
                });
                s.padded = {};
                s.under = {};
                s.ownKeyed.reset();
            }
    }
    for (const Bitmap* b : hidden) b->release();
}

void Host::keepUntouchedPixels() {
    untouched_.clear();
    for (auto& p : placements_)
        for (auto& s : p->elements)
            if (s.own && s.bitmap && s.element->kind == StaticImage && pixelDigest(*s.own) == s.ownDigest)
                untouched_.emplace(s.bitmap, UntouchedPixels{std::move(s.own), s.ownDigest});
}

Host::UntouchedPixels Host::takeUntouchedPixels(const Bitmap* picture) {
    auto it = untouched_.find(picture);
    if (it == untouched_.end()) return {};
    UntouchedPixels taken = std::move(it->second);
    untouched_.erase(it);
    return taken;
}

}  // namespace host
