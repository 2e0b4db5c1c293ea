// Compiled with -m32 by the test suite: the records' static_asserts then check the host's
// exact 32-bit word layout.
#include "frame/gauge_frame.h"

static_assert(sizeof(void*) == 4, "this file is meant for a 32-bit compile");
