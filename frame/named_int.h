// A connection to a 32-bit integer that another gauge publishes under a name (a named
// variable, host type code 19). Binding goes through the host (initialize_var_by_name);
// reads and writes then go straight to the publisher's storage.
//
// Binds: the name it is given, through frame::HostLink.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"
#include "frame/host_link.h"

namespace frame {

// A name that nobody has registered reads 0 and takes no writes.
struct NamedInt {
    TokenVar var{0, nullptr, TokenTypeNone, {0.0}, {0.0}};
    const char* name = nullptr;

    std::int32_t read() const noexcept { return var.storage ? *static_cast<const std::int32_t*>(var.storage) : 0; }
    void write(std::int32_t v) const noexcept {
        if (var.storage) *static_cast<std::int32_t*>(var.storage) = v;
    }
    bool connected() const noexcept { return var.storage != nullptr; }
};

// (Re)connects to the variable of that name through the host; a publisher that came or
// went since the last connection is followed.
inline void connectNamed(NamedInt& v, const char* name, HostLink& host) noexcept {
    v.name = name;
    v.var.type = NamedVarType;
    host.initializeVarByName(v.var, name);
}

}  // namespace frame
