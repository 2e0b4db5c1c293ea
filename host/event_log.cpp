/*
 * Queues fired key events under a mutex and gives each out once, oldest first, through a read
 * index; sound calls come out the same way from a deque, without a lock.
 */
#include "host/event_log.h"

namespace host {

void EventLog::fire(std::uint32_t event, std::uint32_t value, double simSeconds) {
    std::lock_guard lock(mutex_);
    if (kept_) events_.push_back({event, value, simSeconds});
}

std::optional<FiredEvent> EventLog::next() {
    std::lock_guard lock(mutex_);
    if (read_ >= events_.size()) {
        events_.clear();  // every one read: the memory goes back to the start
        read_ = 0;
        return std::nullopt;
    }
    return events_[read_++];
}

void EventLog::keep(bool kept) {
    std::lock_guard lock(mutex_);
    kept_ = kept;
    // Turning keeping off also drops events not yet read.
    if (!kept) events_.clear(), read_ = 0;
}

std::optional<plat::SoundCall> SoundLog::next() {
    if (unread_.empty()) return std::nullopt;
    plat::SoundCall c = std::move(unread_.front());
    unread_.pop_front();
    return c;
}

}  // namespace host
