// The cockpit gauge template: what every small cockpit module shares.
//
// - the gauge callback cycle (`runGaugeCallback`): sound library binding at PreInitialize,
//   re-binding and the token refresh at every PreUpdate, the one-shot initialisation at the
//   first PreDraw of the module, the sound library shutdown at PreKill;
// - the per-module state (`TemplateState`: the sound binding and `firstDrawDone`), held once
//   per module and shared by every placement of its gauge;
// - the sound library binding (`SoundBinding`), found by name at run time;
// - the three small routines `StepToward`, `TickStepper` and `ApplyPanelLighting`;
// - the narrow interface through which the gauges' logic reaches the host (`HostCalls`) and
//   the library loader (`LibraryCalls`), so that tests can replace both.
//
// A module keeps its state in static storage and declares its gauge with one line of glue:
//
//     cockpit::TemplateState base;
//     TokenVar readings[] = {frame::token(1)};
//     constexpr cockpit::GaugeSteps steps{.update = update, .firstDraw = firstDraw};
//     void callback(GaugeHeader* g, std::int32_t s, std::uint32_t) {
//         cockpit::runGaugeCallback(base, readings, steps, cockpit::moduleEnvironment(), g, s);
//     }
//
// (`cockpit::moduleEnvironment()` lives in cockpit/module_glue.h, which only module sources
// include: it calls the host through the module's own import table.)
//
// Reads: each gauge's declared tokens through lookup_var. Loads: the "GaugeSound" library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/gauge_records.h"

namespace plat { struct Library; }

