// Mouse areas: the gauge's mouse list (parents, children, tooltips, in list order), what
// lies under a point of the gauge, the click that goes to its callback or fires its key
// event, the cursor and tooltip a hovering pointer shows, and areas that repeat their
// click while the button is held.
//
// Reads the module's mouse list; calls the areas' callbacks; fires their key events.
#include <utility>

#include "host/host.h"

namespace host {

std::int32_t Host::mouseListInstall(MouseArea* list, GaugeHeader*, PixelSize* size) {
    Placement* p = current_;
    if (!p || !list) return 0;
    p->mouse = list;
    p->mouseSize = size ? *size : PixelSize{0, 0};
    return 0;
}

std::int32_t Host::mouseListRegister(MouseArea* list, bool active) {
    Placement* p = current_;
    if (!p || !list || p->mouse != list) return 0;
    p->mouseActive = active;
    return 0;
}

namespace {

bool inside(int px, int py, int rx, int ry, int rw, int rh) { return px >= rx && py >= ry && px < rx + rw && py < ry + rh; }

// Longer lists, and parents nested deeper, are taken for lists that run away.
constexpr int MaxMouseEntries = 4096, MaxMouseNesting = 16;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return inside(px, py, x, y, w, h); }
};

// A parent's rectangle in design pixels, relative to the enclosing parent's; 0 x 0 covers
// the enclosing parent (at the top level, the whole gauge).
Box parentBox(const MouseArea& parent, const Box& enclosing) {
    if (parent.width == 0 && parent.height == 0) return enclosing;
    return {enclosing.x + parent.x, enclosing.y + parent.y, parent.width, parent.height};
}

// What lies under a point: the first child or nested parent in list order that takes it,
// else the parent itself. With event bits an area must answer them with a callback or key
// event; without (hovering) any rectangle that holds the point counts.
struct AreaSearch {
    int x, y;
    std::uint32_t bits;  // 0: hovering
    MouseArea* found = nullptr;
    PixelPoint origin{0, 0};
    const char* tooltip = nullptr;  // of the area found, else of its innermost parent that has one
    const MouseArea* parent = nullptr;

    bool takes(const MouseArea& a, const Box& b) const {
        if (!b.contains(x, y)) return false;
        return bits == 0 || ((a.eventMask & bits) && (a.action.callback || a.keyEvent));
    }

    // list[start] is a parent with box `box`; returns the index of the entry that ends its
    // scope (its end-parent entry, or the end of the list).
    int scope(MouseArea* list, int start, const Box& box, int depth) {
        const char* parentTip = nullptr;
        MouseArea* last = &list[start];
        bool lastTaken = false;
        int j = start + 1;
        for (; j < MaxMouseEntries && list[j].kind != MouseEnd && list[j].kind != MouseEndParent; ++j) {
            MouseArea& e = list[j];
            if (e.kind == MouseTooltip) {
                if (last == &list[start] && !parentTip) parentTip = e.action.tooltip;
                if (lastTaken && last != &list[start] && found == last && !tooltip) tooltip = e.action.tooltip;
                continue;
            }
            if (e.kind == MouseParent && depth < MaxMouseNesting) {
                j = scope(list, j, parentBox(e, box), depth + 1);
                if (j >= MaxMouseEntries || list[j].kind == MouseEnd) break;
                continue;
            }
            if (e.kind != MouseChild) continue;
            last = &e;
            lastTaken = false;
            Box c{box.x + e.x, box.y + e.y, e.width, e.height};
            if (!found && box.contains(x, y) && takes(e, c)) {
                found = &e;
                origin = {c.x, c.y};
                parent = &list[start];
                lastTaken = true;
            }
        }
        if (!found && takes(list[start], box)) {
            found = &list[start];
            origin = {box.x, box.y};
            parent = &list[start];
        }
        // The innermost parent holding the point lends its tooltip when the area has none.
        if (found && !tooltip && parentTip && box.contains(x, y)) tooltip = parentTip;
        return j;
    }

    void run(const Placement& p) {
        if (!p.installed || !p.mouseActive || !p.mouse) return;
        Box gauge{0, 0, p.mouseSize.width > 0 ? p.mouseSize.width : p.width,
                  p.mouseSize.height > 0 ? p.mouseSize.height : p.height};
        MouseArea* list = p.mouse;
        for (int i = 0; i < MaxMouseEntries && list[i].kind != MouseEnd && !found; ++i) {
            if (list[i].kind != MouseParent) continue;
            i = scope(list, i, parentBox(list[i], gauge), 0);
            if (i >= MaxMouseEntries || list[i].kind == MouseEnd) break;
        }
    }
};

}  // namespace

MouseArea* Host::hitArea(const Placement& p, int x, int y, std::uint32_t bits, PixelPoint& origin) const {
    if (bits == 0) return nullptr;
    AreaSearch search{x, y, bits};
    search.run(p);
    origin = search.origin;
    return search.found;
}

bool Host::click(Placement& p, int x, int y, std::uint32_t bits) {
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(p, x, y, bits, origin);
    if (!area) return false;
    Placement* saved = std::exchange(current_, &p);
    if (area->action.callback) {
        PixelPoint rel{x - origin.x, y - origin.y};
        area->action.callback(&rel, bits);
    } else if (area->keyEvent) {
        fireKeyEvent(area->keyEvent, 0);
    }
    current_ = saved;
    applyWindowRequests();
    return true;
}

MouseHover Host::hover(const Placement& p, int x, int y) const {
    MouseHover h;
    AreaSearch search{x, y, 0};
    search.run(p);
    if (!search.found) return h;
    const MouseArea& over = *search.found;
    h.cursor = over.cursor != NoCursor ? over.cursor : search.parent ? search.parent->cursor : NoCursor;
    h.tooltip = search.tooltip;
    h.clickable = over.eventMask != 0 && (over.action.callback || over.keyEvent);
    return h;
}

bool Host::press(Placement& p, int x, int y, std::uint32_t bits) {
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(p, x, y, bits, origin);
    held_ = {&p, x, y, bits, area && (area->eventMask & MouseRepeat)};
    return click(p, x, y, bits);
}

void Host::moveHeld(int x, int y) {
    held_.x = x;
    held_.y = y;
}

bool Host::repeatHeld() {
    if (!held_.placement || !held_.repeats) return false;
    // Only while the pointer stays over an area that repeats.
    PixelPoint origin{0, 0};
    MouseArea* area = hitArea(*held_.placement, held_.x, held_.y, held_.bits, origin);
    if (!area || !(area->eventMask & MouseRepeat)) return false;
    return click(*held_.placement, held_.x, held_.y, held_.bits);
}

void Host::releaseHeld() { held_ = {}; }

}  // namespace host
