// The element-list entries of PanelServices: install walks a gauge's element tree and takes
// each element's pictures, update reads every element's sources, the draw step takes the
// gauges' redraw requests and moves what moves, kill lets the elements go. What each kind
// does at each step is in host/elements/.
//
// Writes the host's fields of the module's element records (`gauge`, `previous`, `image`)
// and clears bit 31 requests (ImageNoRedraw) back to set.
#include <string>

#include "host/elements/element_kind.h"
#include "host/host.h"
#ifdef _WIN32
#include "host/win32/system_calls.h"
#endif

namespace host {
namespace {

// Element trees larger or deeper than this are taken for lists that loop back or run away.
constexpr int MaxElements = 4096, MaxDepth = 64;

// Pre-order walk from `e`, recording each element and what hangs below it.
void collectElements(Host& host, Placement& p, ElementHeader* e, int parent, int depth) {
    if (static_cast<int>(p.elements.size()) >= MaxElements || depth > MaxDepth) {
        host.report(p.label + ": element tree too large or looping; the rest is ignored");
        return;
    }
    int index = static_cast<int>(p.elements.size());
    p.elements.emplace_back();
    ElementState& s = p.elements.back();
    s.element = e;
    s.parent = parent;
    e->gauge = &p.header;
    e->image = nullptr;
    if (parent >= 0) {
        p.elements[static_cast<std::size_t>(parent)].children.push_back(index);
        e->previous = p.elements[static_cast<std::size_t>(parent)].element;
    }
    if (e->next)
        for (ElementHeader** n = e->next; *n; ++n) collectElements(host, p, *n, index, depth + 1);
}

// The image record an element with a picture gets: over its own pixels when it has them
// (static images), else only the bitmap's size. The drawing context is the pixels' Surface,
// but for a module of the simulator's build the system's device context of those pixels,
// as the simulator gives it (platform/drawing_context.h).
void attachImageRecord(ElementState& s, const Module& m) {
    if (s.own) {
        s.record.size = {s.own->width(), s.own->height()};
#ifdef _WIN32
        s.record.drawingContext = m.ownPlatform ? win32::deviceContextOf(*s.own) : s.own.get();
#else
        (void)m;
        s.record.drawingContext = s.own.get();
#endif
        s.record.pixels = s.own->row(0);
        s.record.stride = s.own->stride();
        s.element->image = &s.record;
    } else if (s.bitmap) {
        s.record.size = {s.bitmap->width, s.bitmap->height};
        s.record.drawingContext = nullptr;
        s.record.pixels = nullptr;
        s.record.stride = 0;
        s.element->image = &s.record;
    }
}

}  // namespace

std::int32_t Host::elementListInstall(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p || !root) return 0;
    p->elements.clear();
    collectElements(*this, *p, root, -1, 0);
    const ElementInstall in{*this, *p};
    for (auto& s : p->elements) {
        const ElementKindRules& rules = kindRules(s.element->kind);
        if (rules.install)
            rules.install(in, s);
        else
            loadElementBitmap(in, s);
        attachImageRecord(s, *p->module);
    }
    return 0;
}

std::int32_t Host::elementListUpdate(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    const ElementUpdate up{*this, p->olderHeader()};
    for (auto& s : p->elements)
        if (auto update = kindRules(s.element->kind).update) update(up, s);
    return 0;
}

std::int32_t Host::elementListPlot(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    for (auto& s : p->elements) {
        // A cleared bit 31 asks for the element to be drawn again (a gauge that painted into
        // its own pixels clears it); the host takes the request and sets the bit back.
        if (!(s.element->imageFlags & ImageNoRedraw)) {
            ++s.version;
            s.element->imageFlags |= ImageNoRedraw;
        }
        if (auto plot = kindRules(s.element->kind).plot) plot(s);
    }
    return 0;
}

std::int32_t Host::elementListKill(ElementHeader* root) {
    Placement* p = placementFor(root);
    if (!p) return 0;
    for (auto& s : p->elements) s.element->image = nullptr;
    p->elements.clear();
    return 0;
}

}  // namespace host
