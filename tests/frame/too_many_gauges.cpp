// Compiled by the test suite, which expects this to fail: a module declaring more gauges
// than its Linkage holds must not compile (the last gauges would be lost without a word).
#include "frame/gauge_frame.h"

namespace {
GaugeHeader g = frame::gaugeHeader({.name = "Many"});
}  // namespace

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g, &g,
                       &g, &g, &g, &g, &g, &g, &g, &g);
