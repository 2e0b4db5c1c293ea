// FlightGear as the aircraft source, against a fake property server in the test: a listening
// socket on this machine that answers each `get` from a table of canned values and records
// each `set`. The test drives the source's frames by hand on a clock of its own; the only
// real waits are the fake server's polls of its socket, each a few milliseconds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/tokens.h"
#include "tests/flightgear/bridge/fake_property_server.h"
#include "world/flightgear/flightgear_source.h"
#include "world/world_file.h"

namespace {

using fgtest::FakePeer;
using world::flightgear::FlightGearSource;

constexpr double FrameSeconds = 1.0 / 18;

class Bridge : public ::testing::Test {
protected:
    void open(const std::string& where) {
        std::string why;
        source = FlightGearSource::open(where, 96, why, [this] { return now; });
        ASSERT_TRUE(source) << why;
    }
    // Frames until `done` holds (at most `frames`), the peer serving between them.
    template <typename F>
    bool frames(FakePeer* peer, int count, F&& done) {
        for (int i = 0; i < count; ++i) {
            source->step(now, FrameSeconds);
            auto n = source->takeNotes();
            notes.insert(notes.end(), n.begin(), n.end());
            if (done()) return true;
            if (peer) peer->serve();
            now += FrameSeconds;
        }
        return done();
    }
    double token(std::int32_t number) {
        std::array<aircraft::TokenEntry, aircraft::AircraftTokenCount> out;
        const std::size_t n = source->writeTokens(out);
        for (std::size_t i = 0; i < n; ++i)
            if (out[i].number == number) return out[i].value;
        ADD_FAILURE() << "no token " << number;
        return 0;
    }
    int notesWith(const std::string& text) const {
        int n = 0;
        for (const auto& s : notes) n += s.find(text) != std::string::npos;
        return n;
    }

    double now = 100;
    std::unique_ptr<FlightGearSource> source;
    std::vector<std::string> notes;
};

void standAt(FakePeer& peer, double latitude, double longitude, double elapsed) {
    peer.values["/position/latitude-deg"] = std::to_string(latitude);
    peer.values["/position/longitude-deg"] = std::to_string(longitude);
    peer.values["/position/altitude-ft"] = "3000";
    peer.values["/orientation/heading-deg"] = "297.5";
    peer.values["/sim/time/elapsed-sec"] = std::to_string(elapsed);
}

TEST_F(Bridge, TheAircraftIsFlightGearsOnceItAnswersAndItsClockRunsOnFlightGearsTime) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 50);
    open(peer.where());
    EXPECT_FALSE(source->hasAircraft());
    EXPECT_EQ(source->status(), "no FlightGear at " + peer.where());
    ASSERT_TRUE(frames(&peer, 200, [&] { return source->hasAircraft(); })) << peer.connections;
    EXPECT_EQ(source->status(), "FlightGear at " + peer.where());
    EXPECT_DOUBLE_EQ(token(frame::token::Latitude), 37.6 / aircraft::scale::LatitudeDegreesPerUnit);
    EXPECT_DOUBLE_EQ(source->state().position.longitude, -122.4);
    EXPECT_DOUBLE_EQ(source->state().trueHeading, 297.5);
    EXPECT_EQ(token(frame::token::EngineCount), 0);  // FlightGear did not answer for any engine
    // The clock starts at 0 and follows FlightGear's elapsed time from there.
    EXPECT_EQ(source->simulatorSeconds(), 0.0);
    peer.values["/sim/time/elapsed-sec"] = "52.5";
    ASSERT_TRUE(frames(&peer, 200, [&] { return source->simulatorSeconds() == 2.5; }));
    EXPECT_TRUE(notes.empty()) << notes.front();
}

// A property FlightGear drops (as its c172p drops JSBSim's wheel contacts when moved into the
// air) holds its fallback, not the last value heard.
TEST_F(Bridge, APropertyFlightGearNoLongerHasReadsItsFallback) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 1);
    peer.values["/gear/gear[1]/wow"] = "true";
    open(peer.where());
    ASSERT_TRUE(frames(&peer, 200, [&] { return source->hasAircraft(); }));
    EXPECT_EQ(token(frame::token::OnGround), 1);
    EXPECT_TRUE(source->state().onGround);
    peer.values.erase("/gear/gear[1]/wow");
    ASSERT_TRUE(frames(&peer, 200, [&] { return !source->state().onGround; }));
    EXPECT_EQ(token(frame::token::OnGround), 0);
}

