// The aircraft flown in the host: placed by a script, it runs on the host's frames, fills the
// token store, answers the gauges' key events, reads the DME stations of its world, steers
// the world's traffic along its routes, and the report logs what its watches saw.
#include <cstdio>
#include <fstream>

#include "host/host_flight.h"
#include "host/outside_services.h"
#include "host/script.h"
#include "tests/host/host_fixture.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft_tokens.h"
#include "world/simulated_flight.h"

namespace {

using hosttest::HostTest;

constexpr const char* TogaPanel = R"([Window00]
size_mm=400,300
gauge00=goaround!747Toga, 0, 0
)";

class FlightTest : public HostTest {
protected:
    // Run as a script in the test's folder, so that its world files are found there.
    int run(const std::string& text) {
        return hosttest::runScriptText(*host_, text, (dir_ / "t.script").string(), output);
    }
    void writeWorld(const std::string& text) { std::ofstream(dir_ / "w.txt") << text; }
    aircraft::Aircraft plane() {
        return host::flightOf(*host_).source->simulated()->snapshot();
    }
    std::string output;
};

TEST_F(FlightTest, TheTogaButtonTakesThePlacedAircraftOffAndHeadingEventsTurnIt) {
    startPanel(TogaPanel);
    // Before it is placed the aircraft answers nothing and writes no token.
    host_->fireKeyEvent(65861, 0);
    host_->runFrames(18);
    EXPECT_EQ(host_->tokens.get(0x47), 0.0);
    ASSERT_EQ(run("variation -2\n"
                  "aircraft at 51.47 -0.45 alt 0 heading 270 speed 0\n"
                  "autopilot altitude 8000\n"
                  "click goaround!747Toga 13 13\n"
                  "fly 20\n"
                  "expect token 60 1\n"
                  "expect token 124 1\n"
                  "fly 100\n"
                  "expect token 60 0\n"),
              0)
        << output;
    // The heading select the INS sends, folded (450 is 90), then the hold it fires after it.
    host_->fireKeyEvent(0x101FA, 450);
    host_->fireKeyEvent(0x1010F, 0);
    host_->runFrames(18 * 120);
    // Magnetic 90 with 2 degrees west is 88 true.
    EXPECT_EQ(run("expect aircraft heading 88 within 0.5\nexpect aircraft near 51.47 -0.45 within 20\n"), 0) << output;
    EXPECT_GT(plane().altitudeFt, 7000);
}

TEST_F(FlightTest, EveryAircraftTokenIsInTheStoreAsTheAircraftAnswersIt) {
    startPanel(TogaPanel);
    ASSERT_EQ(run("aircraft at 45.5 -73.6 alt 12000 heading 45 speed 320\nwind 300 40\nfly 30\n"), 0) << output;
    const aircraft::Aircraft a = plane();
    for (const aircraft::AircraftToken& t : aircraft::aircraftTokens()) {
        if (t.clock) continue;
        EXPECT_EQ(host_->tokens.get(t.number), aircraft::tokenValue(a, t.number)) << "token " << t.number;
    }
}

TEST_F(FlightTest, TheReceiversReadTheirStationsInRangeAndMinusOneBeyond) {
    startPanel(TogaPanel);
    writeWorld("variation 3\ndme NEAR 51.0 0.0 0\ndme FAR 58.0 0.0 0 150\ndme LOW 51.0 0.0 30000\n");
    ASSERT_EQ(run("world w.txt\naircraft at 51.5 0 alt 20000 heading 0 speed 300\ndme 1 NEAR\ndme 2 FAR\nframe\n"),
              0)
        << output;
    const aircraft::Aircraft a = plane();
    EXPECT_DOUBLE_EQ(a.magneticVariation, 3);
    EXPECT_NEAR(*host_->tokens.get(0x1F), aircraft::slantRangeNm(a, {51.0, 0.0}, 0), 1e-9);
    EXPECT_NEAR(*host_->tokens.get(0x1F), 30.5, 0.5);
    EXPECT_EQ(*host_->tokens.get(0x23), -1.0);  // 390 NM, past its 150
    // Below the station's horizon, off, and unknown.
    ASSERT_EQ(run("dme 2 LOW\ndme 1 off\nframe\n"), 0) << output;
    EXPECT_EQ(*host_->tokens.get(0x23), -1.0);
    EXPECT_EQ(*host_->tokens.get(0x1F), -1.0);
    EXPECT_EQ(run("dme 1 NOPE\n"), 2);
    EXPECT_EQ(run("dme 3 NEAR\n"), 2);

    struct Case {
        double altitudeFt, stationLatitude;
        bool heard;
    };
    // 1.23 NM for each root foot: 10 000 ft hears to 123 NM.
    const Case cases[] = {{10000, 51.5 - 120.0 / 60, true}, {10000, 51.5 - 126.0 / 60, false}, {0, 51.5 - 1.0 / 60, false},
                          {40000, 51.5 - 199.0 / 60, true}, {40000, 51.5 - 201.0 / 60, false}};
    for (const Case& c : cases) {
        aircraft::Aircraft at;
        at.position = {51.5, 0};
        at.altitudeFt = c.altitudeFt;
        const world::DmeStation s{"X", {c.stationLatitude, 0}, 0, world::DefaultDmeRangeNm, std::nullopt};
        EXPECT_EQ(world::dmeReading(at, s) >= 0, c.heard) << c.altitudeFt << " " << c.stationLatitude;
    }
}

