// FlightGear as the aircraft source with its key events fired from a second thread, as the
// triple INS's worker fires the heading select and the heading hold, while the host's thread
// runs the frames against the fake property server and fires take-off/go-around of its own.
// Every event reaches FlightGear as the sets it maps to: each thread's in the order it fired
// them, and the sets of one event together. Bounded: a fixed number of events and frames, the
// thread joined; the only real waits are the fake server's polls of its socket.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/tokens.h"
#include "tests/flightgear/bridge/fake_property_server.h"
#include "world/flightgear/flightgear_source.h"

namespace {

using fgtest::FakePeer;
using world::flightgear::FlightGearSource;
using Sets = std::vector<std::string>;

constexpr double FrameSeconds = 1.0 / 18;

// The worker's events: a heading select each, a heading hold after every fifth; headings
// from -360 to 359 so that negative ones (the value read as signed) go too.
constexpr int WorkerEvents = 400;
constexpr int HoldEvery = 5;
// The host's: take-off/go-around every few frames, a bounded number of times.
constexpr int HostEvents = 25, HostEveryFrames = 3;
constexpr int MaxFrames = 20000;

std::int32_t headingOf(int i) { return i * 37 % 720 - 360; }

Sets headingSelect(std::int32_t degrees) { return {"/autopilot/settings/heading-bug-deg " + std::to_string(degrees)}; }

Sets headingHold() {
    return {"/autopilot/KAP140/locks/roll-axis true", "/autopilot/KAP140/locks/roll-mode 2",
            "/autopilot/KAP140/locks/hdg-hold true", "/autopilot/locks/heading dg-heading-hold"};
}

Sets takeoffGoAround() {
    Sets s;
    for (int e = 0; e < 4; ++e) s.push_back("/controls/engines/engine[" + std::to_string(e) + "]/throttle 1");
    return s;
}

// The worker's events in the order it fires them, each as its sets.
std::vector<Sets> workerEvents() {
    std::vector<Sets> events;
    for (int i = 0; i < WorkerEvents; ++i) {
        events.push_back(headingSelect(headingOf(i)));
        if (i % HoldEvery == HoldEvery - 1) events.push_back(headingHold());
    }
    return events;
}

bool startsAt(const Sets& received, std::size_t at, const Sets& event) {
    if (received.size() - at < event.size()) return false;
    for (std::size_t k = 0; k < event.size(); ++k)
        if (received[at + k] != event[k]) return false;
    return true;
}

TEST(BridgeThreads, KeyEventsFromASecondThreadReachFlightGearInOrderWhileTheHostRunsFrames) {
    FakePeer peer;
    peer.values["/position/latitude-deg"] = "37.6";
    peer.values["/position/longitude-deg"] = "-122.4";
    peer.values["/sim/time/elapsed-sec"] = "1";
    double now = 100;
    std::string why;
    auto source = FlightGearSource::open(peer.where(), 96, why, [&now] { return now; });
    ASSERT_TRUE(source) << why;
    int frames = 0;
    auto step = [&] {
        source->step(now, FrameSeconds);
        (void)source->takeNotes();
        if (source->hasAircraft()) {
            std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> tokens;
            (void)source->writeTokens(tokens);
        }
        peer.serve();
        now += FrameSeconds;
        ++frames;
    };
    while (frames < 200 && !source->hasAircraft()) step();
    ASSERT_TRUE(source->hasAircraft()) << peer.connections;

    const std::vector<Sets> worker = workerEvents();
    std::atomic<bool> workerDone{false};
    std::thread ins([&] {
        for (int i = 0; i < WorkerEvents; ++i) {
            source->keyEvent(frame::HeadingSelectKey, static_cast<std::uint32_t>(headingOf(i)));
            if (i % HoldEvery == HoldEvery - 1) source->keyEvent(frame::HeadingHoldOnKey, 0);
            // The worker reads where the aircraft is, as the INS does between its events.
            (void)source->state();
        }
        workerDone = true;
    });

    std::size_t expectedSets = HostEvents * takeoffGoAround().size();
    for (const Sets& e : worker) expectedSets += e.size();
    int hostFired = 0;
    const int last = frames + MaxFrames;
    while (frames < last && !(workerDone && hostFired == HostEvents && peer.sets.size() >= expectedSets)) {
        if (hostFired < HostEvents && frames % HostEveryFrames == 0) {
            source->keyEvent(frame::TakeoffGoAroundKey, 0);
            ++hostFired;
        }
        step();
    }
    ins.join();
    ASSERT_EQ(hostFired, HostEvents);
    ASSERT_EQ(peer.sets.size(), expectedSets) << "after " << frames << " frames";

    // Each set belongs to the worker's next event or to one of the host's, whole.
    const Sets toga = takeoffGoAround();
    std::size_t at = 0, w = 0;
    int togas = 0;
    while (at < peer.sets.size()) {
        if (w < worker.size() && startsAt(peer.sets, at, worker[w])) {
            at += worker[w++].size();
        } else if (startsAt(peer.sets, at, toga)) {
            at += toga.size();
            ++togas;
        } else {
            ADD_FAILURE() << "set " << at << " \"" << peer.sets[at] << "\" is neither the worker's event " << w
                          << " nor a whole take-off/go-around";
            break;
        }
    }
    EXPECT_EQ(w, worker.size());
    EXPECT_EQ(togas, HostEvents);
}

}  // namespace
