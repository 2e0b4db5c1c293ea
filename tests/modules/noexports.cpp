// A shared library that is not a gauge module: it lacks Linkage and ImportTable.
extern "C" __attribute__((visibility("default"))) int notAGauge() { return 1; }
