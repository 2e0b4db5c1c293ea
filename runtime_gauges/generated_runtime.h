// The generated gauge runtime: the skeleton that `fuelmass` and `klatsch` are built on. A
// module declares one gauge whose logic is a short list of statements over its token
// readings; the skeleton is the frame's gauge callback cycle (frame/gauge_cycle.h) acting
// on PreUpdate and PreDraw only, without the sound library:
//
// - PreUpdate: every declared token reading is refreshed with lookup_var in declaration
//   order, then the gauge's statements run;
// - PreDraw: the first one in the module's life sets `firstDrawDone` and assigns the
//   gauge's initial values.
//
// The gauge header carries the seven routines forwarding to the element-list operations;
// every element has image flags 0x83 and an empty failure list; the mouse list is the
// parent's begin and end only.
//
// Reads: the gauge's declared tokens through lookup_var.
#pragma once

#include <cstdint>
#include <span>

#include "frame/gauge_cycle.h"
#include "frame/gauge_records.h"
#include "frame/host_link.h"

namespace generated {

// A gauge's logic; either step may be null.
struct GaugeLogic {
    frame::GaugeStep statements = nullptr;     // every PreUpdate, after the token refresh
    frame::GaugeStep initialValues = nullptr;  // the module's first PreDraw
};

// The gauge callback of a generated module: PreUpdate and PreDraw run the cycle's steps,
// every other service code returns at once. Only the host is reached (no sound library).
void runGaugeCallback(frame::CycleState& state, std::span<TokenVar> readings, const GaugeLogic& logic,
                      frame::HostLink& host, GaugeHeader* gauge, std::int32_t service) noexcept;

// Element image flags of every generated element.
constexpr std::uint32_t GeneratedImageFlags = 0x83;

// Colour references as the gauge's description gives them (red in the low byte), turned
// into the 0x00RRGGBB the string records carry.
constexpr std::uint32_t colourRef(std::uint32_t bgr) {
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

}  // namespace generated
