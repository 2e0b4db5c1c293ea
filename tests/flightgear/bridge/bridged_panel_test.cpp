// A panel flown with FlightGear end to end: panelhost with the bridge to a fake property
// server, its script reading FlightGear's aircraft through the tokens and the aircraft
// expectations, a gauge click (the take-off/go-around switch) reaching FlightGear as sets,
// and the host's clock tokens on FlightGear's time. The frames are driven by the test; the
// only real waits are the fake server's polls of its socket.
#include <cmath>

#include "frame/tokens.h"
#include "host/host_flight.h"
#include "tests/flightgear/bridge/fake_property_server.h"
#include "tests/host/host_fixture.h"

namespace {

constexpr const char* TogaPanel = R"([Window00]
size_mm=400,300
gauge00=goaround!747Toga, 0, 0
)";

class BridgedPanel : public hosttest::HostTest {
protected:
    template <typename F>
    bool frames(int count, F&& done) {
        for (int i = 0; i < count && !done(); ++i) {
            host_->runFrame();
            peer.serve();
        }
        return done();
    }
    int run(const std::string& text) { return hosttest::runScriptText(*host_, text, "t.script", output); }
    fgtest::FakePeer peer;
    std::string output;
};

TEST_F(BridgedPanel, TheScriptReadsFlightGearsAircraftAndTheGaugesEventsReachIt) {
    startPanel(TogaPanel);
    peer.values["/position/latitude-deg"] = "37.6135";
    peer.values["/position/longitude-deg"] = "-122.3572";
    peer.values["/orientation/heading-deg"] = "297.8";
    peer.values["/engines/engine[0]/running"] = "true";
    peer.values["/sim/time/elapsed-sec"] = "100";
    std::string error;
    ASSERT_TRUE(host::flyWithFlightGear(*host_, peer.where(), error)) << error;
    // The simulated aircraft's commands are not there while bridged.
    EXPECT_EQ(run("aircraft at 0 0 alt 0 heading 0 speed 0\n"), 2);
    ASSERT_TRUE(frames(400, [&] { return host_->tokens.get(frame::token::Latitude).value_or(0) != 0; }));
    EXPECT_EQ(run("expect token 0x47 4180009.15 within 0.01\n"
                  "expect token 0x10B 1\n"
                  "expect aircraft near 37.6135 -122.3572 within 0.01\n"
                  "expect aircraft heading 297.8 within 0.01\n"
                  "print token 0x236\n"),
              0)
        << output;
    EXPECT_NE(output.find("token 0x236 = 1\n"), std::string::npos) << output;
    // FlightGear's time is the host's: 2.5 s of it, however many frames the host ran.
    peer.values["/sim/time/elapsed-sec"] = "102.5";
    ASSERT_TRUE(frames(400, [&] { return host_->tokens.get(frame::token::SimSeconds) == 2.5; }));
    EXPECT_EQ(host_->tokens.get(frame::token::TickCount), 45);
    EXPECT_EQ(host::flightStatus(*host_), "FlightGear at " + peer.where());
    // The switch's click fires take-off/go-around: full throttle in FlightGear.
    EXPECT_EQ(run("click goaround!747Toga 13 13\n"), 0) << output;
    ASSERT_TRUE(frames(400, [&] { return peer.sets.size() >= 4; }));
    EXPECT_EQ(peer.sets[0], "/controls/engines/engine[0]/throttle 1");
}

}  // namespace
