// Private to the platform library: the operating system's clock behind plat::clock(), one
// backend per system (posix/real_clock.cpp, win32/real_clock.cpp). Reads the system's
// clocks and time zone.
#pragma once

#include "platform/clock.h"

namespace plat::detail {

// The real clock, created on first use and never destroyed before the process ends.
Clock& realClock();

}  // namespace plat::detail