TEST_F(Bridge, AbsentFlightGearIsSaidOnceAndTriedAgainLessAndLessOftenUntilItComes) {
    std::uint16_t port;
    {
        FakePeer probe;  // a port nobody listens on once it is gone
        port = probe.port();
    }
    open("127.0.0.1:" + std::to_string(port));
    frames(nullptr, 18 * 30, [] { return false; });  // 30 s of refusals
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(notesWith("no FlightGear at 127.0.0.1:" + std::to_string(port)), 1);
    EXPECT_EQ(source->status(), "no FlightGear at 127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(source->hasAircraft());
    // FlightGear comes: the next try (at most the longest pause later) finds it.
    FakePeer peer(port);
    standAt(peer, 10, 20, 1);
    ASSERT_TRUE(frames(&peer, static_cast<int>(18 * (world::flightgear::LastRetrySeconds + 2)),
                       [&] { return source->hasAircraft(); }));
    EXPECT_EQ(peer.connections, 1);
}

TEST_F(Bridge, FlightGearGoneMidFlightLeavesTheLastValuesAndARestartIsFoundAgain) {
    auto peer = std::make_unique<FakePeer>();
    const std::uint16_t port = peer->port();
    standAt(*peer, 51.5, -0.45, 1000);
    open(peer->where());
    ASSERT_TRUE(frames(peer.get(), 200, [&] { return source->hasAircraft(); }));
    peer->values["/sim/time/elapsed-sec"] = "1010";
    ASSERT_TRUE(frames(peer.get(), 200, [&] { return source->simulatorSeconds() == 10.0; }));
    peer.reset();  // killed
    frames(nullptr, 18 * 5, [] { return false; });
    EXPECT_EQ(notesWith("no FlightGear at"), 1) << (notes.empty() ? "" : notes.front());
    EXPECT_EQ(source->status(), "no FlightGear at 127.0.0.1:" + std::to_string(port));
    EXPECT_DOUBLE_EQ(token(frame::token::Latitude), 51.5 / aircraft::scale::LatitudeDegreesPerUnit);
    EXPECT_EQ(source->simulatorSeconds(), 10.0);
    // Restarted: listening before it answers (FlightGear starting up), which is the same
    // absence and not said again; then elsewhere, its time from the start again; the clock
    // goes on from where it stood.
    FakePeer again(port);
    standAt(again, 52, -1, 3);
    again.answers = false;
    frames(&again, static_cast<int>(18 * (world::flightgear::LastRetrySeconds + 1)), [&] { return again.connections > 0; });
    frames(&again, static_cast<int>(18 * (world::flightgear::TimeoutSeconds + 1)), [] { return false; });
    EXPECT_GE(again.connections, 1);
    EXPECT_EQ(notes.size(), 1u) << notes.back();
    again.answers = true;
    // (The silent link's batch is never answered: it is left after the timeout.)
    ASSERT_TRUE(frames(&again, static_cast<int>(18 * (world::flightgear::TimeoutSeconds + 5)),
                       [&] { return source->state().position.latitude == 52; }));
    again.values["/sim/time/elapsed-sec"] = "4";
    ASSERT_TRUE(frames(&again, 200, [&] { return source->simulatorSeconds() == 11.0; }));
    EXPECT_EQ(source->status(), "FlightGear at 127.0.0.1:" + std::to_string(port));
}

TEST_F(Bridge, GarbageAndAPropertyThatIsNotANumberAreSaidOnceAndTheLastValueStands) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 1);
    open(peer.where());
    ASSERT_TRUE(frames(&peer, 200, [&] { return source->hasAircraft(); }));
    // A line too many: the whole answer is left out, the next ones count.
    peer.values["/position/longitude-deg"] = "-122.45";
    peer.rawInNextBatch = "\x01garbage \xff\r\n";
    int before = peer.batches;
    ASSERT_TRUE(frames(&peer, 400, [&] { return peer.batches >= before + 1; }));
    EXPECT_DOUBLE_EQ(source->state().position.longitude, -122.4);
    ASSERT_TRUE(frames(&peer, 400, [&] { return source->state().position.longitude == -122.45; }));
    // A value that is not a number: the property keeps its last value, the rest goes on.
    peer.values["/position/latitude-deg"] = "north";
    peer.values["/position/longitude-deg"] = "-122.5";
    before = peer.batches;
    peer.rawInNextBatch = "1\r\n";
    ASSERT_TRUE(frames(&peer, 400, [&] { return peer.batches >= before + 4; }));
    EXPECT_EQ(notesWith("/position/latitude-deg is not a number: \"north\""), 1);
    EXPECT_EQ(notesWith("do not answer what was asked for"), 1);
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_DOUBLE_EQ(source->state().position.latitude, 37.6);
    EXPECT_DOUBLE_EQ(source->state().position.longitude, -122.5);
    EXPECT_TRUE(peer.hasClient());
}

