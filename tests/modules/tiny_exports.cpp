// A shared library that exports Linkage and ImportTable as two one-byte objects: the host
// must refuse it before reading a whole record from either.
extern "C" {
__attribute__((visibility("default"))) char Linkage = 1;
__attribute__((visibility("default"))) char ImportTable = 1;
}
