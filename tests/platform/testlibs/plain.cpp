// A library without a file version, for the library tests.
extern "C" __attribute__((visibility("default"))) int solvaneTestPlain() { return 7; }
