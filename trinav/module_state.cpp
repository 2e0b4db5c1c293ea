#include "trinav/module_state.h"

#include "frame/gauge_frame.h"

namespace trinav {

namespace {

// lookup_var and trigger_key_event, called from the panel thread and the worker alike.
class PanelHostLink final : public HostLink {
public:
    double readToken(std::int32_t number) override {
        TokenVar var = frame::token(number);
        frame::lookupVar(var);
        return frame::readingValue(var);
    }
    void fireKeyEvent(std::uint32_t event, std::uint32_t value) override { frame::triggerKeyEvent(event, value); }
};

// Constructed in this order at load and destroyed in the reverse order at unload, so the
// worker is stopped and joined while the host link still stands.
PanelHostLink hostLink;
InsSystem insSystem(hostLink);

}  // namespace

InsSystem& moduleSystem() { return insSystem; }

}  // namespace trinav
