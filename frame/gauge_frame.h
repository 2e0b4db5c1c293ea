// The module side of the frame: a module's two exports, every host call through the
// module's own ImportTable, the element-list forwarding of the gauge routines, and the
// gauge header. Include this in the modules' own sources only (it names the module's
// ImportTable); logic libraries include the headers it gathers instead: the element and
// mouse-list builders (frame/elements.h, frame/mouse_lists.h) and the readings
// (frame/readings.h). The module defines its exports with SOLVANE_MODULE_EXPORTS.
//
// Calls: every PanelServices entry a module uses (24 to 41), through ImportTable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/elements.h"
#include "frame/gauge_records.h"
#include "frame/mouse_lists.h"
#include "frame/panel_services.h"
#include "frame/readings.h"

// The module's own import table, defined by SOLVANE_MODULE_EXPORTS.
extern "C" __attribute__((visibility("default"))) struct ImportTable ImportTable;

// Defines the module's two exports. `...` lists the addresses of its gauge headers.
#define SOLVANE_MODULE_EXPORTS(version, ...) SOLVANE_MODULE_EXPORTS_ENDED_BY(version, &frame::emptyModuleRoutine, __VA_ARGS__)
// The same, with a ModuleDeinit routine of the module's own: what must end before the
// library is unloaded (a thread of the module's, which a static destructor cannot wait for
// on Windows, where it runs under the loader's lock that the thread needs to end).
#define SOLVANE_MODULE_EXPORTS_ENDED_BY(version, deinit, ...)                                         \
    extern "C" {                                                                                      \
    __attribute__((visibility("default"))) struct ImportTable ImportTable = {{PanelServicesImportId, nullptr}, \
                                                                           {0, nullptr}};               \
    __attribute__((visibility("default"))) struct Linkage Linkage =                                    \
        frame::linkage((version), {__VA_ARGS__}, (deinit));                                            \
    }                                                                                                 \
    static_assert(true, "")