TEST_F(Bridge, AFloodIsSaidOnceAndTheLinkMadeAgain) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 1);
    open(peer.where());
    ASSERT_TRUE(frames(&peer, 200, [&] { return source->hasAircraft(); }));
    std::string flood;
    while (flood.size() < world::flightgear::FloodBytes + 1000) flood += "1.2345678\r\n";
    peer.rawAfterEachBatch = flood;
    ASSERT_TRUE(frames(&peer, 2000, [&] { return notesWith("far more than was asked for") > 0; }));
    peer.rawAfterEachBatch.clear();
    ASSERT_TRUE(frames(&peer, 400, [&] { return peer.connections == 2 && source->status().rfind("FlightGear", 0) == 0; }));
    EXPECT_EQ(notesWith("far more than was asked for"), 1);
    EXPECT_EQ(notesWith("no FlightGear"), 0);
    EXPECT_DOUBLE_EQ(source->state().position.latitude, 37.6);
}

TEST_F(Bridge, ASilentFlightGearIsLeftAfterTheTimeoutAndAskedAgain) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 1);
    peer.answers = false;
    open(peer.where());
    // Time runs on the test's clock: the silence ends the link once the timeout has passed.
    frames(&peer, static_cast<int>(18 * (world::flightgear::TimeoutSeconds + 1)), [] { return false; });
    EXPECT_EQ(notesWith("does not answer"), 1);
    peer.answers = true;
    ASSERT_TRUE(frames(&peer, 18 * 20, [&] { return source->hasAircraft(); }));
    EXPECT_GE(peer.connections, 2);
}

TEST_F(Bridge, KeyEventsAndTuningGoToFlightGearsPropertiesAndTheTuningAgainAfterARestart) {
    auto peer = std::make_unique<FakePeer>();
    const std::uint16_t port = peer->port();
    standAt(*peer, 37.6, -122.4, 1);
    open(peer->where());
    std::string error;
    auto w = world::parseWorld("dme SFO 37.6195 -122.3738 13 mhz 115.8\ndme OAK 37.7 -122.2 10\n", "w", error);
    ASSERT_TRUE(w) << error;
    source->useWorld(*w);
    std::string why;
    EXPECT_TRUE(source->tuneDme(0, "SFO", why)) << why;
    EXPECT_FALSE(source->tuneDme(1, "OAK", why));
    EXPECT_EQ(why, "DME station \"OAK\" has no frequency (mhz FREQ in the world file)");
    EXPECT_FALSE(source->tuneDme(1, "XYZ", why));
    source->keyEvent(frame::HeadingSelectKey, 270);
    source->keyEvent(frame::HeadingHoldOnKey, 0);
    source->keyEvent(frame::PanelWindowToggleKey, 3);  // not the aircraft's
    ASSERT_TRUE(frames(peer.get(), 200, [&] { return source->hasAircraft(); }));
    const std::vector<std::string> expected = {
        "/autopilot/settings/heading-bug-deg 270",
        "/autopilot/KAP140/locks/roll-axis true",
        "/autopilot/KAP140/locks/roll-mode 2",
        "/autopilot/KAP140/locks/hdg-hold true",
        "/autopilot/locks/heading dg-heading-hold",
        "/instrumentation/dme[0]/frequencies/source /instrumentation/dme[0]/frequencies/selected-mhz",
        "/instrumentation/dme[0]/frequencies/selected-mhz 115.8",
    };
    EXPECT_EQ(peer->sets, expected);
    // The receiver reads FlightGear's DME: its distance in range, -1 out of it or switched off.
    peer->values["/instrumentation/dme[0]/in-range"] = "1";
    peer->values["/instrumentation/dme[0]/indicated-distance-nm"] = "4.2";
    ASSERT_TRUE(frames(peer.get(), 200, [&] { return token(frame::token::DmeDistance1) == 4.2; }));
    EXPECT_EQ(token(frame::token::DmeDistance2), -1);
    source->keyEvent(frame::TakeoffGoAroundKey, 0);
    ASSERT_TRUE(frames(peer.get(), 200, [&] { return peer->sets.size() == expected.size() + 4; }));
    EXPECT_EQ(peer->sets.back(), "/controls/engines/engine[3]/throttle 1");
    // Restarted FlightGear: the receiver is tuned again.
    peer.reset();
    peer = std::make_unique<FakePeer>(port);
    standAt(*peer, 37.6, -122.4, 1);
    ASSERT_TRUE(frames(peer.get(), 18 * 10, [&] { return peer->sets.size() >= 2; }));
    EXPECT_EQ(peer->sets[1], "/instrumentation/dme[0]/frequencies/selected-mhz 115.8");
    EXPECT_TRUE(source->tuneDme(0, "", why));
    EXPECT_EQ(token(frame::token::DmeDistance1), -1);
}

