// Builders for a gauge's mouse-area list, so that it reads like the description: parents,
// their tooltips and children, each parent's end, the end of the list.
//
// Reads and writes only the records it builds; no host call.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"

namespace frame {

struct Box { std::int32_t x = 0, y = 0, width = 0, height = 0; };

struct AreaDeclaration {
    std::int32_t cursor = NoCursor;
    std::int32_t helpId = 0;
    std::uint32_t mask = 0;
    std::uint32_t keyEvent = 0;
    MouseCallback callback = nullptr;
};

constexpr MouseArea mouseParent(Box b, const AreaDeclaration& d = {}) {
    return {MouseParent, b.x, b.y, b.width, b.height, d.cursor, d.helpId, d.mask, d.keyEvent, {d.callback}, nullptr};
}
constexpr MouseArea mouseChild(Box b, const AreaDeclaration& d = {}) {
    return {MouseChild, b.x, b.y, b.width, b.height, d.cursor, d.helpId, d.mask, d.keyEvent, {d.callback}, nullptr};
}
constexpr MouseArea mouseTooltip(const char* text) {
    MouseArea m{MouseTooltip, 0, 0, 0, 0, NoCursor, 0, 0, 0, {nullptr}, nullptr};
    m.action.tooltip = text;
    return m;
}
constexpr MouseArea mouseEndParent() { return {MouseEndParent, 0, 0, 0, 0, NoCursor, 0, 0, 0, {nullptr}, nullptr}; }
constexpr MouseArea mouseEnd() { return {MouseEnd, 0, 0, 0, 0, NoCursor, 0, 0, 0, {nullptr}, nullptr}; }

// A parent over the whole gauge (0 x 0), no cursor, no help.
constexpr MouseArea wholeGaugeParent() { return mouseParent({0, 0, 0, 0}); }

}  // namespace frame
