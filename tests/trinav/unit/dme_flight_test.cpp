// Coupled flights with DME updating across the 180th meridian, and across Greenwich as the
// control: units 1 and 2 in NAV update from one station on the leg (unit 2 through its
// partner's receiver), unit 1 steers the autopilot, and the fake host turns the aircraft to
// each heading commanded and reads the station's distance into the receiver, one sim second
// per update on the virtual clock. A longitude difference taken component by component
// while the inertial and the true position lie on two sides of 180 throws the correction
// target 18 degrees off: the station is then dropped and the aircraft turned round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ins_scenario.h"
#include "trinav/unit/dme.h"
#include "trinav/unit/error_modes.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/steering.h"

using namespace trinav;
using trinavtest::Scenario;
using trinavtest::travel;

namespace {

constexpr double Knots = 300.0;

struct Crossing {
    double meridian;    // 180 or 0: the meridian crossed
    double latitude;
    int east;           // +1 eastbound, -1 westbound
    std::uint32_t seed;
};

std::string describe(const Crossing& c) {
    return std::string(c.meridian == 180 ? "180" : "Greenwich") + " at " + std::to_string(int(c.latitude)) +
           (c.east > 0 ? " N eastbound" : " N westbound") + ", seed " + std::to_string(c.seed);
}

// A longitude `degrees` east of the meridian, in -180..180.
double eastOf(double meridian, double degrees) { return std::remainder(meridian + degrees, 360.0); }

struct Outcome {
    double worstUnitNm[2] = {0, 0};   // units 1 and 2 from the aircraft, once updating
    double worstHeadingOff = 0;       // degrees between a commanded heading and the way flown
    int headingEvents = 0;
    bool crossed = false;
    bool stationKept[2] = {true, true};
    bool indicatedInRange = true;
};

Outcome fly(const Crossing& c) {
    Scenario s;
    plat::setRandomSeed(c.seed);
    const double track = c.east > 0 ? 90.0 : 270.0;
    // The station half a degree short of the meridian on the way; the leg from a degree and a
    // half before it to three degrees past; the aircraft parked a little way along the leg.
    const Position station{c.latitude, eastOf(c.meridian, -0.5 * c.east)};
    const Position from{c.latitude, eastOf(c.meridian, -1.5 * c.east)};
    const Position to{c.latitude, eastOf(c.meridian, 3.0 * c.east)};
    Position aircraft{c.latitude, eastOf(c.meridian, -1.2 * c.east)};
    s.parkAt(aircraft);
    s.host.set(token::Heading, track);
    s.bringToNav({1, 2});

    auto receive = [&] { s.host.set(token::DmeDistance1, gcDistance(aircraft, station)); };
    receive();
    s.second({1, 2});  // the receivers read the station
    for (int n : {1, 2}) {
        s.input(n, [&](InsUnit& u) {
            storeWaypoint(u, 1, from);
            storeWaypoint(u, 2, to);
            storeDmeStation(u, 1, station, 0);
            u.cdu.fromTo.fromWaypoint = 1;
            u.cdu.fromTo.toWaypoint = 2;
            selectLeg(u, 1);
        });
    }
    s.input(1, [&](InsUnit& u) {
        toggleAutopilotCoupling(*s.sys, u);
        u.cdu.fromToEdit.toWaypoint = 1;
        acceptDmeStation(u, s.host);
    });
    s.host.flying(Knots);
    double heading = track;
    s.host.strict().takeEvents();

    Outcome o;
    const double crossedAt = std::remainder(c.meridian + 1.5 * c.east, 360.0);  // 1.5 degrees past
    bool updating = false;
    for (int t = 0; t < 3 * 3600 && !o.crossed; ++t) {
        s.second({1, 2});
        for (const auto& e : s.host.strict().takeEvents()) {
            ++o.headingEvents;
            heading = e.value;
            s.host.set(token::HeadingBug, heading);
            s.host.set(token::Heading, heading);
            const double off = std::fabs(std::remainder(heading - track, 360.0));
            o.worstHeadingOff = std::max(o.worstHeadingOff, off);
        }
        aircraft = travel(aircraft, heading, Knots / 3600.0);
        s.host.set(token::Latitude, trinavtest::latitudeRaw(aircraft.latitude));
        s.host.set(token::Longitude, trinavtest::longitudeRaw(aircraft.longitude));
        receive();
        // Judged once both units have converged on the station (a minute after it became active).
        if (!updating && s.unit(1).dme.dmeStationActive == 1 && t > 90) updating = true;
        o.crossed = std::fabs(std::remainder(aircraft.longitude - crossedAt, 360.0)) < 0.02;
        if (!updating) continue;
        for (int n : {1, 2}) {
            const InsUnit& u = s.unit(n);
            o.worstUnitNm[n - 1] = std::max(o.worstUnitNm[n - 1], gcDistance(u.positions.indicatedPosition, aircraft));
            if (!onEarth(u.positions.indicatedPosition)) o.indicatedInRange = false;
        }
        if (s.unit(1).dme.dmeStationActive != 1) o.stationKept[0] = false;
        if (s.unit(2).alignment.errorMode != row::SingleDme1) o.stationKept[1] = false;
    }
    return o;
}

TEST(DmeUpdatedFlight, CrossingTheMeridianTheUnitsStayWithTheAircraftAndKeepTheirHeading) {
    std::vector<Crossing> cases;
    for (double meridian : {180.0, 0.0})
        for (double latitude : {40.0, 60.0})
            for (int east : {+1, -1})
                for (std::uint32_t seed : {plat::DefaultRandomSeed, 20240611u}) cases.push_back({meridian, latitude, east, seed});
    for (const Crossing& c : cases) {
        const Outcome o = fly(c);
        SCOPED_TRACE(describe(c));
        EXPECT_TRUE(o.crossed) << "the aircraft never got 1.5 degrees past the meridian";
        EXPECT_LT(o.worstUnitNm[0], 2.0) << "unit 1";
        EXPECT_LT(o.worstUnitNm[1], 2.0) << "unit 2";
        EXPECT_LT(o.worstHeadingOff, 20.0) << "a commanded heading turned the aircraft away";
        EXPECT_GT(o.headingEvents, 0);
        EXPECT_TRUE(o.stationKept[0]) << "unit 1 dropped its station";
        EXPECT_TRUE(o.stationKept[1]) << "unit 2 stopped following its partner's receiver";
        EXPECT_TRUE(o.indicatedInRange) << "an indicated longitude left -180..180";
    }
}

}  // namespace
