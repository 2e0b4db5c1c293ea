// Walking a gauge's mouse list for the window's outline (see outline.h).
#include "host/window/outline.h"

#include <algorithm>

namespace host {
namespace {

// Longer lists, and parents nested deeper, are taken for lists that run away.
constexpr int MaxEntries = 4096, MaxNesting = 16;

}  // namespace

std::vector<OutlinedArea> mouseAreasOf(const Placement& p) {
    std::vector<OutlinedArea> out;
    if (!p.mouse || !p.mouseActive) return out;
    // The whole gauge in design pixels.
    OutlinedArea gauge{0, 0, static_cast<int>(p.width / p.scaleX), static_cast<int>(p.height / p.scaleY)};
    if (p.mouseSize.width > 0 && p.mouseSize.height > 0) gauge.width = p.mouseSize.width, gauge.height = p.mouseSize.height;
    std::vector<OutlinedArea> parents{gauge};
    for (int i = 0; i < MaxEntries; ++i) {
        const MouseArea& a = p.mouse[i];
        if (a.kind == MouseEnd) break;
        if (a.kind == MouseEndParent) {
            if (parents.size() > 1) parents.pop_back();
            continue;
        }
        if (a.kind == MouseTooltip) {
            if (!out.empty() && !out.back().tooltip) out.back().tooltip = a.action.tooltip;
            continue;
        }
        const OutlinedArea& enclosing = parents.back();
        OutlinedArea box{enclosing.x + a.x, enclosing.y + a.y, a.width, a.height};
        if (a.kind == MouseParent && a.width == 0 && a.height == 0) box = enclosing;
        box.tooltip = nullptr;
        box.clickable = a.eventMask != 0 && (a.action.callback || a.keyEvent);
        out.push_back(box);
        if (a.kind == MouseParent && parents.size() < MaxNesting) parents.push_back(box);
    }
    return out;
}

}  // namespace host
