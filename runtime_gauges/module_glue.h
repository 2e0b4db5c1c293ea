// Module-side glue of the generated gauges: the frame's module side, the gauge header with
// its seven forwarding routines, and string elements placed the generated way. Include it
// only from module sources.
#pragma once

#include <cstdint>

#include "frame/gauge_frame.h"
#include "frame/module_host.h"
#include "runtime_gauges/generated_runtime.h"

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

// The one gauge of a generated module over its root element: the seven forwarding
// routines, the mouse list of the parent's begin and end only (no tooltip, no clickable
// area), and the gauge callback.
//
//     extern GaugeHeader gauge;
//     GaugeHeader gauge = generated::OneGauge<&root, &gauge>::header("klatsch", callback);
template <ElementHeader** Root, GaugeHeader* Gauge>
struct OneGauge {
    static inline MouseArea mouse[] = {frame::wholeGaugeParent(), frame::mouseEndParent(), frame::mouseEnd()};

    static constexpr GaugeHeader header(const char* name, GaugeCallback callback) {
        return gaugeHeader({.name = name, .root = Root, .routines = frame::routinesOf<Forwarding<Root, Gauge>>(),
                            .mouse = mouse, .callback = callback});
    }
};

constexpr frame::Head head(std::int32_t resource, PixelPoint position, ElementHeader** next = nullptr) {
    return {.resource = resource, .position = position, .flags = GeneratedImageFlags,
            .failures = frame::Failures::none, .next = next};
}

constexpr StaticImageElement staticImage(std::int32_t resource, PixelPoint position, ElementHeader** next = nullptr) {
    return frame::staticImage(head(resource, position, next));
}

using TextDeclaration = frame::TextDeclaration;

constexpr StringElementRecord stringElement(PixelPoint position, ElementHeader** next, const TextDeclaration& d) {
    return frame::stringElement(head(NoResource, position, next), d);
}

}  // namespace generated
