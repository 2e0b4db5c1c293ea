// The real clock over the C++ clocks and the C library's calendar: wall-clock seconds from
// the system clock, ticks and the performance counter from the steady clock (nanoseconds),
// local time through the machine's time zone.
#include "platform/real_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat::detail {

namespace {

LocalTime fromCalendar(const std::tm& tm, int millisecond) {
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

class RealClock final : public Clock {
public:
    double wallSeconds() override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    std::uint32_t tickMs() override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
    }
    std::int64_t perfCounter() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t perfFrequency() override { return 1'000'000'000; }
    LocalTime localTime() override {
        const auto now = std::chrono::system_clock::now();
        const auto second = std::chrono::floor<std::chrono::seconds>(now);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - second).count();
        const std::time_t t = std::chrono::system_clock::to_time_t(second);
        std::tm tm{};
        if (localtime_r(&t, &tm) == nullptr) return LocalTime{};
        return fromCalendar(tm, static_cast<int>(ms));
    }
    void sleepMs(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

Clock& realClock() {
    static RealClock clock;
    return clock;
}

}  // namespace plat::detail
