// The simulated aircraft in flight: the standard atmosphere and its airspeeds, the
// standard-rate turn and the bank limit, turning the short way to a selected heading, a
// 500 NM great-circle leg flown by heading updates (checked with a great-circle formula of
// the test's own, on vectors), the drift a wind makes, climbing to a selected altitude, and
// crossing a pole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "frame/tokens.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/atmosphere.h"
#include "world/aircraft/autopilot.h"

namespace {

using namespace aircraft;

constexpr double Frame = 1.0 / 18.0;
constexpr double Deg = 3.14159265358979323846 / 180.0;
constexpr double RadiusNm = 10800.0 / 3.14159265358979323846;  // one NM a minute of arc
constexpr double Gravity = 9.80665;
constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;

void fly(Aircraft& a, double seconds) {
    for (long i = std::lround(seconds * 18.0); i > 0; --i) update(a, Frame);
}

Aircraft airborne(double latitude, double longitude, double altitudeFt, double heading, double speedKt) {
    Aircraft a;
    EXPECT_TRUE(place(a, {{latitude, longitude}, altitudeFt, heading, speedKt}));
    return a;
}

// ----- the test's own great circles: unit vectors from the earth's centre ----------------------

struct Vec {
    double x, y, z;
};
Vec vec(GeoPoint p) {
    const double la = p.latitude * Deg, lo = p.longitude * Deg;
    return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }

double gcNm(GeoPoint a, GeoPoint b) {
    const Vec u = vec(a), v = vec(b);
    return std::atan2(norm(cross(u, v)), dot(u, v)) * RadiusNm;
}
// Initial course: the direction toward b in the plane that touches the earth at a.
double gcCourseDeg(GeoPoint a, GeoPoint b) {
    const double la = a.latitude * Deg, lo = a.longitude * Deg;
    const Vec north{-std::sin(la) * std::cos(lo), -std::sin(la) * std::sin(lo), std::cos(la)};
    const Vec east{-std::sin(lo), std::cos(lo), 0.0};
    const Vec u = vec(a), v = vec(b);
    const double along = dot(u, v);
    const Vec toward{v.x - along * u.x, v.y - along * u.y, v.z - along * u.z};
    double c = std::atan2(dot(toward, east), dot(toward, north)) / Deg;
    return c < 0 ? c + 360 : c;
}
// Distance of p from the great circle through a and b.
double crossTrackNm(GeoPoint p, GeoPoint a, GeoPoint b) {
    Vec n = cross(vec(a), vec(b));
    const double len = norm(n);
    n = {n.x / len, n.y / len, n.z / len};
    return std::fabs(std::asin(dot(vec(p), n))) * RadiusNm;
}

// ----- the atmosphere -------------------------------------------------------------------------

TEST(StandardAtmosphere, TemperaturePressureAndSpeedOfSoundAtTheLayerBoundaries) {
    struct Case {
        double altitudeM, temperatureK, speedOfSound, pressurePa;
    } cases[] = {
        {0.0, 288.15, 340.29, 101325.0},
        {11000.0, 216.65, 295.07, 22632.0},
        {20000.0, 216.65, 295.07, 5474.9},
        {5000.0, 255.65, 320.53, 54019.9},  // inside the lapse layer
        {32000.0, 228.65, 303.13, 868.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitudeM);
        EXPECT_NEAR(isa::temperature(c.altitudeM), c.temperatureK, 1e-9);
        EXPECT_NEAR(isa::speedOfSound(isa::temperature(c.altitudeM)), c.speedOfSound, 0.005);
        EXPECT_NEAR(isa::pressure(c.altitudeM), c.pressurePa, c.pressurePa * 2e-5);
    }
    // No step where one layer meets the next.
    for (double b : {11000.0, 20000.0, 32000.0, 47000.0})
        EXPECT_NEAR(isa::pressure(b - 1e-6), isa::pressure(b + 1e-6), 1e-5) << b;
    // Beyond the table the nearest end holds; nothing is not a number.
    EXPECT_EQ(isa::temperature(90000.0), isa::temperature(isa::HighestAltitude));
    EXPECT_EQ(isa::temperature(std::nan("")), 288.15);
}

TEST(StandardAtmosphere, IndicatedAirspeedBelowAndAboveTheSpeedOfSound) {
    struct Case {
        double altitudeFt, mach, indicatedKt;
    } cases[] = {
        {0.0, 0.3, 0.3 * 661.4786},  // at sea level indicated is true
        {35000.0, 0.8, 271.93},      // the airliner's cruise
        {55000.0, 2.0, 478.96},      // the Solvane's: a shock stands before the pitot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitudeFt);
        const double h = c.altitudeFt * 0.3048;
        const double t = isa::temperature(h), p = isa::pressure(h);
        const double trueKt = c.mach * isa::speedOfSound(t) / MetresPerSecondPerKnot;
        const double indicated = isa::indicatedFromTrue(trueKt, p, t);
        EXPECT_NEAR(indicated, c.indicatedKt, 0.02);
        EXPECT_NEAR(isa::trueFromIndicated(indicated, p, t), trueKt, 1e-6);
    }
}

// ----- turning --------------------------------------------------------------------------------

// Seconds a full circle takes once the turn is established, the selected heading kept 90
// degrees ahead; and the largest bank seen.
struct Circle {
    double seconds;
    double largestBank;
};
Circle timeFullCircle(double trueAirspeedKt) {
    Aircraft a = airborne(45.0, 7.0, 3000.0, 10.0, trueAirspeedKt);
    setHeadingHold(a, true);
    double largestBank = 0.0;
    auto frame = [&] {
        selectHeading(a, a.trueHeading + 90.0);
        update(a, Frame);
        largestBank = std::max(largestBank, std::fabs(a.bankDeg));
    };
    for (int i = 0; i < 18 * 30; ++i) frame();  // rolled in and turning steadily
    double turned = 0.0, before = a.trueHeading;
    const double start = a.simSeconds;
    while (turned < 360.0) {
        frame();
        turned += std::fmod(a.trueHeading - before + 540.0, 360.0) - 180.0;
        before = a.trueHeading;
    }
    return {a.simSeconds - start, largestBank};
}

TEST(AircraftTurn, AStandardRateTurnTakesTwoMinutesForAFullCircle) {
    const Circle c = timeFullCircle(150.0);
    EXPECT_NEAR(c.seconds, 120.0, 2 * Frame);
    // A coordinated turn: tan(bank) = rate x speed / g.
    const double bank = std::atan(3.0 * Deg * 150.0 * MetresPerSecondPerKnot / Gravity) / Deg;
    EXPECT_NEAR(c.largestBank, bank, 0.01);
}

TEST(AircraftTurn, FasterThanTheBankLimitAllowsTheTurnIsSlower) {
    for (double speed : {300.0, 480.0}) {
        const Circle c = timeFullCircle(speed);
        const double rate = Gravity * std::tan(25.0 * Deg) / (speed * MetresPerSecondPerKnot) / Deg;
        EXPECT_NEAR(c.seconds, 360.0 / rate, 2 * Frame) << speed;
        EXPECT_LE(c.largestBank, 25.0 + 1e-9) << speed;
    }
}

TEST(AircraftTurn, TurnsTheShortWayAndRollsOutOnTheSelectedHeading) {
    struct Case {
        double from, select;  // true heading; magnetic heading selected, variation 10 east
        double direction;     // +1 right, -1 left
    } cases[] = {
        {20.0, 350.0, -1}, {350.0, 40.0, +1}, {100.0, 85.0, -1}, {100.0, 105.0, +1},
        {100.0, 270.0, +1},  // straight behind: to the right
        {180.0, 1.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.select);
        Aircraft a = airborne(10.0, 20.0, 20000.0, c.from, 300.0);
        a.magneticVariation = 10.0;
        setHeadingHold(a, true);
        selectHeading(a, c.select);
        const double target = std::fmod(c.select + 10.0, 360.0);
        double worstPast = 0.0, firstBank = 0.0;
        for (int i = 0; i < 18 * 240; ++i) {
            update(a, Frame);
            if (firstBank == 0.0 && std::fabs(a.bankDeg) > 0.5) firstBank = a.bankDeg;
            const double toGo = std::fmod(target - a.trueHeading + 540.0, 360.0) - 180.0;
            worstPast = std::max(worstPast, -toGo * c.direction);  // beyond the heading, in the turn's sense
        }
        EXPECT_EQ(firstBank > 0 ? 1.0 : -1.0, c.direction);
        EXPECT_NEAR(std::fmod(a.trueHeading - target + 540.0, 360.0) - 180.0, 0.0, 0.05);
        EXPECT_LT(worstPast, 0.5) << "overshoot";
        EXPECT_NEAR(a.bankDeg, 0.0, 0.05);
    }
}

TEST(AircraftTurn, RollsInAtTheRollRate) {
    Aircraft a = airborne(10.0, 20.0, 20000.0, 0.0, 300.0);
    setHeadingHold(a, true);
    selectHeading(a, 120.0);
    double before = a.bankDeg, fastest = 0.0;
    for (int i = 0; i < 18 * 10; ++i) {
        update(a, Frame);
        fastest = std::max(fastest, std::fabs(a.bankDeg - before) / Frame);
        before = a.bankDeg;
    }
    EXPECT_NEAR(fastest, 5.0, 1e-6);
    EXPECT_NEAR(a.bankDeg, 25.0, 1e-3);
}

TEST(AircraftTurn, WithoutTheHeadingHoldItFliesWingsLevel) {
    Aircraft a = airborne(10.0, 20.0, 20000.0, 77.0, 300.0);
    selectHeading(a, 200.0);
    fly(a, 60.0);
    EXPECT_EQ(a.bankDeg, 0.0);
    EXPECT_EQ(a.trueHeading, 77.0);
}

// ----- a great-circle leg flown by heading updates ----------------------------------------------

// The heading an INS sends: the true course made magnetic, rounded to whole degrees, 0..360.
std::uint32_t headingEventValue(double trueCourse, double variationEast) {
    long n = std::lround(trueCourse - variationEast);
    if (n < 0) n += 360;
    if (n > 360) n %= 360;
    return static_cast<std::uint32_t>(n);
}

TEST(GreatCircleLeg, FlownByHeadingUpdatesEndsAtItsEndPoint) {
    const GeoPoint start{55.0, -20.0}, end{60.0, -5.0};
    const double length = gcNm(start, end);
    ASSERT_GT(length, 500.0);
    // Far from the rhumb line: a loxodrome would pass well south of the great circle here.
    ASSERT_GT(crossTrackNm({57.5, -12.5}, start, end), 5.0);

    Aircraft a = airborne(start.latitude, start.longitude, 35000.0, gcCourseDeg(start, end), 480.0);
    a.magneticVariation = -8.0;  // 8 degrees west: the selected headings are 8 more
    setHeadingHold(a, true);
    double closest = length, worstCrossTrack = 0.0;
    for (int second = 0; second < 4 * 3600; ++second) {
        const double toGo = gcNm(a.position, end);
        closest = std::min(closest, toGo);
        if (toGo > closest + 0.5) break;  // passed it
        if (toGo > 20.0) worstCrossTrack = std::max(worstCrossTrack, crossTrackNm(a.position, start, end));
        // Each second the course toward the end point, as the INS would send it.
        EXPECT_TRUE(answerKeyEvent(a, frame::HeadingSelectKey, headingEventValue(gcCourseDeg(a.position, end), -8.0)));
        for (int f = 0; f < 18; ++f) update(a, Frame);
    }
    EXPECT_LT(closest, 0.5);
    EXPECT_LT(worstCrossTrack, 1.0);
    // 480 knots all the way: the leg took its length at that speed.
    EXPECT_NEAR(a.simSeconds / 3600.0 * 480.0, length, 10.0);
}

// ----- wind -----------------------------------------------------------------------------------

TEST(AircraftWind, DriftsTheTrackAndChangesTheGroundSpeed) {
    struct Case {
        double heading, windFrom, windKt;
        double track, groundSpeed;
    } cases[] = {
        {0.0, 270.0, 50.0, std::atan2(50.0, 300.0) / Deg, std::hypot(300.0, 50.0)},  // from the left: drifts right
        {90.0, 90.0, 60.0, 90.0, 240.0},                                            // headwind
        {90.0, 270.0, 60.0, 90.0, 360.0},                                           // tailwind
        {180.0, 135.0, 40.0, 180.0 + std::atan2(40.0 * std::sin(45 * Deg), 300.0 - 40.0 * std::cos(45 * Deg)) / Deg,
         std::hypot(40.0 * std::sin(45 * Deg), 300.0 - 40.0 * std::cos(45 * Deg))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " wind " << c.windFrom << "/" << c.windKt);
        Aircraft a = airborne(0.5, 30.0, 10000.0, c.heading, 300.0);
        a.wind = {c.windFrom, c.windKt};
        const AirData d = airData(a);
        EXPECT_NEAR(d.trackDeg, c.track, 1e-9);
        EXPECT_NEAR(d.groundSpeedKt, c.groundSpeed, 1e-9);
        EXPECT_NEAR(d.trueAirspeedKt, 300.0, 1e-12) << "the air speed is the air's business";
    }
}

TEST(AircraftWind, AnHourOnOneHeadingFollowsTheDriftedRhumbLine) {
    Aircraft a = airborne(10.0, 30.0, 10000.0, 0.0, 300.0);
    a.wind = {270.0, 50.0};
    fly(a, 3600.0);
    // Constant track t from latitude 10 for ground speed x 1 h: the loxodrome, by its own formula.
    const double track = std::atan2(50.0, 300.0);
    const double distance = std::hypot(300.0, 50.0);
    const double lat2 = 10.0 + distance * std::cos(track) / 60.0;
    auto stretched = [](double lat) { return std::log(std::tan(3.14159265358979323846 / 4 + lat * Deg / 2)); };
    const double lon2 = 30.0 + std::tan(track) * (stretched(lat2) - stretched(10.0)) / Deg;
    EXPECT_NEAR(a.position.latitude, lat2, 1e-4);
    EXPECT_NEAR(a.position.longitude, lon2, 1e-4);
    EXPECT_EQ(a.trueHeading, 0.0) << "the wind does not turn the aircraft";
}

// ----- climbing and speed ---------------------------------------------------------------------

TEST(AircraftClimb, ClimbsAtTheSelectedRateAndLevelsOffWithoutOvershoot) {
    Aircraft a = airborne(40.0, 0.0, 10000.0, 90.0, 350.0);
    setVerticalSpeedTarget(a, 2500.0);
    setAltitudeTarget(a, 20000.0);
    double highest = 0.0, fastest = 0.0;
    for (int i = 0; i < 18 * 360; ++i) {
        update(a, Frame);
        highest = std::max(highest, a.altitudeFt);
        fastest = std::max(fastest, a.verticalSpeedFpm);
    }
    EXPECT_NEAR(fastest, 2500.0, 1e-6);
    EXPECT_LT(highest, 20000.5);
    EXPECT_NEAR(a.altitudeFt, 20000.0, 1.0);
    // Climbing: the nose is above the flight path; level again, only the angle of attack.
    EXPECT_GT(a.pitchDeg, 0.0);
    setAltitudeTarget(a, 15000.0);
    fly(a, 30.0);
    EXPECT_NEAR(a.verticalSpeedFpm, -2500.0, 0.01);
}

TEST(AircraftSpeed, HoldsIndicatedAirspeedOrMachAsTheAirThins) {
    Aircraft a = airborne(40.0, 0.0, 10000.0, 90.0, 300.0);
    setSpeedTarget(a, {SpeedKind::Indicated, 320.0});
    setVerticalSpeedTarget(a, 3000.0);
    setAltitudeTarget(a, 30000.0);
    fly(a, 600.0);
    EXPECT_NEAR(a.altitudeFt, 30000.0, 1.0);
    EXPECT_NEAR(airData(a).indicatedKt, 320.0, 0.1);
    EXPECT_GT(a.trueAirspeedKt, 450.0) << "true airspeed rises with altitude at one indicated airspeed";
    setSpeedTarget(a, {SpeedKind::Mach, 0.95});
    fly(a, 300.0);
    EXPECT_NEAR(airData(a).mach, 0.95, 1e-3);
    // The speed stays within the flight envelope, whatever the target: above what keeps the
    // aircraft flying, below the most indicated airspeed (the binding limit down here).
    setSpeedTarget(a, {SpeedKind::True, 0.0});
    fly(a, 600.0);
    EXPECT_NEAR(airData(a).indicatedKt, a.performance.minimumFlyingKt, 0.5);
    EXPECT_FALSE(onGround(a));
    setSpeedTarget(a, {SpeedKind::Mach, 2.2});
    fly(a, 600.0);
    EXPECT_NEAR(airData(a).indicatedKt, a.performance.maxIndicatedKt, 0.5);
    EXPECT_LT(airData(a).mach, a.performance.maxMach);
}

// ----- the sphere -----------------------------------------------------------------------------

TEST(AircraftOverThePole, ComesOutOnTheOtherSideHeadingSouth) {
    Aircraft a = airborne(89.9, 10.0, 35000.0, 0.0, 600.0);
    fly(a, 120.0);  // 20 NM: 6 to the pole, 14 beyond
    EXPECT_NEAR(a.position.latitude, 90.0 - 14.0 / 60.0, 0.01);
    EXPECT_NEAR(a.position.longitude, -170.0, 0.01);
    EXPECT_NEAR(a.trueHeading, 180.0, 0.01);
}

TEST(AircraftOverTheDateLine, LongitudeStaysWithinOneTurn) {
    Aircraft a = airborne(0.0, 179.9, 35000.0, 90.0, 600.0);
    fly(a, 120.0);
    EXPECT_NEAR(a.position.longitude, -180.0 + 20.0 / 60.0 - 0.1, 0.01);
}

}  // namespace
