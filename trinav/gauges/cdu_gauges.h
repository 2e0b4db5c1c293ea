// The control/display unit gauges "CDU1", "CDU2" and "CDU3", one per unit.
#pragma once

#include "frame/gauge_records.h"

namespace trinav {

extern GaugeHeader cduGauge1, cduGauge2, cduGauge3;

}  // namespace trinav
