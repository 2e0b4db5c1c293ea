// What the gauges did, in order, for scripts to check: the key events fired by gauges (and by
// the host for mouse areas) with the simulated time they were fired at, and the sound calls
// taken from the platform. The event log is thread-safe (the INS worker fires events too);
// the sound log lives on the panel thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound.h"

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
    // Whether fired events are kept for reading: a window session without a recording has
    // no reader, so it keeps none (it only traces them).
    void keep(bool kept);

private:
    mutable std::mutex mutex_;
    std::vector<FiredEvent> events_;  // read ones are let go once every one is read
    std::size_t read_ = 0;
    bool kept_ = true;
};

// The sound calls the platform recorded, taken at the end of every frame (and before a
// script reads one) so that a trace shows each as it happens.
class SoundLog {
public:
    // Takes the calls recorded since the last take; each goes to `seen` (as "sound played:
    // PATH" or "sound stopped: PATH of the last sound played") and, when `keep`, into the log.
    template <class Seen>
    void take(bool keep, Seen&& seen) {
        for (plat::SoundCall& c : plat::takeRecordedSounds()) {
            if (!c.stop) lastPlayed_ = c.path;
            seen(c.stop ? "sound stopped: " + (lastPlayed_.empty() ? std::string("(none playing)") : lastPlayed_)
                        : "sound played: " + c.path);
            if (keep) {
                kept_.push_back(c);
                unread_.push_back(std::move(c));
            }
        }
    }
    // The next call not yet read by a script expectation.
    std::optional<plat::SoundCall> next();
    // Every call kept so far, read or not (the flight report lists them).
    const std::vector<plat::SoundCall>& kept() const { return kept_; }

private:
    std::deque<plat::SoundCall> unread_;
    std::vector<plat::SoundCall> kept_;
    std::string lastPlayed_;
};

}  // namespace host
