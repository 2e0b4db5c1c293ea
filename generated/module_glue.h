// Module-side glue of the generated gauges: the gauge header with its seven forwarding
// routines, the string element builder and the parent-only mouse list. Include it only
// from module sources.
#pragma once

#include <cstdint>

#include "cockpit/module_glue.h"
#include "frame/gauge_frame.h"
#include "generated/generated_runtime.h"

namespace generated {

// The seven routines, each forwarding to its element-list operation with the root.
template <ElementHeader** Root, GaugeHeader* Gauge>
using Forwarding = frame::OlderHeaderRoutines<Root, Gauge>;

struct GaugeDeclaration {
    const char* name = nullptr;
    ElementHeader** root = nullptr;
    frame::Routines routines{};
    MouseArea* mouse = nullptr;
    GaugeCallback callback = nullptr;
};

// Header version 800, default size 100 mm, user data 0.
constexpr GaugeHeader gaugeHeader(const GaugeDeclaration& d) {
    return frame::gaugeHeader({.version = CurrentHeaderVersion, .name = d.name, .root = d.root, .designWidthMm = 100,
                               .routines = d.routines, .mouse = d.mouse, .callback = d.callback});
}

constexpr frame::Head head(std::int32_t resource, PixelPoint position, ElementHeader** next = nullptr) {
    return {.resource = resource, .position = position, .flags = GeneratedImageFlags,
            .failures = frame::Failures::none, .next = next};
}

constexpr StaticImageElement staticImage(std::int32_t resource, PixelPoint position, ElementHeader** next = nullptr) {
    return frame::staticImage(head(resource, position, next));
}

struct TextDeclaration {
    TokenVar source = frame::token(0);
    double (*callback)(StringElementRecord*) = nullptr;
    PixelSize box{0, 0};
    const char* fontName = nullptr;
    std::int32_t fontWeight = 400;
    std::int32_t charset = 0;
    std::uint32_t textColour = 0, backgroundColour = 0, highlightColour = 0;  // 0x00RRGGBB
    std::uint32_t drawFlags = 0;
    char* text = nullptr;           // the module's buffer
    std::int32_t maxChars = 0;      // its capacity less the terminating zero
};

constexpr StringElementRecord stringElement(PixelPoint position, ElementHeader** next, const TextDeclaration& d) {
    StringElementRecord s{};
    s.header = frame::head(StringElement, head(NoResource, position, next));
    s.sources[0] = d.source;
    s.sources[1] = frame::token(0);
    s.sources[2] = frame::token(0);
    s.callback = d.callback;
    s.box = d.box;
    s.fontName = d.fontName;
    s.fontWeight = d.fontWeight;
    s.charset = d.charset;
    s.textColour = d.textColour;
    s.backgroundColour = d.backgroundColour;
    s.highlightColour = d.highlightColour;
    s.drawFlags = d.drawFlags;
    s.maxChars = d.maxChars;
    s.text = d.text;
    return s;
}

}  // namespace generated
