// The one way a module's logic reaches the host: token readings (lookup_var), key events
// (trigger_key_event), panel windows (panel_window_toggle), named variables (entries 37,
// 39 and 41) and the clocks the logic is given its time from (wall-clock seconds and
// millisecond ticks).
//
// Every subsystem's logic takes a `frame::HostLink&`. A module passes `frame::moduleHost()`,
// which calls the host through the module's own ImportTable and reads the platform clock;
// tests pass the strict fake of tests/support/strict_host.h, which fails the test on any
// token or named variable the test did not declare.
//
// The glue reads the clocks here once per step and hands the time to the logic in its
// update context; the logic itself never fetches the time.
//
// Every call may come from any thread (the triple INS's worker reads tokens and fires
// events from its own thread), and none of them throws.
#pragma once

#include <cstdint>

#include "frame/gauge_records.h"
#include "frame/readings.h"

namespace frame {

class HostLink {
public:
    virtual ~HostLink() = default;

    // lookup_var: the record's type word and current value now hold the token's (the
    // previous value moves to `previous`).
    virtual void lookupVar(TokenVar& var) noexcept = 0;
    virtual void triggerKeyEvent(std::uint32_t event, std::uint32_t value) noexcept = 0;
    virtual void panelWindowToggle(std::uint32_t window) noexcept = 0;

    // register_var_by_name (type code 19): others can bind `storage` under `name`.
    virtual void registerVarByName(std::int32_t* storage, const char* name) noexcept = 0;
    // initialize_var_by_name: afterwards var.storage points at the publisher's 32-bit
    // integer, or is null when nobody has registered the name.
    virtual void initializeVarByName(TokenVar& var, const char* name) noexcept = 0;
    virtual void unregisterVarByName(const char* name) noexcept = 0;

    // Seconds since 1970-01-01 UTC, with fraction (its floor is the whole-second `time`).
    virtual double wallSeconds() noexcept = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32 (GetTickCount).
    virtual std::uint32_t tickMs() noexcept = 0;

    // A token's current value as a number (an integer token as its integer).
    double readToken(std::int32_t number) noexcept {
        TokenVar var{number, nullptr, TokenTypeNone, {0.0}, {0.0}};
        lookupVar(var);
        return readingValue(var);
    }
};

}  // namespace frame
