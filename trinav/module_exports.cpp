// The trinav module's exports: every gauge it declares.
#include "frame/gauge_frame.h"
#include "trinav/msu_gauges.h"

SOLVANE_MODULE_EXPORTS(CurrentModuleVersion, &trinav::msuGauge1, &trinav::msuGauge2, &trinav::msuGauge3);
