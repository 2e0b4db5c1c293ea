// What the aircraft is asked to do: the key events it answers (the heading-select value as
// the INS units and the single INS send it, the heading hold, take-off/go-around), the
// take-off roll to the climb-out, the go-around, the approach to a soft touchdown and the
// rollout, the limits of its targets, input that is not a number, engines that run dry,
// and the same steps giving the same flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "frame/tokens.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/aircraft_tokens.h"
#include "world/aircraft/autopilot.h"

namespace {

using namespace aircraft;

constexpr double Frame = 1.0 / 18.0;

// Runs frames until `done` or `seconds` have passed; returns the seconds it took.
template <class Done>
double flyUntil(Aircraft& a, double seconds, Done done) {
    const double start = a.simSeconds;
    for (long i = std::lround(seconds * 18.0); i > 0 && !done(a); --i) update(a, Frame);
    return a.simSeconds - start;
}

Aircraft atTheGate() {
    Aircraft a;
    a.groundElevationFt = 300.0;
    EXPECT_TRUE(place(a, {{51.47, -0.46}, 0.0, 270.0, 0.0}));
    a.systems.parkingBrake = true;
    return a;
}

TEST(AircraftKeyEvents, TheHeadingSelectValueIsFoldedIntoOneTo360) {
    struct Case {
        std::int32_t sent;
        double selected;
    } cases[] = {{90, 90}, {360, 360}, {0, 360}, {364, 4}, {-5, 355}, {720, 360}, {-725, 355}, {1, 1}};
    Aircraft a;
    for (const Case& c : cases) {
        EXPECT_TRUE(answerKeyEvent(a, frame::HeadingSelectKey, static_cast<std::uint32_t>(c.sent)));
        EXPECT_EQ(a.autopilot.selectedHeading, c.selected) << c.sent;
        EXPECT_EQ(tokenValue(a, 0x6B), c.selected) << "the heading-select token shows it";
    }
}

TEST(AircraftKeyEvents, HeadingHoldAndTogaAreAnsweredOtherEventsAreNot) {
    Aircraft a = atTheGate();
    EXPECT_TRUE(answerKeyEvent(a, frame::HeadingHoldOnKey, 0));
    EXPECT_TRUE(a.autopilot.headingHold);
    EXPECT_TRUE(answerKeyEvent(a, frame::TakeoffGoAroundKey, 0));
    EXPECT_EQ(a.phase, Phase::TakeoffRoll);
    for (std::uint32_t other : {66506u, 66507u, 65876u, 0x10100u, 0u})
        EXPECT_FALSE(answerKeyEvent(a, other, 1)) << other;
}

TEST(AircraftTakeoff, RollsRotatesLiftsOffAndClimbsOutWithTheTogaLampLit) {
    Aircraft a = atTheGate();
    setAltitudeTarget(a, 5000.0);
    EXPECT_EQ(tokenValue(a, 124), 0.0);
    ASSERT_TRUE(takeOffGoAround(a));
    EXPECT_FALSE(a.systems.parkingBrake) << "the take-off releases the brakes";
    EXPECT_EQ(tokenValue(a, 124), 1.0);
    // The roll: on the ground until the lift-off speed, the nose coming up from the rotation speed.
    double pitchAtRotate = -1.0;
    flyUntil(a, 120.0, [&](const Aircraft& x) {
        if (pitchAtRotate < 0 && airData(x).indicatedKt >= x.performance.rotateKt) pitchAtRotate = x.pitchDeg;
        return x.phase == Phase::Airborne;
    });
    ASSERT_EQ(a.phase, Phase::Airborne);
    EXPECT_NEAR(airData(a).indicatedKt, a.performance.liftOffKt, 0.5);
    EXPECT_EQ(pitchAtRotate, 0.0);
    EXPECT_GT(a.pitchDeg, 3.0);
    EXPECT_EQ(a.altitudeFt, 300.0);
    // The climb-out at the take-off rate and no less than the climb-out speed, to the go-around height.
    flyUntil(a, 20.0, [](const Aircraft&) { return false; });
    EXPECT_NEAR(a.verticalSpeedFpm, a.performance.climbOutRateFpm, 1.0);
    EXPECT_EQ(tokenValue(a, 124), 1.0);
    flyUntil(a, 120.0, [](const Aircraft& x) { return x.verticalMode == VerticalMode::Altitude; });
    EXPECT_NEAR(a.altitudeFt - 300.0, a.performance.goAroundHeightFt, 5.0);
    EXPECT_EQ(tokenValue(a, 124), 0.0) << "climbed out: the lamp goes out";
    // Then on at the selected rate to the selected altitude.
    flyUntil(a, 30.0, [](const Aircraft&) { return false; });
    EXPECT_NEAR(a.verticalSpeedFpm, a.autopilot.verticalSpeedFpm, 1.0);
    flyUntil(a, 300.0, [](const Aircraft&) { return false; });
    EXPECT_NEAR(a.altitudeFt, 5000.0, 1.0);
    EXPECT_NEAR(airData(a).indicatedKt, a.performance.climbOutKt, 0.5);
}

TEST(AircraftTakeoff, ATakeoffBelowTheGoAroundHeightClimbsToIt) {
    Aircraft a = atTheGate();  // selected altitude: the field
    takeOffGoAround(a);
    EXPECT_EQ(a.autopilot.altitudeFt, 300.0 + a.performance.goAroundHeightFt);
}

TEST(AircraftTakeoff, WithoutAnEngineNothingHappens) {
    Aircraft a = atTheGate();
    a.engineRunning = {false, false, false, false};
    EXPECT_FALSE(takeOffGoAround(a));
    EXPECT_EQ(a.phase, Phase::OnGround);
    EXPECT_TRUE(a.systems.parkingBrake);
}

TEST(AircraftTakeoff, EnginesStoppingInTheRollRejectIt) {
    Aircraft a = atTheGate();
    takeOffGoAround(a);
    flyUntil(a, 10.0, [](const Aircraft&) { return false; });
    a.engineRunning = {false, false, false, false};
    flyUntil(a, 120.0, [](const Aircraft& x) { return x.phase == Phase::OnGround; });
    EXPECT_EQ(a.phase, Phase::OnGround);
    EXPECT_EQ(a.groundRollKt, 0.0);
    EXPECT_EQ(tokenValue(a, 124), 0.0);
}

TEST(AircraftLanding, ApproachesFlaresTouchesDownSoftlyAndStops) {
    Aircraft a;
    a.groundElevationFt = 100.0;
    ASSERT_TRUE(place(a, {{51.0, 0.5}, 2100.0, 90.0, 200.0}));
    setSpeedTarget(a, {SpeedKind::Indicated, 165.0});
    ASSERT_TRUE(land(a));
    double sinkAtFlare = 0.0;
    flyUntil(a, 600.0, [&](const Aircraft& x) {
        if (x.altitudeFt - x.groundElevationFt > x.performance.flareHeightFt) sinkAtFlare = x.verticalSpeedFpm;
        return onGround(x);
    });
    ASSERT_EQ(a.phase, Phase::Rollout);
    EXPECT_NEAR(sinkAtFlare, -a.performance.approachRateFpm, 1.0);
    EXPECT_LT(a.touchdownRateFpm, -100.0);
    EXPECT_GT(a.touchdownRateFpm, -250.0);
    EXPECT_EQ(tokenValue(a, 60), 1.0);
    EXPECT_GT(*tokenValue(a, 320), 10000.0) << "the brakes are on in the rollout";
    const double rollout = flyUntil(a, 120.0, [](const Aircraft& x) { return x.phase == Phase::OnGround; });
    EXPECT_NEAR(rollout, 165.0 / a.performance.rolloutDecelKtPerSec, 3.0);
    EXPECT_EQ(tokenValue(a, 320), 0.0);
    EXPECT_EQ(airData(a).groundSpeedKt, 0.0);
    const GeoPoint stopped = a.position;
    flyUntil(a, 60.0, [](const Aircraft&) { return false; });
    EXPECT_EQ(a.position.latitude, stopped.latitude) << "and stays stopped";
    EXPECT_FALSE(land(a)) << "no approach from the ground";
}

TEST(AircraftLanding, AGoAroundFromTheApproachClimbsAwayAgain) {
    Aircraft a;
    ASSERT_TRUE(place(a, {{51.0, 0.5}, 1000.0, 90.0, 180.0}));
    land(a);
    flyUntil(a, 40.0, [](const Aircraft&) { return false; });
    const double lowest = a.altitudeFt;
    ASSERT_TRUE(answerKeyEvent(a, frame::TakeoffGoAroundKey, 0));
    EXPECT_EQ(a.verticalMode, VerticalMode::TakeoffGoAround);
    EXPECT_EQ(a.autopilot.altitudeFt, a.performance.goAroundHeightFt);
    flyUntil(a, 300.0, [](const Aircraft& x) { return x.verticalMode == VerticalMode::Altitude; });
    EXPECT_GT(lowest, 300.0);
    EXPECT_NEAR(a.altitudeFt, a.performance.goAroundHeightFt, 10.0);
    EXPECT_FALSE(onGround(a));
}

TEST(AircraftLanding, FlyingIntoTheGroundIsAHardTouchdown) {
    Aircraft a;
    ASSERT_TRUE(place(a, {{51.0, 0.5}, 1000.0, 90.0, 250.0}));
    setAltitudeTarget(a, -1000.0);
    flyUntil(a, 120.0, [](const Aircraft& x) { return onGround(x); });
    EXPECT_EQ(a.phase, Phase::Rollout);
    EXPECT_NEAR(a.touchdownRateFpm, -2000.0, 1.0);
    EXPECT_EQ(a.altitudeFt, 0.0);
}

// A runway like Cardiff's 30 (true 296, 7723 ft, 220 ft up) and how far along and across
// its centreline a point lies, in feet.
constexpr GeoPoint Threshold{51.3921, -3.3278};
constexpr double Course = 296.0, RunwayFt = 7723.0, RunwayElevationFt = 220.0;

LegOffset offRunwayFt(GeoPoint p) {
    LegOffset o = legOffset(p, Threshold, travel(Threshold, Course, 1.0));
    return {o.acrossNm * FeetPerNm, o.alongNm * FeetPerNm, 0.0};
}

// Placed `outNm` before the threshold and `offNm` right of the centreline, at `altitudeFt`,
// on a heading that meets the centreline at 30 degrees, the approach armed.
Aircraft onVectors(double outNm, double offNm, double altitudeFt, Wind wind) {
    Aircraft a;
    a.wind = wind;
    const GeoPoint abeam = travel(Threshold, Course + 180.0, outNm);
    const GeoPoint at = travel(abeam, Course + (offNm > 0 ? 90.0 : -90.0), std::fabs(offNm));
    const double heading = Course + (offNm > 0 ? -30.0 : 30.0);
    EXPECT_TRUE(place(a, {at, altitudeFt, heading, 250.0}));
    setHeadingHold(a, true);
    EXPECT_TRUE(approachRunway(a, Threshold, Course, RunwayElevationFt));
    return a;
}

TEST(AircraftRunwayApproach, CapturesTheCentrelineAndGlidePathAndLandsOnTheRunwayAtTheApproachSpeed) {
    struct Case {
        const char* what;
        double offNm;
        Wind wind;
    };
    const Case cases[] = {
        {"from the right, calm", 3.0, {}},
        {"from the left, calm", -3.0, {}},
        {"a 20 kt crosswind from the left", 3.0, {206.0, 20.0}},
        {"a 25 kt headwind", -3.0, {296.0, 25.0}},
        {"a 10 kt tailwind", 3.0, {116.0, 10.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aircraft a = onVectors(14.0, c.offNm, 3000.0, c.wind);
        EXPECT_EQ(a.groundElevationFt, RunwayElevationFt) << "the ground is the runway's";
        // Below the glide path it holds its altitude until the path comes down to it.
        flyUntil(a, 600.0, [](const Aircraft& x) { return x.autopilot.approach.onGlidePath; });
        ASSERT_TRUE(a.autopilot.approach.onCentreline);
        ASSERT_TRUE(a.autopilot.approach.onGlidePath);
        EXPECT_NEAR(a.altitudeFt, 3000.0, 30.0);
        const double captured = -offRunwayFt(a.position).alongNm / FeetPerNm;
        EXPECT_NEAR(captured, (3000.0 - 270.0) / (FeetPerNm * std::tan(3.0 * DegToRad)), 0.5);
        // At 4 NM: on the centreline and the path, slowed to the approach speed.
        flyUntil(a, 600.0, [](const Aircraft& x) { return offRunwayFt(x.position).alongNm > -4.0 * FeetPerNm; });
        EXPECT_NEAR(a.altitudeFt, glidePathAltitudeFt(a, 4.0), 25.0);
        EXPECT_LT(std::fabs(offRunwayFt(a.position).acrossNm), 60.0);
        EXPECT_NEAR(airData(a).indicatedKt, a.performance.approachKt, 2.0);
        flyUntil(a, 600.0, [](const Aircraft& x) { return onGround(x); });
        ASSERT_EQ(a.phase, Phase::Rollout);
        const LegOffset touchdown = offRunwayFt(a.touchdownPosition);
        EXPECT_GT(touchdown.alongNm, 800.0);
        EXPECT_LT(touchdown.alongNm, 2000.0);
        EXPECT_LT(std::fabs(touchdown.acrossNm), 20.0);
        EXPECT_GE(a.touchdownIndicatedKt, 160.0);
        EXPECT_LE(a.touchdownIndicatedKt, 190.0);
        EXPECT_LT(a.touchdownRateFpm, -80.0);
        EXPECT_GT(a.touchdownRateFpm, -300.0);
        EXPECT_NEAR(a.trueHeading, Course, 1e-9) << "the wheels come down along the runway";
        EXPECT_FALSE(a.autopilot.approach.armed);
        // The rollout stops on the runway, on its centreline.
        flyUntil(a, 120.0, [](const Aircraft& x) { return x.phase == Phase::OnGround; });
        ASSERT_EQ(a.phase, Phase::OnGround);
        const LegOffset stop = offRunwayFt(a.position);
        EXPECT_LT(stop.alongNm, RunwayFt);
        EXPECT_LT(std::fabs(stop.acrossNm), 20.0);
    }
}

TEST(AircraftRunwayApproach, IsFlownFromTheAirOnlyAndEndsWithAGoAroundOrANewAltitude) {
    Aircraft ground;
    EXPECT_FALSE(approachRunway(ground, Threshold, Course, RunwayElevationFt));
    Aircraft a = onVectors(10.0, 1.0, 2000.0, {});
    EXPECT_FALSE(approachRunway(a, {std::nan(""), 0.0}, Course, 0.0));
    EXPECT_FALSE(approachRunway(a, Threshold, std::numeric_limits<double>::infinity(), 0.0));
    EXPECT_TRUE(a.autopilot.approach.armed) << "a refused approach changes nothing";
    flyUntil(a, 600.0, [](const Aircraft& x) { return x.autopilot.approach.onGlidePath; });
    ASSERT_EQ(a.verticalMode, VerticalMode::GlidePath);
    ASSERT_TRUE(takeOffGoAround(a));
    EXPECT_FALSE(a.autopilot.approach.armed);
    EXPECT_EQ(a.verticalMode, VerticalMode::TakeoffGoAround);
    flyUntil(a, 120.0, [](const Aircraft&) { return false; });
    EXPECT_FALSE(onGround(a)) << "it climbs away";
    ASSERT_TRUE(approachRunway(a, Threshold, Course, RunwayElevationFt));
    setAltitudeTarget(a, 4000.0);
    EXPECT_FALSE(a.autopilot.approach.armed);
}

// Past the threshold, or coming from the runway's far side, the centreline is not captured.
TEST(AircraftRunwayApproach, TheCentrelineIsCapturedOnlyBeforeTheThresholdComingTowardIt) {
    Aircraft beyond;
    ASSERT_TRUE(place(beyond, {travel(Threshold, Course, 3.0), 3000.0, Course, 250.0}));
    ASSERT_TRUE(approachRunway(beyond, Threshold, Course, RunwayElevationFt));
    Aircraft away;
    ASSERT_TRUE(place(away, {travel(Threshold, Course + 180.0, 8.0), 3000.0, Course + 180.0, 250.0}));
    ASSERT_TRUE(approachRunway(away, Threshold, Course, RunwayElevationFt));
    flyUntil(beyond, 60.0, [](const Aircraft&) { return false; });
    flyUntil(away, 60.0, [](const Aircraft&) { return false; });
    EXPECT_FALSE(beyond.autopilot.approach.onCentreline);
    EXPECT_FALSE(away.autopilot.approach.onCentreline);
    EXPECT_NEAR(away.altitudeFt, 3000.0, 1.0);
}

TEST(AircraftTargets, AreHeldWithinTheirLimits) {
    Aircraft a;
    EXPECT_TRUE(setAltitudeTarget(a, 99000.0));
    EXPECT_EQ(a.autopilot.altitudeFt, HighestSelectableFt);
    EXPECT_TRUE(setVerticalSpeedTarget(a, -12000.0));
    EXPECT_EQ(a.autopilot.verticalSpeedFpm, MaxVerticalSpeedFpm);
    EXPECT_TRUE(setSpeedTarget(a, {SpeedKind::Mach, 3.5}));
    EXPECT_EQ(a.autopilot.speed.value, MaxMach);
    EXPECT_FALSE(setSpeedTarget(a, {SpeedKind::Indicated, -10.0}));
    EXPECT_EQ(a.autopilot.speed.kind, SpeedKind::Mach) << "a refused target leaves the last one";
}

TEST(AircraftInput, NumbersThatAreNotNumbersChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Aircraft a;
    ASSERT_TRUE(place(a, {{10.0, 20.0}, 30000.0, 45.0, 450.0}));
    const Aircraft before = a;
    EXPECT_FALSE(place(a, {{nan, 20.0}, 30000.0, 45.0, 450.0}));
    EXPECT_FALSE(place(a, {{10.0, 20.0}, inf, 45.0, 450.0}));
    EXPECT_FALSE(place(a, {{90.5, 20.0}, 30000.0, 45.0, 450.0}));
    EXPECT_FALSE(selectHeading(a, nan));
    EXPECT_FALSE(setAltitudeTarget(a, nan));
    EXPECT_FALSE(setVerticalSpeedTarget(a, -inf));
    EXPECT_FALSE(setSpeedTarget(a, {SpeedKind::True, nan}));
    update(a, nan);
    update(a, -1.0);
    update(a, 0.0);
    advanceTo(a, a.simSeconds - 5.0);
    EXPECT_EQ(a.position.latitude, before.position.latitude);
    EXPECT_EQ(a.autopilot.altitudeFt, before.autopilot.altitudeFt);
    EXPECT_EQ(a.autopilot.selectedHeading, before.autopilot.selectedHeading);
    EXPECT_EQ(a.simSeconds, before.simSeconds);
    // A step of a day is taken as the hour it may be at most.
    update(a, 86400.0);
    EXPECT_EQ(a.simSeconds, 3600.0);
    EXPECT_TRUE(std::isfinite(a.position.latitude));
}

TEST(AircraftClock, AdvancesToTheHostsTimeExactly) {
    Aircraft a;
    ASSERT_TRUE(place(a, {{10.0, 20.0}, 30000.0, 45.0, 450.0}));
    for (int frame = 1; frame <= 18 * 60; ++frame) advanceTo(a, frame / 18.0);
    EXPECT_EQ(a.simSeconds, 60.0);
    EXPECT_EQ(tokenValue(a, 1), 1080.0);
    EXPECT_EQ(tokenValue(a, 0x25C), 60.0);
}

TEST(AircraftFuel, EnginesDrawFromTheirFeedTanksOnceTheMainTanksAreDryAndStopWhenTheyAre) {
    Aircraft a;
    ASSERT_TRUE(place(a, {{10.0, 20.0}, 30000.0, 45.0, 450.0}));
    a.fuel.mainTanksLb = 100.0;
    a.fuel.feedTankLb = {9000.0, 9000.0, 9000.0, 0.0};
    a.engineRunning[1] = false;
    update(a, 60.0);  // 150 lb a minute for each engine that runs
    EXPECT_EQ(a.fuel.mainTanksLb, 0.0);
    EXPECT_FALSE(a.engineRunning[3]) << "engine 4 ran dry once the main tanks were";
    EXPECT_EQ(a.fuel.feedTankLb[1], 9000.0) << "a stopped engine burns nothing";
    // Engines 1 and 3 burned 300 lb, part of it from the main tanks before engine 4 stopped.
    const double feeds = a.fuel.feedTankLb[0] + a.fuel.feedTankLb[2];
    EXPECT_GT(feeds, 18000.0 - 300.0);
    EXPECT_LT(feeds, 18000.0 - 300.0 + 100.0);
    EXPECT_EQ(tokenValue(a, 0x254), 0.0);
    EXPECT_EQ(tokenValue(a, 0x236), 1.0);
}

TEST(AircraftDeterminism, TheSameStepsGiveTheSameFlight) {
    auto flight = [] {
        Aircraft a = atTheGate();
        a.wind = {230.0, 25.0};
        a.magneticVariation = -2.5;
        setHeadingHold(a, true);
        setAltitudeTarget(a, 12000.0);
        takeOffGoAround(a);
        for (int i = 0; i < 18 * 900; ++i) {
            if (i % (18 * 60) == 0) answerKeyEvent(a, frame::HeadingSelectKey, static_cast<std::uint32_t>(200 + i / 300));
            update(a, Frame);
        }
        std::array<TokenEntry, AircraftTokenCount> tokens{};
        writeTokens(a, tokens);
        return tokens;
    };
    const auto first = flight(), second = flight();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].number, second[i].number);
        EXPECT_EQ(first[i].value, second[i].value) << first[i].number;
    }
}

}  // namespace