namespace cockpit {

// ----- the host and the library loader, as the logic sees them -------------------------------------
struct HostCalls {
    std::int32_t (*lookupVar)(TokenVar& var);
    void (*triggerKeyEvent)(std::uint32_t event, std::uint32_t value);
    // Connects `var` to a named variable: afterwards var.storage points at the publisher's
    // 32-bit integer, or is null when nobody has registered the name.
    void (*initializeVarByName)(TokenVar& var, const char* name);
    void (*registerVarByName)(std::int32_t* storage, const char* name);
    void (*unregisterVarByName)(const char* name);
};

struct LibraryCalls {
    plat::Library* (*load)(std::string_view name);        // takes a reference; null on failure
    plat::Library* (*findLoaded)(std::string_view name);  // no reference taken; null when none
    void* (*findSymbol)(plat::Library* library, const char* symbol);
    void (*release)(plat::Library* library);               // drops one reference
};

// The platform's library services (plat::loadLibrary and friends).
const LibraryCalls& platformLibraries();

struct Environment {
    const HostCalls* host;
    const LibraryCalls* libraries;
};

// ----- panel-window key events ---------------------------------------------------------------------
constexpr std::uint32_t PanelWindowToggleKey = 66506;
constexpr std::uint32_t PanelWindowOpenKey = 66507;
constexpr std::uint32_t PanelWindowCloseKey = 66508;

// ----- numbers -------------------------------------------------------------------------------------
// A reading stored into an integer: truncated toward zero, saturating at the 32-bit limits;
// a reading that is not a number stores 0.
constexpr std::int32_t truncated(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

// value + delta, held within the 32-bit range.
constexpr std::int32_t saturatedAdd(std::int32_t value, std::int32_t delta) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return sum > 2147483647 ? 2147483647 : sum < -2147483648LL ? -2147483647 - 1 : static_cast<std::int32_t>(sum);
}

// `StepToward`: moves a shown value one step toward its target. A value below the target
// climbs to the last grid point at or below it; a value above falls one step per call and
// settles within one step below. The target may be an integer or a floating-point reading.
template <class Target>
constexpr std::int32_t StepToward(std::int32_t value, Target target, std::int32_t step) {
    if (value < target) value = saturatedAdd(value, step);
    if (value > target) value = saturatedAdd(value, -step);
    return value;
}

// `TickStepper`: a position that moves by `step` once per change of the host's tick
// counter (token 1) seen while running.
struct TickStepper {
    std::int32_t lastTick = 0;
    std::int32_t pendingCount = 0;
    std::int32_t running = 0;
    std::int32_t step = 0;
    std::int32_t position = 0;
};

// Runs the stepper once (each PreUpdate) with the current tick reading.
constexpr void advanceTickStepper(TickStepper& s, double tick) {
    if (tick != static_cast<double>(s.lastTick) && s.running == 1) {
        s.lastTick = truncated(tick);
        s.pendingCount = saturatedAdd(s.pendingCount, 1);
    }
    if (s.pendingCount == 1) {
        s.position = saturatedAdd(s.position, s.step);
        s.pendingCount = 0;
    }
}

// ----- panel lighting ------------------------------------------------------------------------------
constexpr std::int32_t PanelLightsToken = 10;

inline void setLit(ElementHeader& element, bool lit) {
    if (lit)
        element.imageFlags |= ImageLit;
    else
        element.imageFlags &= ~ImageLit;
}

// `ApplyPanelLighting`: the element is drawn lit while the panel lights token reads exactly 1.
inline void ApplyPanelLighting(ElementHeader& element, double panelLights) { setLit(element, panelLights == 1.0); }

// ----- the sound library binding -------------------------------------------------------------------
inline constexpr const char* SoundLibraryName = "GaugeSound";

using GaugePlaySoundEntry = std::int32_t (*)(const char* path, const char* name, std::int32_t mode);
using GaugeStopSoundEntry = std::int32_t (*)(const char* name);
using TerminateSoundsEntry = std::int32_t (*)();

// `SoundBinding`: the module's handle of the library and its three entry points, all empty
// at load. Entries that the library lacks stay empty and are never called.
struct SoundBinding {
    plat::Library* library = nullptr;
    GaugePlaySoundEntry gaugePlaySound = nullptr;
    GaugeStopSoundEntry gaugeStopSound = nullptr;
    TerminateSoundsEntry terminateSounds = nullptr;
    // The last load found no library: the gauge runs silently and does not search the
    // folders again at every frame. It still takes the library up as soon as another gauge
    // has loaded it, and tries loading again when it is initialised again.
    bool loadFailed = false;
};

// PreInitialize: loads the library when the handle is empty, then looks up the entries.
void bindSoundAtInitialize(SoundBinding& binding, const LibraryCalls& libraries);
// PreUpdate, before anything else: takes the library already loaded in the process (or
// loads it), then looks the entries up again, so no call goes through entries from before
// an unload.
void bindSoundAtUpdate(SoundBinding& binding, const LibraryCalls& libraries);
// PreKill: binds as at an update, stops every sound, releases one reference. The handle is
// kept, so a gauge placed again skips its initialisation binding and re-binds at its update.
void shutdownSound(SoundBinding& binding, const LibraryCalls& libraries);

// Calls through the bound entries; nothing happens where an entry is empty.
void playSound(const SoundBinding& binding, const char* path, const char* name, std::int32_t mode);
void stopSound(const SoundBinding& binding, const char* name);

// ----- the gauge callback cycle --------------------------------------------------------------------
// Held once per module, zero at load.
struct TemplateState {
    SoundBinding sound{};
    std::int32_t firstDrawDone = 0;  // set by the one-shot initialisation, never cleared
};

// A gauge's own steps; any may be null. Every step runs on the host's panel thread.
struct GaugeSteps {
    bool bindsSound = true;
    void (*install)(GaugeHeader* gauge) = nullptr;  // PreInstall (the parameter string is set)
    void (*initialize)() = nullptr;                 // PreInitialize, after the binding
    void (*update)() = nullptr;                     // PreUpdate, after re-binding and token refresh
    void (*firstDraw)() = nullptr;                  // the module's first PreDraw: initial values
    void (*kill)() = nullptr;                       // PreKill, after the sound shutdown
};

// Refreshes every declared token reading, one after the other in declaration order.
void refreshReadings(std::span<TokenVar> readings, const HostCalls& host);

// The gauge callback of every cockpit module. Service codes other than PreInstall,
// PreInitialize, PreUpdate, PreDraw and PreKill return at once. `gauge` is the placement's
// header; the module's state is shared by all placements.
void runGaugeCallback(TemplateState& state, std::span<TokenVar> readings, const GaugeSteps& steps,
                      const Environment& env, GaugeHeader* gauge, std::int32_t service) noexcept;

// ----- named variables -----------------------------------------------------------------------------
// A connection to another gauge's 32-bit integer. A name that nobody has registered reads 0
// and takes no writes.
struct NamedInt {
    TokenVar var{0, nullptr, TokenTypeNone, {0.0}, {0.0}};
    const char* name = nullptr;

    std::int32_t read() const { return var.storage ? *static_cast<const std::int32_t*>(var.storage) : 0; }
    void write(std::int32_t v) const {
        if (var.storage) *static_cast<std::int32_t*>(var.storage) = v;
    }
    bool connected() const { return var.storage != nullptr; }
};

// (Re)connects to the variable of that name through the host.
void connectNamed(NamedInt& v, const char* name, const HostCalls& host);

// The reading of a token record as a number, whatever its host type.
inline double readingOf(const TokenVar& var) {
    return var.type == TokenTypeInteger || var.type == NamedVarType ? static_cast<double>(var.value.n) : var.value.d;
}

}  // namespace cockpit
