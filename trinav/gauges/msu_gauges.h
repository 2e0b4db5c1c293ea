// The mode selector gauges "MSU1", "MSU2" and "MSU3", one per unit.
#pragma once

#include "frame/gauge_records.h"

namespace trinav {

extern GaugeHeader msuGauge1, msuGauge2, msuGauge3;

}  // namespace trinav