TEST_F(FlightTest, WorldTrafficAppearsAtItsStartFliesItsRouteAndGoesAfterItsLastPoint) {
    startPanel(TogaPanel);
    // 60 NM east along the equator at 360 kt (10 minutes), then 30 NM north (5 minutes).
    writeWorld("traffic 9 alt 15000 speed 360 start 10 route 0 0 0 1 0.5 1\n");
    ASSERT_EQ(run("world w.txt\nwait 5\n"), 0) << output;
    world::Traffic& traffic = host::flightOf(*host_).source->traffic();
    EXPECT_TRUE(traffic.intruders().empty());
    auto intruder = [&]() -> std::optional<world::Intruder> {
        for (const auto& i : traffic.intruders())
            if (i && i->id == 9) return *i;
        return std::nullopt;
    };
    ASSERT_EQ(run("wait 300\n"), 0);
    ASSERT_TRUE(intruder());
    EXPECT_NEAR(intruder()->heading, 90, 0.5);
    EXPECT_NEAR(intruder()->longitude, 0.5, 0.05);
    EXPECT_DOUBLE_EQ(intruder()->altitude, 15000);
    ASSERT_EQ(run("wait 420\n"), 0);
    ASSERT_TRUE(intruder());
    EXPECT_NEAR(intruder()->heading, 0, 0.5);
    EXPECT_NEAR(intruder()->longitude, 1, 0.01);
    ASSERT_EQ(run("wait 300\n"), 0);
    EXPECT_FALSE(intruder());
}

TEST_F(FlightTest, TrafficAndTheAircraftFlyOver180BothWays) {
    startPanel(TogaPanel);
    // 60 NM along the equator over 180 at 360 kt, one each way: ten minutes.
    writeWorld("traffic 7 alt 15000 speed 360 route 0 179.5 0 -179.5\n"
               "traffic 8 alt 16000 speed 360 route 0.1 -179.5 0.1 179.5\n");
    ASSERT_EQ(run("world w.txt\naircraft at 1 -179.9 alt 35000 heading 270 speed 600\nwait 360\n"), 0) << output;
    world::Traffic& traffic = host::flightOf(*host_).source->traffic();
    auto intruder = [&](std::uint32_t id) -> std::optional<world::Intruder> {
        for (const auto& i : traffic.intruders())
            if (i && i->id == id) return *i;
        return std::nullopt;
    };
    ASSERT_TRUE(intruder(7));
    ASSERT_TRUE(intruder(8));
    EXPECT_NEAR(intruder(7)->longitude, -179.9, 0.02) << "eastbound over 180";
    EXPECT_NEAR(intruder(7)->heading, 90, 0.5);
    EXPECT_NEAR(intruder(8)->longitude, 179.9, 0.02) << "westbound over 180";
    EXPECT_NEAR(intruder(8)->heading, 270, 0.5);
    for (const outside::UipcTrafficSlot& s : host::outsideServices(*host_)->trafficSlots)
        EXPECT_TRUE(s.id == 0 || std::fabs(s.longitude) <= 180.0f) << s.id << ": " << s.longitude;
    // 60 NM in six minutes: the aircraft is 0.1 degree short of 179 E.
    EXPECT_NEAR(plane().position.longitude, 179.1, 0.02);
    // Both reach the far end of their routes and go.
    ASSERT_EQ(run("wait 300\n"), 0) << output;
    EXPECT_FALSE(intruder(7));
    EXPECT_FALSE(intruder(8));
}

