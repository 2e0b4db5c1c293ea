// What every step of the unit logic is given from outside: the host it reads the simulator
// through and the wall-clock second at which the step began. The glue that runs a step (the
// worker for a unit update, the gauge callbacks for an operator input) reads the clock
// through the host link once, after it has taken the unit locks, and fills the context; the
// logic itself never fetches the time.
//
// The simulator clock (token 0x25C) is a token like any other and is read through `host`.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/host_link.h"

namespace trinav {

struct UpdateContext {
    frame::HostLink& host;
    std::int64_t wallSeconds = 0;  // whole seconds of `time`
};

// The whole seconds of a wall-clock reading; 0 for one that is not a number, saturating
// far beyond any real date.
inline std::int64_t wholeWallSeconds(double seconds) {
    const double w = std::floor(seconds);
    if (!std::isfinite(w)) return 0;
    if (w >= 9.0e18) return static_cast<std::int64_t>(9.0e18);
    if (w <= -9.0e18) return static_cast<std::int64_t>(-9.0e18);
    return static_cast<std::int64_t>(w);
}

// The context of a step that begins now.
inline UpdateContext contextNow(frame::HostLink& host) { return {host, wholeWallSeconds(host.wallSeconds())}; }

}  // namespace trinav
