// The module side of frame::HostLink: every call goes through the module's own ImportTable
// (a module whose table the host never filled calls nothing and reads zeros), and the
// clocks are the platform clock; and the services the gauge callback cycle reaches (this
// host and the platform's library loader). Include it only from a module's glue sources,
// which link the platform layer.
#pragma once

#include "frame/gauge_cycle.h"
#include "frame/gauge_frame.h"
#include "frame/host_link.h"
#include "frame/sound_binding.h"
#include "platform/clock.h"

namespace frame {

class ModuleHostLink final : public HostLink {
public:
    void lookupVar(TokenVar& var) noexcept override { frame::lookupVar(var); }
    void triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept override {
        frame::triggerKeyEvent(event, value);
    }
    void panelWindowToggle(std::uint32_t window) noexcept override { frame::panelWindowToggle(window); }
    void registerVarByName(std::int32_t* storage, const char* name) noexcept override {
        frame::registerVarByName(storage, name);
    }
    void initializeVarByName(TokenVar& var, const char* name) noexcept override {
        frame::initializeVarByName(var, name);
    }
    void unregisterVarByName(const char* name) noexcept override { frame::unregisterVarByName(name); }
    double wallSeconds() noexcept override { return plat::clock().wallSeconds(); }
    std::uint32_t tickMs() noexcept override { return plat::clock().tickMs(); }
};

// The calling module's host. One per module (each module has its own hidden copy), built
// at compile time, so reaching it costs nothing per call, and calls through it from inlined
// logic go straight to the module's import table.
inline constinit ModuleHostLink moduleHostLink{};

inline HostLink& moduleHost() { return moduleHostLink; }

// The calling module's host and the platform's library loader, for frame::runGaugeCallback.
inline const ModuleServices& moduleServices() {
    static const ModuleServices services{moduleHost(), platformLibraries()};
    return services;
}

}  // namespace frame
