// The gauge callback cycle that the cockpit family and the generated gauges share, with its
// one-shot initialisation:
//
// - PreInstall: the gauge's install step (the parameter string is set);
// - PreInitialize: the first-time binding of the sound library, then the gauge's own
//   initialisation step;
// - PreUpdate: the re-binding of the sound library before anything else, the refresh of
//   every declared token reading in declaration order, then the gauge's update step;
// - PreDraw: the first one in the module's life sets `firstDrawDone` and runs the gauge's
//   first-draw step (its initial values); later ones do nothing;
// - PreKill: the sound library shutdown, then the gauge's kill step.
// Every other service code returns at once.
//
// The state (`CycleState`) is held once per module, zero at load, and shared by every
// placement of the module's gauge: a gauge killed and placed again keeps it and does not
// initialise again.
//
// A module keeps its state in static storage and serves its gauge callback with one call:
//
//     frame::CycleState cycle;
//     TokenVar readings[] = {frame::tokenSource(1)};
//     constexpr frame::GaugeSteps steps{.update = update, .firstDraw = firstDraw};
//     void callback(GaugeHeader* g, std::int32_t s, std::uint32_t) noexcept {
//         frame::runGaugeCallback(cycle, readings, steps, frame::moduleServices(), g, s);
//     }
//
// Reads: each gauge's declared tokens through lookup_var. Loads: the "GaugeSound" library
// (gauges that bind it).
#pragma once

#include <cstdint>
#include <span>

#include "frame/gauge_records.h"
#include "frame/host_link.h"
#include "frame/sound_binding.h"

namespace frame {

// Held once per module, zero at load.
struct CycleState {
    SoundBinding sound{};
    std::int32_t firstDrawDone = 0;  // set by the one-shot initialisation, never cleared
};

// What a step is given: the host, the module's sound binding (empty in gauges that do not
// bind the library) and the placement being served.
struct GaugeContext {
    HostLink& host;
    const SoundBinding& sound;
    GaugeHeader* gauge;
};

using GaugeStep = void (*)(const GaugeContext& context) noexcept;

// A gauge's own steps; any may be null. Every step runs on the host's panel thread.
struct GaugeSteps {
    bool bindsSound = true;
    GaugeStep install = nullptr;     // PreInstall (the parameter string is set)
    GaugeStep initialize = nullptr;  // PreInitialize, after the binding
    GaugeStep update = nullptr;      // PreUpdate, after re-binding and the token refresh
    GaugeStep firstDraw = nullptr;   // the module's first PreDraw: initial values
    GaugeStep kill = nullptr;        // PreKill, after the sound shutdown
};

// What the cycle reaches: the host and the library loader. A module passes
// frame::moduleServices() (frame/module_host.h); tests pass their doubles.
struct ModuleServices {
    HostLink& host;
    LibraryLoader& libraries;
};

// Refreshes every declared token reading, one after the other in declaration order.
void refreshReadings(std::span<TokenVar> readings, HostLink& host) noexcept;

// The gauge callback. `gauge` is the placement's header; the module's state is shared by
// all placements.
void runGaugeCallback(CycleState& state, std::span<TokenVar> readings, const GaugeSteps& steps,
                      const ModuleServices& services, GaugeHeader* gauge, std::int32_t service) noexcept;

}  // namespace frame
