// Resource table of a module without bitmaps.
#include "frame/gauge_records.h"

extern "C" __attribute__((visibility("default"))) const ResourceTable GaugeResources = {0, nullptr};
