// Key events fired by gauges (and by the host for mouse areas), in order, with the
// simulated time they were fired at. Thread-safe: the INS worker fires events too.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace host {

struct FiredEvent {
    std::uint32_t event;
    std::uint32_t value;
    double simSeconds;
};

class EventLog {
public:
    EventLog() { events_.reserve(4096); }
    void fire(std::uint32_t event, std::uint32_t value, double simSeconds);
    // The next event not yet read by a script expectation.
    std::optional<FiredEvent> next();

private:
    mutable std::mutex mutex_;
    std::vector<FiredEvent> events_;
    std::size_t read_ = 0;
};

}  // namespace host
