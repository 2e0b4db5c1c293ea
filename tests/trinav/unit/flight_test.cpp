// A coupled unit flies a route of five legs in AUTO: the fake host turns the aircraft to
// each heading the unit commands and moves it along that heading at constant ground speed,
// one sim second per update, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "frame/tokens.h"
#include "ins_scenario.h"
#include "trinav/unit/great_circle.h"
#include "trinav/unit/steering.h"

using namespace trinav;
using trinavtest::Scenario;
using trinavtest::travel;

namespace {

constexpr double Knots = 300.0;

struct Flight {
    std::vector<std::pair<int, int>> legs;  // each leg steered, in order
    std::vector<testsupport::KeyEventFired> events;
    double worstCrossTrack = 0.0;  // NM, once established on the first leg
    int seconds = 0;
    bool alertFlashing = false;
    bool courseHeldAfterLastLeg = false;  // the commanded course stood still for a minute after
};

Flight fly() {
    Scenario s;
    // Five legs of 40 to 60 NM with turns of 30 to 90 degrees, from the present position.
    const Position route[] = {{50.5, 8.5}, {51.3, 8.9}, {51.5, 10.2}, {50.8, 10.9}, {50.2, 10.1}};
    for (int i = 0; i < 5; ++i) s.input(1, [&](InsUnit& u) { storeWaypoint(u, i + 1, route[i]); });
    s.bringToNav({1});
    s.input(1, [&](InsUnit& u) { toggleAutopilotCoupling(*s.sys, u); });
    s.host.flying(Knots);
    Position aircraft{s.unit(1).sim.latitude, s.unit(1).sim.longitude};
    double heading = 90.0;
    s.host.set(token::Heading, heading);
    s.host.strict().takeEvents();

    Flight f;
    int flashingSince = -1;
    double lastCourse = 0.0;
    for (int t = 0; t < 4 * 3600 && (flashingSince < 0 || t < flashingSince + 60); ++t) {
        s.second();
        for (const auto& e : s.host.strict().takeEvents()) {
            f.events.push_back(e);
            heading = e.value;
            s.host.set(token::HeadingBug, heading);
            s.host.set(token::Heading, heading);
        }
        aircraft = travel(aircraft, heading, Knots / 3600.0);
        s.host.set(token::Latitude, trinavtest::latitudeRaw(aircraft.latitude));
        s.host.set(token::Longitude, trinavtest::longitudeRaw(aircraft.longitude));
        const Steering& st = s.unit(1).steering;
        const std::pair<int, int> leg{st.legFrom, st.legTo};
        if (f.legs.empty() || f.legs.back() != leg) f.legs.push_back(leg);
        // Judged once the unit has turned onto its first leg (three minutes in), and not in the
        // turns, where the new leg starts beside the aircraft.
        if (t > 180 && st.distanceToWaypoint > 5.0 && gcDistance(aircraft, st.waypoints[st.legFrom]) > 5.0)
            f.worstCrossTrack = std::max(f.worstCrossTrack, std::fabs(st.crossTrack));
        f.alertFlashing = s.unit(1).lamps.alertFlashing != 0;
        if (f.alertFlashing && flashingSince < 0) {
            flashingSince = t;
            lastCourse = st.commandedCourse;
            f.courseHeldAfterLastLeg = true;
        }
        if (flashingSince >= 0 && st.commandedCourse != lastCourse) f.courseHeldAfterLastLeg = false;
        f.seconds = t;
    }
    return f;
}

TEST(Flight, FiveLegsInAutoEachSwitchedOnceInOrder) {
    const Flight f = fly();
    EXPECT_EQ(f.legs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}));
    EXPECT_TRUE(f.alertFlashing) << "the last leg ends with ALERT flashing";
    EXPECT_TRUE(f.courseHeldAfterLastLeg);
    EXPECT_LT(f.worstCrossTrack, 0.5);
    EXPECT_GT(f.events.size(), 5u);
    for (const auto& e : f.events) {
        EXPECT_EQ(e.event, frame::HeadingSelectKey);
        EXPECT_GE(e.value, 1u);
        EXPECT_LE(e.value, 360u);
    }
    const Flight again = fly();
    EXPECT_EQ(again.seconds, f.seconds);
    ASSERT_EQ(again.events.size(), f.events.size());
    for (std::size_t i = 0; i < f.events.size(); ++i) EXPECT_EQ(again.events[i].value, f.events[i].value) << i;
}

}  // namespace
