// The real clock over the Windows calls: wall-clock seconds from the system time, ticks
// from GetTickCount, the performance counter (QueryPerformanceCounter and its frequency),
// local time from GetLocalTime, sleeping with Sleep.
#include "platform/real_clock.h"

#include <windows.h>

namespace plat::detail {

namespace {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;

class RealClock final : public Clock {
public:
    double wallSeconds() override {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        const std::int64_t t = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        return static_cast<double>(t - kEpochOffset) / 1e7;
    }
    std::uint32_t tickMs() override { return GetTickCount(); }
    std::int64_t perfCounter() override {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c.QuadPart;
    }
    std::int64_t perfFrequency() override {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }
    LocalTime localTime() override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        LocalTime t;
        t.year = st.wYear;
        t.month = st.wMonth;
        t.day = st.wDay;
        t.hour = st.wHour;
        t.minute = st.wMinute;
        t.second = st.wSecond;
        t.millisecond = st.wMilliseconds;
        t.dayOfWeek = st.wDayOfWeek;
        return t;
    }
    void sleepMs(std::uint32_t ms) override { Sleep(ms); }
};

}  // namespace

Clock& realClock() {
    static RealClock clock;
    return clock;
}

}  // namespace plat::detail
