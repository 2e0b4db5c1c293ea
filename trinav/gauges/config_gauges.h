// The configuration gauges "Config", "NavModeTriple", "NavModeDual", "NavModeSingle",
// "UpdateFlags", "BatParallel", "MsuPanelIcon" and "CduPanelIcon".
#pragma once

#include "frame/gauge_records.h"

namespace trinav {

extern GaugeHeader configGauge, navModeTripleGauge, navModeDualGauge, navModeSingleGauge, updateFlagsGauge,
    batParallelGauge, msuPanelIconGauge, cduPanelIconGauge;

}  // namespace trinav
