// Private to the platform library: the operating system's clock behind plat::clock(), one
// backend per system (posix/real_clock.cpp, win32/real_clock.cpp), and the calendar
// breakdown both clocks share. Reads the system's clocks and time zone.
#pragma once

#include "platform/clock.h"

#include <ctime>

namespace plat::detail {

// The real clock, created on first use and never destroyed before the process ends.
Clock& realClock();

// Breaks seconds since 1970 down into the UTC calendar; false when the system cannot.
bool utcCalendar(std::time_t t, std::tm& out);

inline LocalTime fromCalendar(const std::tm& tm, int millisecond) {
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = millisecond;
    t.dayOfWeek = tm.tm_wday;
    return t;
}

}  // namespace plat::detail