TEST_F(FlightTest, ScriptErrorsAndTheUntilExpectation) {
    startPanel(TogaPanel);
    for (const char* bad : {"fly 10\n", "autopilot altitude 9000\n", "toga\n", "expect aircraft near 0 0 within 1\n",
                            "aircraft at 95 0 alt 0 heading 0 speed 0\n", "aircraft on 51 0 alt 0 heading 0 speed 0\n",
                            "world missing.txt\n"})
        EXPECT_EQ(run(bad), 2) << bad;
    writeWorld("dme ABC 51 0 0\ndme ABC 52 0 0\n");
    EXPECT_EQ(run("world w.txt\n"), 2);
    ASSERT_EQ(run("aircraft at 51 0 alt 5000 heading 0 speed 250\n"), 0);
    EXPECT_EQ(run("autopilot flaps 1\n"), 2);
    EXPECT_EQ(run("land\nfly 1\n"), 0);
    EXPECT_EQ(run("expect aircraft heading 10 within 5\n"), 1);
    // The TOGA lamp (element 1 of the button) lights only for a take-off or go-around.
    EXPECT_EQ(run("until goaround!747Toga 1 hidden 0 within 2\n"), 1) << output;
    EXPECT_NE(output.find("after 2 s"), std::string::npos) << output;
}

TEST_F(FlightTest, TheReportLogsTheWatchesTheRouteAndTheSoundsTheSameForTheSameFlight) {
    auto fly = [&] {
        startPanel(TogaPanel);
        std::string script =
            "aircraft at 51 0 alt 0 heading 90 speed 0\n"
            "autopilot altitude 6000\n"
            "route 51 0 51 1\n"
            "frame\n"
            "watch lamp goaround!747Toga 1 hidden\n"
            "click goaround!747Toga 13 13\n"
            "fly 400\n"
            "report\n";
        EXPECT_EQ(run(script), 0) << output;
        std::string report = output;
        TearDown();
        return report;
    };
    const std::string first = fly();
    EXPECT_EQ(first, fly());
    // Into a file, the same text; a position never named is a script error.
    startPanel(TogaPanel);
    ASSERT_EQ(run("aircraft at 51 0 alt 0 heading 90 speed 0\nreport " + (dir_ / "r.txt").string() + "\n"), 0);
    std::ifstream written(dir_ / "r.txt");
    std::string head;
    std::getline(written, head);
    EXPECT_EQ(head, "Flight report at 0:00:00");
    EXPECT_EQ(run("expect position \"unit 1\" within 1\n"), 2);
    EXPECT_EQ(run("position p goaround!747Toga 0 1 2 9\n"), 2);  // the button has no element 9
    EXPECT_NE(first.find("take-off: 0:00:"), std::string::npos) << first;
    EXPECT_NE(first.find("route: 2 points; largest cross-track error"), std::string::npos) << first;
    // The lamp lit at the TOGA click and went out at 1500 ft.
    EXPECT_NE(first.find("  lamp:\n    0:00:00  \"0\"  N51 00.0 E000 00.0 0 ft\n    0:01:15  \"1\""), std::string::npos) << first;
}

// A world with one runway, like Cardiff's 30, and the aircraft on vectors 12 NM out.
constexpr const char* RunwayWorld =
    "runway EGFF 30 51.3921 -3.3278 heading 296 elevation 220 length 7723 width 148 name Cardiff\n";
constexpr const char* OnVectors = "world w.txt\n"
                                  "aircraft at 51.30 -3.02 alt 3000 heading 266 speed 250\n"
                                  "autopilot heading 266\n"
                                  "autopilot hold 1\n";

TEST_F(FlightTest, AnApproachToAWorldRunwayTouchesDownOnItAndTheReportSaysWhereItStopped) {
    startPanel(TogaPanel);
    writeWorld(RunwayWorld);
    ASSERT_EQ(run(std::string(OnVectors) + "land EGFF 30\n"
                  "fly 600\n"
                  "expect token 60 1\n"
                  "expect aircraft landed EGFF 30 speed 160 190\n"
                  "report\n"),
              0)
        << output;
    const world::Landing& l = host::flightOf(*host_).source->simulated()->landing();
    ASSERT_TRUE(l.runway);
    EXPECT_EQ(l.runway->title(), "EGFF Cardiff runway 30");
    EXPECT_TRUE(l.onRunway);
    EXPECT_TRUE(l.stoppedOnRunway);
    EXPECT_GT(l.stop.alongFt, l.touchdown.alongFt);
    EXPECT_NE(output.find(", on EGFF Cardiff runway 30, "), std::string::npos) << output;
    EXPECT_NE(output.find("ft of the runway left\n"), std::string::npos) << output;
    // The expectation fails for another runway, and for a touchdown at a speed out of range.
    EXPECT_EQ(run("expect aircraft landed EGFF 12 speed 160 190\n"), 1) << output;
    EXPECT_EQ(run("expect aircraft landed EGFF 30 speed 190 250\n"), 1) << output;
}

