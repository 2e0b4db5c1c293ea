// A library that carries a file version and exports one function, for the library tests.
extern "C" __attribute__((visibility("default"))) const char SolvaneFileVersion[] = "1.2.3.4";

extern "C" __attribute__((visibility("default"))) int solvaneTestAnswer() { return 42; }
