// Compiled by the test suite, which expects this to fail: a window set or key sequence that
// outgrows its capacity must not compile (the last windows would be lost without a word).
#include "cockpit/panel_icons.h"

namespace {
constexpr cockpit::WindowSet everything{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr cockpit::WindowSet twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr cockpit::KeySequence tooLong = cockpit::closeThenOpen(twelve, twelve);
}  // namespace
