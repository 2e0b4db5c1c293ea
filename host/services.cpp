// The C entry points of PanelServices. Each passes the call to the host that answers
// modules, through the one guard that keeps exceptions inside the host: a failure is
// reported (as "host error: ...") and the module gets 0.
//
// Reads and writes what the host's entries do (host/element_list.cpp, host/mouse.cpp,
// host/events_and_variables.cpp); entries 24, 26 and 28 (query, initialize, generate) have
// nothing to do here and return 0.
#include "host/services.h"

#include <exception>
#include <string>
#include <type_traits>

#include "frame/tokens.h"
#include "host/host.h"

namespace host {
namespace {

Host* answeringHost = nullptr;

// Reports what a host entry threw; if even that fails, the module still gets its 0.
[[gnu::noinline]] void reportFailure(Host& h, const char* what) noexcept {
    try {
        h.report(what ? std::string("host error: ") + what : std::string("host error"));
    } catch (...) {
    }
}

// Calls `f` on the answering host; nothing thrown leaves it.
template <class F>
std::int32_t guarded(F&& f) noexcept {
    Host* h = answeringHost;
    if (!h) return 0;
    try {
        if constexpr (std::is_void_v<decltype(f(*h))>) {
            f(*h);
            return 0;
        } else {
            return f(*h);
        }
    } catch (const std::exception& e) {
        reportFailure(*h, e.what());
    } catch (...) {
        reportFailure(*h, nullptr);
    }
    return 0;
}

extern "C" {
std::int32_t elementListQuery(ElementHeader*) noexcept { return 0; }
std::int32_t elementListInstall(ElementHeader* root, std::uint32_t) noexcept {
    return guarded([&](Host& h) { return h.elementListInstall(root); });
}
std::int32_t elementListInitialize(ElementHeader*) noexcept { return 0; }
std::int32_t elementListUpdate(ElementHeader* root) noexcept {
    return guarded([&](Host& h) { return h.elementListUpdate(root); });
}
std::int32_t elementListGenerate(ElementHeader*, std::uint32_t) noexcept { return 0; }
std::int32_t elementListPlot(ElementHeader* root) noexcept {
    return guarded([&](Host& h) { return h.elementListPlot(root); });
}
std::int32_t elementListKill(ElementHeader* root) noexcept {
    return guarded([&](Host& h) { return h.elementListKill(root); });
}
std::int32_t mouseListInstall(MouseArea* list, GaugeHeader* gauge, PixelSize* size) noexcept {
    return guarded([&](Host& h) { return h.mouseListInstall(list, gauge, size); });
}
std::int32_t mouseListRegister(MouseArea* list, GaugeHeader*) noexcept {
    return guarded([&](Host& h) { return h.mouseListRegister(list, true); });
}
std::int32_t mouseListUnregister(MouseArea* list, GaugeHeader*) noexcept {
    return guarded([&](Host& h) { return h.mouseListRegister(list, false); });
}
std::int32_t panelWindowToggle(std::uint32_t window) noexcept {
    return guarded([&](Host& h) { h.fireKeyEvent(frame::PanelWindowToggleKey, window); });
}
std::int32_t triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept {
    return guarded([&](Host& h) { h.fireKeyEvent(event, value); });
}
std::int32_t registerVarByName(void* storage, std::int32_t type, const char* name) noexcept {
    return guarded([&](Host& h) { h.registerVarByName(storage, type, name); });
}
std::int32_t initializeVar(TokenVar* var) noexcept {
    return guarded([&](Host& h) { h.initializeVar(var); });
}
std::int32_t initializeVarByName(TokenVar* var, const char* name) noexcept {
    return guarded([&](Host& h) { h.initializeVarByName(var, name); });
}
std::int32_t lookupVar(TokenVar* var) noexcept {
    return guarded([&](Host& h) { h.lookupVar(var); });
}
std::int32_t unregisterVarByName(const char* name) noexcept {
    return guarded([&](Host& h) { h.unregisterVarByName(name); });
}
}  // extern "C"

}  // namespace

void connectServices(PanelServices& table, Host& host) {
    table.element_list_query = elementListQuery;
    table.element_list_install = elementListInstall;
    table.element_list_initialize = elementListInitialize;
    table.element_list_update = elementListUpdate;
    table.element_list_generate = elementListGenerate;
    table.element_list_plot = elementListPlot;
    table.element_list_kill = elementListKill;
    table.mouse_list_install = mouseListInstall;
    table.mouse_list_register = mouseListRegister;
    table.mouse_list_unregister = mouseListUnregister;
    table.panel_window_toggle = panelWindowToggle;
    table.trigger_key_event = triggerKeyEvent;
    table.register_var_by_name = registerVarByName;
    table.initialize_var = initializeVar;
    table.initialize_var_by_name = initializeVarByName;
    table.lookup_var = lookupVar;
    table.unregister_var_by_name = unregisterVarByName;
    answeringHost = &host;
}

void disconnectServices(const Host& host) {
    if (answeringHost == &host) answeringHost = nullptr;
}

}  // namespace host