namespace frame {

// ----- host calls ----------------------------------------------------------------------------------
// A module whose import table the host never filled calls nothing and reads zeros.
inline PanelServices* services() noexcept { return ImportTable.panels.services; }

inline std::int32_t lookupVar(TokenVar& var) noexcept {
    auto* s = services();
    return s && s->lookup_var ? s->lookup_var(&var) : 0;
}
inline std::int32_t initializeVar(TokenVar& var) noexcept {
    auto* s = services();
    return s && s->initialize_var ? s->initialize_var(&var) : 0;
}
inline void triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept {
    auto* s = services();
    if (s && s->trigger_key_event) s->trigger_key_event(event, value);
}
inline void panelWindowToggle(std::uint32_t window) noexcept {
    auto* s = services();
    if (s && s->panel_window_toggle) s->panel_window_toggle(window);
}
inline void registerVarByName(std::int32_t* storage, const char* name) noexcept {
    auto* s = services();
    if (s && s->register_var_by_name) s->register_var_by_name(storage, NamedVarType, name);
}
inline void initializeVarByName(TokenVar& var, const char* name) noexcept {
    auto* s = services();
    if (s && s->initialize_var_by_name) s->initialize_var_by_name(&var, name);
}
inline void unregisterVarByName(const char* name) noexcept {
    auto* s = services();
    if (s && s->unregister_var_by_name) s->unregister_var_by_name(name);
}

// ----- element-list forwarding ---------------------------------------------------------------------
inline std::int32_t elementListQuery(ElementHeader* root) noexcept {
    auto* s = services();
    return s ? s->element_list_query(root) : 0;
}
inline std::int32_t elementListInstall(ElementHeader* root, std::uint32_t arg) noexcept {
    auto* s = services();
    return s ? s->element_list_install(root, arg) : 0;
}
inline std::int32_t elementListInitialize(ElementHeader* root) noexcept {
    auto* s = services();
    return s ? s->element_list_initialize(root) : 0;
}
inline std::int32_t elementListUpdate(ElementHeader* root) noexcept {
    auto* s = services();
    return s ? s->element_list_update(root) : 0;
}
inline std::int32_t elementListGenerate(ElementHeader* root, std::uint32_t phase) noexcept {
    auto* s = services();
    return s ? s->element_list_generate(root, phase) : 0;
}
inline std::int32_t elementListPlot(ElementHeader* root) noexcept {
    auto* s = services();
    return s ? s->element_list_plot(root) : 0;
}
inline std::int32_t elementListKill(ElementHeader* root) noexcept {
    auto* s = services();
    return s ? s->element_list_kill(root) : 0;
}

// Installs and registers a mouse list over the size of the root element's picture, which
// element installation has just filled.
inline void installMouseList(MouseArea* list, GaugeHeader* gauge, ElementHeader* root) {
    auto* s = services();
    if (!s) return;
    s->mouse_list_install(list, gauge, root && root->image ? &root->image->size : nullptr);
    s->mouse_list_register(list, gauge);
}
inline void unregisterMouseList(MouseArea* list, GaugeHeader* gauge) {
    auto* s = services();
    if (s) s->mouse_list_unregister(list, gauge);
}

// The seven routines of a gauge with the older header, forwarding to the element-list
// operations with the gauge's root; install and kill also handle the mouse list when the
// gauge has one. (Not noexcept: each ends in a jump to the host's entry, which lets nothing
// out; see GaugeRoutine.)
template <ElementHeader** Root, GaugeHeader* Gauge, MouseArea* Mouse = nullptr>
struct OlderHeaderRoutines {
    static std::int32_t query() noexcept { return elementListQuery(*Root); }
    static std::int32_t install(std::uint32_t arg) noexcept {
        std::int32_t result = elementListInstall(*Root, arg);
        if constexpr (Mouse != nullptr) installMouseList(Mouse, Gauge, *Root);
        return result;
    }
    static std::int32_t initialize() noexcept { return elementListInitialize(*Root); }
    static std::int32_t update() noexcept { return elementListUpdate(*Root); }
    static std::int32_t generate(std::uint32_t phase) noexcept { return elementListGenerate(*Root, phase); }
    static std::int32_t draw() noexcept { return elementListPlot(*Root); }
    static std::int32_t kill() noexcept {
        if constexpr (Mouse != nullptr) unregisterMouseList(Mouse, Gauge);
        return elementListKill(*Root);
    }
};

// ----- declaring gauges ----------------------------------------------------------------------------
struct Routines {
    GaugeRoutine query = nullptr;
    GaugeArgRoutine install = nullptr;
    GaugeRoutine initialize = nullptr, update = nullptr;
    GaugeArgRoutine generate = nullptr;
    GaugeRoutine draw = nullptr, kill = nullptr;
};

template <class R>
constexpr Routines routinesOf() {
    return {&R::query, &R::install, &R::initialize, &R::update, &R::generate, &R::draw, &R::kill};
}

struct GaugeDeclaration {
    std::int32_t version = CurrentHeaderVersion;
    const char* name = nullptr;
    ElementHeader** root = nullptr;
    std::int32_t designWidthMm = 100;
    Routines routines{};
    MouseArea* mouse = nullptr;
    GaugeCallback callback = nullptr;
};

constexpr GaugeHeader gaugeHeader(const GaugeDeclaration& d) {
    GaugeHeader h{};
    h.version = d.version;
    h.name = d.name;
    h.elementRoot = d.root;
    h.query = d.routines.query;
    h.install = d.routines.install;
    h.initialize = d.routines.initialize;
    h.update = d.routines.update;
    h.generate = d.routines.generate;
    h.draw = d.routines.draw;
    h.kill = d.routines.kill;
    h.designWidthMm = d.designWidthMm;
    h.mouseList = d.mouse;
    h.callback = d.callback;
    return h;
}

inline void emptyModuleRoutine() noexcept {}

// The module's Linkage. A module declares one to MaxGaugesPerModule gauges; more do not
// compile (the list would otherwise lose the last ones without a word).
template <std::size_t N>
constexpr struct Linkage linkage(std::uint32_t version, GaugeHeader* const (&gauges)[N],
                                 ModuleRoutine deinit = &emptyModuleRoutine) {
    static_assert(N >= 1, "a module declares at least one gauge");
    static_assert(N <= MaxGaugesPerModule, "more gauges than a module's Linkage holds (MaxGaugesPerModule)");
    struct Linkage l{};
    l.moduleId = ModuleId;
    l.moduleInit = &emptyModuleRoutine;
    l.moduleDeinit = deinit;
    l.moduleVersion = version;
    for (std::size_t i = 0; i < N; ++i) l.gauges[i] = gauges[i];
    return l;
}

}  // namespace frame
