// A shared library whose Linkage and ImportTable are large enough but start one byte into a
// buffer, off the records' alignment: the host must refuse it.
extern "C" {
__attribute__((visibility("default"), aligned(16))) char misalignedStore[1024] = {};
}
#if defined(_WIN32) && !defined(_WIN64)
// Two symbols one and 513 bytes into the buffer (a DLL's exports carry no size or type; its
// .def file exports them as data). 32-bit Windows names C symbols with a leading underscore.
asm(R"(
    .globl _Linkage
    .set _Linkage, _misalignedStore + 1
    .globl _ImportTable
    .set _ImportTable, _misalignedStore + 513
)");
#elif defined(_WIN32)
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
