// A shared library whose Linkage and ImportTable are large enough but start one byte into a
// buffer, off the records' alignment: the host must refuse it.
extern "C" {
__attribute__((visibility("default"), aligned(16))) char misalignedStore[1024] = {};
}
#ifdef _WIN32
// Two symbols one and 513 bytes into the buffer (a DLL's exports carry no size or type; its
// .def file exports them as data).
asm(R"(
    .globl Linkage
    .set Linkage, misalignedStore + 1
    .globl ImportTable
    .set ImportTable, misalignedStore + 513
)");
#else
// Two data symbols one and 513 bytes into the buffer, each 511 bytes long.
asm(R"(
    .globl Linkage
    .type Linkage, @object
    .set Linkage, misalignedStore + 1
    .size Linkage, 511
    .globl ImportTable
    .type ImportTable, @object
    .set ImportTable, misalignedStore + 513
    .size ImportTable, 511
)");
#endif
