// Module-side helpers: a gauge is declared as static tables that read like its
// description (elements with their next-element lists, mouse lists with parents,
// children, tooltips and ends, token readings), and every host call goes through the
// module's ImportTable. Include this in exactly the modules' sources; the module defines
// its exports with SOLVANE_MODULE_EXPORTS.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "frame/gauge_records.h"
#include "frame/panel_services.h"

// The module's own import table, defined by SOLVANE_MODULE_EXPORTS.
extern "C" __attribute__((visibility("default"))) struct ImportTable ImportTable;

// Defines the module's two exports. `...` lists the addresses of its gauge headers.
#define SOLVANE_MODULE_EXPORTS(version, ...)                                                          \
    extern "C" {                                                                                      \
    __attribute__((visibility("default"))) struct ImportTable ImportTable = {{PanelServicesImportId, nullptr}, \
                                                                           {0, nullptr}};               \
    __attribute__((visibility("default"))) struct Linkage Linkage = frame::linkage((version), {__VA_ARGS__}); \
    }                                                                                                 \
    static_assert(true, "")

namespace frame {

// ----- host calls ----------------------------------------------------------------------------------
// A module whose import table the host never filled calls nothing and reads zeros.
inline PanelServices* services() { return ImportTable.panels.services; }

inline std::int32_t lookupVar(TokenVar& var) {
    auto* s = services();
    return s && s->lookup_var ? s->lookup_var(&var) : 0;
}
inline std::int32_t initializeVar(TokenVar& var) {
    auto* s = services();
    return s && s->initialize_var ? s->initialize_var(&var) : 0;
}
inline void triggerKeyEvent(std::uint32_t event, std::uint32_t value) {
    auto* s = services();
    if (s && s->trigger_key_event) s->trigger_key_event(event, value);
}
inline void panelWindowToggle(std::uint32_t window) {
    auto* s = services();
    if (s && s->panel_window_toggle) s->panel_window_toggle(window);
}
inline void registerVarByName(std::int32_t* storage, const char* name) {
    auto* s = services();
    if (s && s->register_var_by_name) s->register_var_by_name(storage, NamedVarType, name);
}
inline void initializeVarByName(TokenVar& var, const char* name) {
    auto* s = services();
    if (s && s->initialize_var_by_name) s->initialize_var_by_name(&var, name);
}
inline void unregisterVarByName(const char* name) {
    auto* s = services();
    if (s && s->unregister_var_by_name) s->unregister_var_by_name(name);
}

// The reading of a token record as a number, whatever its host type.
inline double readingValue(const TokenVar& var) {
    return var.type == TokenTypeInteger || var.type == NamedVarType ? static_cast<double>(var.value.n) : var.value.d;
}
// Stores a number back into a reading in the record's own type (integers truncate toward zero).
inline void setReading(TokenVar& var, double v) {
    if (var.type == TokenTypeInteger || var.type == NamedVarType)
        var.value.n = static_cast<std::int32_t>(v);
    else
        var.value.d = v;
}

// ----- element-list forwarding ---------------------------------------------------------------------
inline std::int32_t elementListQuery(ElementHeader* root) { auto* s = services(); return s ? s->element_list_query(root) : 0; }
inline std::int32_t elementListInstall(ElementHeader* root, std::uint32_t arg) { auto* s = services(); return s ? s->element_list_install(root, arg) : 0; }
inline std::int32_t elementListInitialize(ElementHeader* root) { auto* s = services(); return s ? s->element_list_initialize(root) : 0; }
inline std::int32_t elementListUpdate(ElementHeader* root) { auto* s = services(); return s ? s->element_list_update(root) : 0; }
inline std::int32_t elementListGenerate(ElementHeader* root, std::uint32_t phase) { auto* s = services(); return s ? s->element_list_generate(root, phase) : 0; }
inline std::int32_t elementListPlot(ElementHeader* root) { auto* s = services(); return s ? s->element_list_plot(root) : 0; }
inline std::int32_t elementListKill(ElementHeader* root) { auto* s = services(); return s ? s->element_list_kill(root) : 0; }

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
// gauge has one.
template <ElementHeader** Root, GaugeHeader* Gauge, MouseArea* Mouse = nullptr>
struct OlderHeaderRoutines {
    static std::int32_t query() { return elementListQuery(*Root); }
    static std::int32_t install(std::uint32_t arg) {
        std::int32_t result = elementListInstall(*Root, arg);
        if constexpr (Mouse != nullptr) installMouseList(Mouse, Gauge, *Root);
        return result;
    }
    static std::int32_t initialize() { return elementListInitialize(*Root); }
    static std::int32_t update() { return elementListUpdate(*Root); }
    static std::int32_t generate(std::uint32_t phase) { return elementListGenerate(*Root, phase); }
    static std::int32_t draw() { return elementListPlot(*Root); }
    static std::int32_t kill() {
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

inline void emptyModuleRoutine() {}

constexpr struct Linkage linkage(std::uint32_t version, std::initializer_list<GaugeHeader*> gauges) {
    struct Linkage l{};
    l.moduleId = ModuleId;
    l.moduleInit = &emptyModuleRoutine;
    l.moduleDeinit = &emptyModuleRoutine;
    l.moduleVersion = version;
    int i = 0;
    for (GaugeHeader* g : gauges)
        if (i < MaxGaugesPerModule) l.gauges[i++] = g;
    return l;
}

// ----- elements ------------------------------------------------------------------------------------
constexpr TokenVar token(std::int32_t number) { return TokenVar{number, nullptr, TokenTypeNone, {0.0}, {0.0}}; }

// The failure lists the modules use.
struct Failures {
    static constexpr FailureRecord none[] = {{0, 0, 0}};
};

struct Head {
    std::int32_t resource = NoResource;
    PixelPoint position{0, 0};
    std::uint32_t flags = 0;
    const FailureRecord* failures = nullptr;
    ElementHeader** next = nullptr;
    PixelPoint offset{0, 0};
};

constexpr ElementHeader head(ElementKind kind, const Head& h) {
    ElementHeader e{};
    e.kind = kind;
    e.resourceId = h.resource;
    e.position = h.position;
    e.offset = h.offset;
    e.next = h.next;
    e.failures = h.failures;
    e.imageFlags = h.flags;
    return e;
}

constexpr StaticImageElement staticImage(const Head& h) { return {head(StaticImage, h)}; }

struct NeedleDeclaration {
    TokenVar source = token(0);
    ValueCallback callback{nullptr};
    NeedlePoint* table = nullptr;
    std::int32_t tableCount = 0;
    double rateLimit = 0;
    PixelPoint farEnd{0, 0};
};

constexpr NeedleElement needle(const Head& h, const NeedleDeclaration& d) {
    return {head(Needle, h), d.source, d.callback, d.table, d.tableCount, d.rateLimit, d.farEnd};
}

struct IconDeclaration {
    TokenVar source = token(0);
    ValueCallback callback{nullptr};
    std::int32_t switchType = 0;
    std::int32_t imageCount = 1;
    const std::int32_t* pictureIds = nullptr;
};

constexpr IconElement icon(const Head& h, const IconDeclaration& d) {
    return {head(Icon, h), d.source, d.callback, d.switchType, d.imageCount, d.pictureIds};
}

// A string element: one token source, a text callback filling the module's buffer, the box,
// font, colours and text-drawing flags.
struct TextDeclaration {
    TokenVar source = token(0);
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

constexpr StringElementRecord stringElement(const Head& h, const TextDeclaration& d) {
    StringElementRecord s{};
    s.header = head(StringElement, h);
    s.sources[0] = d.source;
    s.sources[1] = token(0);
    s.sources[2] = token(0);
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

template <std::size_t N>
constexpr std::int32_t countOf(const NeedlePoint (&)[N]) { return static_cast<std::int32_t>(N); }

// ----- mouse lists ---------------------------------------------------------------------------------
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

// Hidden flag helpers.
inline void setHidden(ElementHeader& e, bool hidden) {
    if (hidden)
        e.imageFlags |= ImageHidden;
    else
        e.imageFlags &= ~ImageHidden;
}

}  // namespace frame
