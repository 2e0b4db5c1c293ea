// FlightGear as the aircraft source: a running FlightGear spoken to over its property server
// (its --telnet option), one TCP connection both ways. Nothing is installed into FlightGear.
//
// Each frame (step) does only what needs no waiting: it connects (trying again with a
// growing pause while FlightGear is not there), sends what is queued, reads what has come (a
// bounded amount) and takes the replies in. It asks for the aircraft's properties of
// property_map.h and a turn of its traffic in one batch (property_reply.h) and asks again once
// the batch is answered, so the values are as fresh as FlightGear's property server rate
// allows; a frame without fresh data keeps the last values. Key events become `set` lines:
//
//   0x101FA heading select   /autopilot/settings/heading-bug-deg = the heading (magnetic)
//   0x10100 autopilot on     /autopilot/KAP140/locks/roll-axis = true
//   0x1010F heading hold     /autopilot/KAP140/locks/hdg-hold, roll-axis = true, roll-mode = 2,
//                            /autopilot/locks/heading = dg-heading-hold (the generic autopilot)
//   65861 take-off/go-around /controls/engines/engine[n]/throttle = 1 for every engine
//
// A DME receiver tuned by the host goes to the station's frequency (a world file's `mhz`):
// /instrumentation/dme[n]/frequencies/source and selected-mhz. The clock (simulatorSeconds)
// follows FlightGear's /sim/time/elapsed-sec forward only: it stands while FlightGear is
// paused or away and does not go back when it restarts.
//
// Bad peers: absent, gone mid-flight, restarted, silent (nothing for TimeoutSeconds), sending
// garbage, a property that is not a number, or a flood (more than FloodBytes for one batch):
// the aircraft keeps its last values, each problem is said once (takeNotes), and the link is
// made again after a pause. While there is no link the status is "no FlightGear at HOST:PORT".
//
// Reads and writes its TCP connection only.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/aircraft_source.h"
#include "world/flightgear/property_map.h"
#include "world/flightgear/property_reply.h"
#include "world/flightgear/tcp_link.h"

namespace world::flightgear {

// A silent FlightGear is taken as gone after this long without a whole answer.
constexpr double TimeoutSeconds = 15.0;
// The pause before connecting again: doubled at each failure, from the first to the last.
constexpr double FirstRetrySeconds = 0.5, LastRetrySeconds = 8.0;
// Read at most this much a frame; the rest waits for the next frame.
constexpr std::size_t MaxBytesPerFrame = 256 * 1024;
// More than this for one batch (about 40 times its answer) is a flood.
constexpr std::size_t FloodBytes = 1024 * 1024;

// HOST:PORT split; false with `why` when it is not that form (port 1 to 65535).
bool parseHostPort(std::string_view text, std::string& host, std::uint16_t& port, std::string& why);

class FlightGearSource final : public AircraftSource {
public:
    // The clock the pauses and the silence are measured on: seconds, any start.
    using Now = std::function<double()>;
    // Looks up HOST; nullptr with `why` set when it cannot. Nothing is connected yet.
    static std::unique_ptr<FlightGearSource> open(const std::string& hostPort, std::size_t trafficCapacity,
                                                  std::string& why, Now now = {});
    ~FlightGearSource() override;

    bool hasAircraft() const override { return hasAircraft_; }
    void step(double simSeconds, double frameSeconds) override;
    std::size_t writeTokens(std::span<aircraft::TokenEntry> out) override;
    void keyEvent(std::uint32_t event, std::uint32_t value) override;
    AircraftState state() const override;
    Traffic& traffic() override { return traffic_; }
    // The world's DME stations (their frequencies); the rest of a world is FlightGear's.
    void useWorld(World next) override;
    bool tuneDme(int receiver, const std::string& ident, std::string& why) override;
    std::optional<double> simulatorSeconds() const override;
    std::string status() const override;
    std::vector<std::string> takeNotes() override;

    // "HOST:PORT" as given.
    const std::string& where() const { return where_; }
    bool linked() const { return link_.state() == TcpLink::State::Open; }
    // The latest value of a property read, by its place in allPaths() (for tests and the report).
    const PropertyValues& values() const { return values_; }
    // Queues `set PATH VALUE` (any thread); sent with the next frame.
    void setProperty(std::string_view path, std::string_view value);

private:
    FlightGearSource(std::string where, std::size_t trafficCapacity, Now now);
    void connectAgain(double now);
    void opened(double now);
    void lost(double now, const std::string& why);
    void flush();
    void receive(double now);
    void ask(double now);
    void takeLine(std::string_view line);
    void batchAnswered();
    void takeTraffic(std::size_t aircraft);
    void note(const std::string& text);
    void queueSet(std::string_view path, std::string_view value);  // under mutex_
    void queueTunes();  // under mutex_: the receivers' tuning, when due

    const std::string where_;
    Now now_;
    TcpLink link_;
    double retryAt_ = 0, retryPause_ = FirstRetrySeconds;
    double connectingSince_ = 0;
    bool absentSaid_ = false;  // "no FlightGear" said for this absence

    std::vector<std::string> paths_;
    std::string outgoing_;       // what is still to send
    bool awaiting_ = false;      // a batch is out and not yet answered
    double askedAt_ = 0;
    std::size_t bytesThisBatch_ = 0;
    std::uint64_t batch_ = 0;    // batches asked for
    std::size_t trafficTurn_ = 0;  // the traffic aircraft of this batch: from trafficTurn_ * TrafficPerBatch
    ReplyLines lines_;
    BatchAnswer<BatchPathCount> answer_;
    std::array<std::size_t, BatchPathCount> asked_{};  // the batch's lines, as places in paths_
    std::array<char, 64 * 1024> chunk_{};

    PropertyValues values_;
    std::array<bool, AllPathCount> notNumberSaid_{};
    bool garbageSaid_ = false, brokenSaid_ = false;
    std::atomic<bool> hasAircraft_{false};
    std::optional<double> lastElapsed_;
    double clock_ = 0;
    Traffic traffic_;

    // Shared with the gauges' threads (key events, state).
    mutable std::mutex mutex_;
    std::string pendingSets_;
    AircraftState state_;
    World world_;
    std::array<std::optional<double>, 2> tunedMhz_;  // the receivers' frequencies the host set
    std::array<bool, 2> dmeOff_{};                   // switched off by the host: -1
    bool tunesDue_ = false;                          // the tuning is still to be sent
    std::vector<std::string> notes_;
};

}  // namespace world::flightgear