TEST_F(FlightTest, ALandingAwayFromARunwayIsReportedSoAndABadApproachIsAScriptError) {
    startPanel(TogaPanel);
    writeWorld(RunwayWorld);
    // A runway the world does not have, an airport without its runway, a misspelt expectation.
    for (const char* bad : {"land EGFF 31\n", "land EGFF\n", "expect aircraft landed EGFF 30 fast 1 2\n"})
        EXPECT_EQ(run(std::string(OnVectors) + bad), 2) << bad;
    // The plain approach, far from the runway: a touchdown on no runway, and the expectation fails.
    ASSERT_EQ(run(std::string(OnVectors) + "expect aircraft landed EGFF 30 speed 0 999\n"), 1) << output;
    EXPECT_NE(output.find("no touchdown yet"), std::string::npos) << output;
    ASSERT_EQ(run("world w.txt\naircraft at 51 0 alt 1000 heading 90 speed 180\nautopilot speed 165\nland\nfly 300\n"
                  "expect aircraft landed EGFF 30 speed 0 999\nreport\n"),
              1)
        << output;
    EXPECT_NE(output.find("touched down on no runway"), std::string::npos) << output;
    EXPECT_NE(output.find(" fpm down, on no runway\n"), std::string::npos) << output;
}

// Once past the route's last point, what the aircraft flies (vectors to an approach, back
// alongside the last leg) is not an error from the route.
TEST_F(FlightTest, TheRoutesCrossTrackRecordEndsOnceItsLastPointIsPassed) {
    startPanel(TogaPanel);
    ASSERT_EQ(run("aircraft at 51 0 alt 5000 heading 90 speed 300\n"
                  "route 51 0 51 0.5\n"
                  "fly 240\n"  // 20 NM east: past the last point (19 NM)
                  "autopilot hold 1\n"
                  "autopilot heading 270\n"
                  "fly 60\n"
                  "autopilot heading 360\n"
                  "fly 30\n"
                  "autopilot heading 270\n"
                  "fly 120\n"),  // back west, some 2 NM north of the leg
              0)
        << output;
    EXPECT_LT(host::flightOf(*host_).source->simulated()->largestOffRouteNm(), 0.1);
}

TEST(FlightReport, AnglesRoundHalfAwayAndCarryIntoTheDegree) {
    EXPECT_EQ(world::formatLatitude(51.5), "N51 30.0");
    EXPECT_EQ(world::formatLatitude(-0.999999), "S01 00.0");
    EXPECT_EQ(world::formatLongitude(-0.45), "W000 27.0");
    EXPECT_EQ(world::formatLongitude(179.99), "E179 59.4");
    EXPECT_EQ(world::formatLongitude(12.0 + 0.051 / 60), "E012 00.1");
}

TEST(Earth, DistanceOffALegAcrossAlongBeforeAndPast) {
    const aircraft::GeoPoint a{0, 0}, b{0, 1};
    EXPECT_NEAR(aircraft::distanceOffLegNm({1.0 / 60, 0.5}, a, b), 1.0, 1e-3);
    EXPECT_NEAR(aircraft::distanceOffLegNm({-2.0 / 60, 0.2}, a, b), 2.0, 1e-3);
    EXPECT_NEAR(aircraft::distanceOffLegNm({0, -3.0 / 60}, a, b), 3.0, 1e-3);  // before the start
    EXPECT_NEAR(aircraft::distanceOffLegNm({0, 1 + 4.0 / 60}, a, b), 4.0, 1e-3);  // past the end
    const aircraft::LegOffset o = aircraft::legOffset({-1.0 / 60, 0.25}, a, b);
    EXPECT_NEAR(o.acrossNm, 1.0, 1e-3);  // right of an eastbound leg
    EXPECT_NEAR(o.alongNm, 15.0, 1e-2);
    EXPECT_NEAR(o.lengthNm, 60.0, 1e-9);
    EXPECT_TRUE(aircraft::legOffset({0, -0.1}, a, b).before());
    EXPECT_TRUE(aircraft::legOffset({0, 1.1}, a, b).past());
    EXPECT_NEAR(aircraft::greatCircleCourse({0, 0}, {1, 0}), 0, 1e-9);
    EXPECT_NEAR(aircraft::greatCircleCourse({0, 0}, {0, -1}), 270, 1e-9);
}

}  // namespace
