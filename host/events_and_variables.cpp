// What gauges ask of the host besides their elements: key events (logged in order, the
// panel-window events 66506 to 66508 acted on), token readings, and named variables that
// one gauge publishes and others bind to.
//
// Reads the token store and published named variables; writes the event log; an unknown
// token read by a gauge is warned about once on stderr and reads 0.
#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/tokens.h"
#include "host/host.h"
#include "host/host_flight.h"
#include "host/names.h"

namespace host {

void Host::fireKeyEvent(std::uint32_t event, std::uint32_t value) {
    events.fire(event, value, simSeconds());
    if (options_.trace) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "event %u (0x%X) ", event, event);
        const EventName* name = findEvent(event);
        trace(buf + (name ? std::string(name->name) + ", " : std::string()) + "value " + std::to_string(value));
    }
    answerFlightEvent(*this, event, value);
    // The panel-window events act on the window their value names.
    if (event == frame::PanelWindowToggleKey) toggleWindow(value);
    if (event == frame::PanelWindowOpenKey) openWindow(value, true);
    if (event == frame::PanelWindowCloseKey) openWindow(value, false);
}

void Host::lookupVar(TokenVar* var) {
    if (!var) return;
    if (var->type == NamedVarType) {
        var->previous = var->value;
        var->value.d = 0;
        var->value.n = var->storage ? *static_cast<std::int32_t*>(var->storage) : 0;
        return;
    }
    if (var->token == 0) return;
    if (!tokens.fill(*var)) {
        std::lock_guard lock(warnMutex_);
        if (std::find(warnedTokens_.begin(), warnedTokens_.end(), var->token) == warnedTokens_.end()) {
            warnedTokens_.push_back(var->token);
            std::fprintf(stderr, "panelhost: a gauge reads token %d, which this host does not know; it reads 0\n",
                         var->token);
        }
        var->type = TokenTypeFloat;
        var->value.d = 0;
    }
}

void Host::initializeVar(TokenVar* var) {
    if (!var) return;
    var->storage = nullptr;
    lookupVar(var);
}

void Host::initializeVarByName(TokenVar* var, const char* name) {
    if (!var) return;
    var->type = NamedVarType;
    var->storage = name ? vars.storage(name) : nullptr;
    lookupVar(var);
}

void Host::registerVarByName(void* storage, std::int32_t type, const char* name) {
    if (!name || !storage) return;
    if (type != NamedVarType) report(std::string("named variable \"") + name + "\" registered with type " +
                                     std::to_string(type) + "; treated as a 32-bit integer");
    vars.publish(name, static_cast<std::int32_t*>(storage));
}

void Host::unregisterVarByName(const char* name) {
    if (name) vars.withdraw(name);
}

}  // namespace host