TEST_F(Bridge, AiAndMultiplayerAircraftAreTheTrafficWhileValid) {
    FakePeer peer;
    standAt(peer, 37.6, -122.4, 1);
    auto ai = [&](const std::string& kind, int n, const std::string& field, const std::string& v) {
        peer.values["/ai/models/" + kind + "[" + std::to_string(n) + "]/" + field] = v;
    };
    ai("aircraft", 2, "valid", "true");
    ai("aircraft", 2, "position/latitude-deg", "37.7");
    ai("aircraft", 2, "position/longitude-deg", "-122.3");
    ai("aircraft", 2, "position/altitude-ft", "5000");
    ai("aircraft", 2, "orientation/true-heading-deg", "90");
    ai("aircraft", 2, "velocities/true-airspeed-kt", "250");
    ai("aircraft", 2, "velocities/vertical-speed-fps", "-10");
    ai("multiplayer", 0, "valid", "true");
    ai("multiplayer", 0, "position/latitude-deg", "37.5");
    ai("multiplayer", 0, "position/longitude-deg", "179.99");
    ai("aircraft", 3, "valid", "false");
    ai("aircraft", 3, "position/latitude-deg", "37.5");
    ai("aircraft", 3, "position/longitude-deg", "-122");
    open(peer.where());
    // Every traffic aircraft has been read once a round of batches is in.
    ASSERT_TRUE(frames(&peer, 400, [&] { return peer.batches > static_cast<int>(world::flightgear::TrafficBatches); }));
    std::map<std::uint32_t, world::Intruder> seen;
    for (const auto& i : source->traffic().intruders())
        if (i) seen[i->id] = *i;
    ASSERT_EQ(seen.size(), 2u);
    const world::Intruder& a = seen.at(world::flightgear::trafficId(0, 2));
    EXPECT_NEAR(a.latitude, 37.7, 1e-3);
    EXPECT_EQ(a.altitude, 5000);
    EXPECT_EQ(a.heading, 90);
    EXPECT_EQ(a.groundSpeed, 250);
    EXPECT_EQ(a.verticalSpeed, -600);
    EXPECT_GE(seen.at(world::flightgear::trafficId(1, 0)).longitude, -180.0);
    ai("aircraft", 2, "valid", "false");
    const int before = peer.batches;
    ASSERT_TRUE(frames(&peer, 400, [&] { return peer.batches > before + static_cast<int>(world::flightgear::TrafficBatches); }));
    std::size_t left = 0;
    for (const auto& i : source->traffic().intruders()) left += i.has_value();
    EXPECT_EQ(left, 1u);
}

TEST(BridgeAddress, HostAndPortAreCheckedBeforeAnythingRuns) {
    std::string why;
    EXPECT_FALSE(FlightGearSource::open("localhost", 96, why));
    EXPECT_EQ(why, "--flightgear takes HOST:PORT (a port of 1 to 65535), not \"localhost\"");
    EXPECT_FALSE(FlightGearSource::open("localhost:0", 96, why));
    EXPECT_FALSE(FlightGearSource::open("localhost:65536", 96, why));
    EXPECT_FALSE(FlightGearSource::open(":5401", 96, why));
    EXPECT_TRUE(FlightGearSource::open("localhost:5401", 96, why)) << why;
    EXPECT_TRUE(FlightGearSource::open("[::1]:5401", 96, why)) << why;
}

}  // namespace
