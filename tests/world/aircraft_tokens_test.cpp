// The aircraft as the gauges read it: each token through the conversion of the gauge that
// reads it, against the aircraft's own figure. The triple INS reads its tokens with its own
// code (readSimState over the host's token store); the warning lights' height, the pitch
// clamp and the touchdown thresholds come from those gauges' headers; the other factors are
// the gauges' own, written here as they apply them. Every token the host knows is answered,
// and the token list writes what tokenValue reads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "frame/host_link.h"
#include "frame/tokens.h"
#include "horizon3/pitch_clamp.h"
#include "host/token_store.h"
#include "runtime_gauges/touchdown_sounds.h"
#include "standalone/warning_lights.h"
#include "trinav/unit/ins_unit.h"
#include "trinav/unit/sim_state.h"
#include "world/aircraft/air_data.h"
#include "world/aircraft/aircraft.h"
#include "world/aircraft/aircraft_tokens.h"
#include "world/aircraft/autopilot.h"

namespace {

using namespace aircraft;

// The host's token store filled from the aircraft, read through frame::HostLink as a gauge
// reads it; a token the store does not know fails the test.
class StoreLink final : public frame::HostLink {
public:
    explicit StoreLink(const Aircraft& a) {
        std::array<TokenEntry, AircraftTokenCount> values{};
        const std::size_t n = writeTokens(a, values);
        for (std::size_t i = 0; i < n; ++i) store_.set(values[i].number, values[i].value);
    }
    void lookupVar(TokenVar& var) noexcept override {
        if (!store_.fill(var)) ADD_FAILURE() << "the host's store does not know token " << var.token;
    }
    void triggerKeyEvent(std::uint32_t, std::uint32_t) noexcept override {}
    void panelWindowToggle(std::uint32_t) noexcept override {}
    void registerVarByName(std::int32_t*, const char*) noexcept override {}
    void initializeVarByName(TokenVar&, const char*) noexcept override {}
    void unregisterVarByName(const char*) noexcept override {}
    double wallSeconds() noexcept override { return 0.0; }
    std::uint32_t tickMs() noexcept override { return 0; }

private:
    host::TokenStore store_;
};

// In a climbing right turn south of the equator and west of Greenwich, in a warm
// atmosphere with a crosswind and an easterly variation; every system token at a value of
// its own.
Aircraft climbingTurn() {
    Aircraft a;
    a.groundElevationFt = 1200.0;
    a.magneticVariation = 15.5;
    a.wind = {250.0, 45.0};
    a.temperatureDeviation = 7.0;
    EXPECT_TRUE(place(a, {{-33.4, -70.8}, 31000.0, 123.4, 520.0}));
    setHeadingHold(a, true);
    selectHeading(a, 300.0);
    setAltitudeTarget(a, 41000.0);
    setVerticalSpeedTarget(a, 1800.0);
    setSpeedTarget(a, {SpeedKind::Mach, 1.3});
    update(a, 40.0);
    Systems& s = a.systems;
    s.panelLights = true;
    s.dmeDistanceNm = {42.5, 117.25};
    s.leftBrake = 0.25;
    s.rightBrake = 0.5;
    s.warningLamp1 = 1;
    s.warningLamp2 = 0;
    s.masterWarning = 1;
    s.flightDirector = 1;
    s.visorWarning = 2;
    s.visorPosition = 1.75;
    s.nosePosition = 35;
    s.brakeHeatDivider = 60;
    s.heightCorrectionFt = 12;
    a.engineRunning[2] = false;
    return a;
}

// Standing at the gate, parked, with a westerly variation.
Aircraft parkedAtTheGate() {
    Aircraft a;
    a.groundElevationFt = 80.0;
    a.magneticVariation = -12.0;
    a.wind = {300.0, 12.0};
    EXPECT_TRUE(place(a, {{51.47, -0.46}, 0.0, 270.0, 0.0}));
    a.systems.parkingBrake = true;
    update(a, 5.0);
    return a;
}

TEST(AircraftTokens, TheTripleInsReadsTheAircraftsOwnFigures) {
    for (const Aircraft& a : {climbingTurn(), parkedAtTheGate()}) {
        SCOPED_TRACE(onGround(a) ? "at the gate" : "in the climbing turn");
        StoreLink link(a);
        const AirData d = airData(a);
        for (int n : {1, 2, 3}) {
            trinav::InsUnit unit;
            unit.unitNumber = n;
            trinav::readSimState(link, unit);
            trinav::readSimSeconds(link, unit);
            const trinav::SimState& s = unit.sim;
            EXPECT_NEAR(s.latitude, a.position.latitude, 1e-12);
            EXPECT_NEAR(s.longitude, a.position.longitude, 1e-12);
            EXPECT_DOUBLE_EQ(s.heading, a.trueHeading);
            EXPECT_NEAR(s.groundSpeed, d.groundSpeedKt, 1e-9);
            EXPECT_NEAR(s.mach, d.mach, 1e-12);
            // Its true airspeed comes from the temperature and the Mach number alone.
            EXPECT_NEAR(s.trueAirspeed, d.trueAirspeedKt, 1e-4);
            EXPECT_NEAR(s.temperature, d.temperatureK - 273.15, 1e-12);
            EXPECT_DOUBLE_EQ(s.windDirection, a.wind.directionDeg);
            EXPECT_DOUBLE_EQ(s.windSpeed, a.wind.speedKt);
            EXPECT_NEAR(s.magneticVariation, -a.magneticVariation, 1e-12) << "west positive in the INS";
            EXPECT_EQ(s.onGround, onGround(a) ? 1 : 0);
            EXPECT_EQ(s.headingBug, a.autopilot.selectedHeading);
            EXPECT_EQ(s.dmeDistance, n == 3 ? -1.0 : a.systems.dmeDistanceNm[n - 1]);
            EXPECT_EQ(unit.simSeconds, static_cast<std::int32_t>(a.simSeconds));
            EXPECT_EQ(trinav::parked(link, unit), onGround(a)) << "standing with the parking brake set";
        }
        // The DME slant correction works in metres of altitude, x 3.28084.
        EXPECT_NEAR(trinav::readFinite(link, 0x49, 0) * 3.28084, a.altitudeFt, a.altitudeFt * 1e-6 + 1e-9);
    }
}

struct Reading {
    std::int32_t token;
    const char* reader;
    std::function<double(double raw)> gauge;                            // the reader's conversion
    std::function<double(const Aircraft&, const AirData&)> aircraft;    // the aircraft's own figure
    double tolerance;
};

const std::vector<Reading>& readings() {
    using A = const Aircraft&;
    using D = const AirData&;
    static const std::vector<Reading> table{
        {0x47, "traffic display", [](double r) { return r * 8.998425275576774e-06; }, [](A a, D) { return a.position.latitude; }, 1e-9},
        {0x47, "single INS", [](double r) { return r / 111130.555557; }, [](A a, D) { return a.position.latitude; }, 1e-9},
        {0x48, "traffic display", [](double r) { return r * 1.2789769243681803e-12; }, [](A a, D) { return a.position.longitude; }, 1e-9},
        {0x48, "single INS (west negative)", [](double r) { return r / 781874935307.4; }, [](A a, D) { return a.position.longitude; }, 1e-9},
        {0x56, "traffic display", [](double r) { return r; }, [](A a, D) { return a.trueHeading; }, 0},
        {73, "traffic display", [](double r) { return r * 3.2808398950131235; }, [](A a, D) { return a.altitudeFt; }, 1e-6},
        {0x266, "traffic display", [](double r) { return r * 3.2808398950131235; }, [](A, D d) { return d.heightFt; }, 1e-6},
        {65, "traffic display", [](double r) { return r * 0.7687499999999999; }, [](A a, D) { return a.verticalSpeedFpm; }, 1e-9},
        {0x22A, "traffic display", [](double r) { return r; }, [](A, D d) { return d.groundSpeedKt * std::cos(d.trackDeg * 0.017453292519943295) * 6076.115485564304 / 3600; }, 1e-6},
        {0x22B, "traffic display", [](double r) { return r; }, [](A, D d) { return d.groundSpeedKt * std::sin(d.trackDeg * 0.017453292519943295) * 6076.115485564304 / 3600; }, 1e-6},
        {0x22C, "traffic display", [](double r) { return r * 60; }, [](A a, D) { return a.verticalSpeedFpm; }, 1e-9},
        {0x2F3, "traffic display power", [](double r) { return r; }, [](A a, D) { return a.systems.electricalPower ? 1.0 : 0.0; }, 0},
        {0x1, "traffic display, wipers, brake heat", [](double r) { return r; }, [](A a, D) { return std::floor(a.simSeconds * 18 + 1e-9); }, 0},
        {0x40, "single INS (Mach 1 is 20480)", [](double r) { return r / 20480; }, [](A, D d) { return d.mach; }, 1e-12},
        {64, "standby Mach (x 3.2 / 65536)", [](double r) { return r * 3.2 / 65536; }, [](A, D d) { return d.mach; }, 1e-12},
        {61, "standby airspeed, taxi speed, brake heat", [](double r) { return r; }, [](A, D d) { return d.indicatedKt; }, 0},
        {60, "taxi speed, brake heat, touchdown sounds", [](double r) { return r; }, [](A a, D) { return onGround(a) ? 1.0 : 0.0; }, 0},
        {0x4E, "attitude indicator", [](double r) { return horizon3::clampPitch(r); }, [](A a, D) { return a.pitchDeg; }, 0},
        {0x50, "attitude indicator", [](double r) { return r; }, [](A a, D) { return a.bankDeg; }, 0},
        {320, "brake pressure, dual brake (full at 16384)", [](double r) { return r / 16384; }, [](A a, D) { return a.systems.leftBrake; }, 1e-12},
        {321, "brake pressure, dual brake (full at 16384)", [](double r) { return r / 16384; }, [](A a, D) { return a.systems.rightBrake; }, 1e-12},
        {791, "fuel mass, first line (x 5/11 kg)", [](double r) { return r * 5 / 11; }, [](A a, D) { double t = a.fuel.mainTanksLb; for (double f : a.fuel.feedTankLb) t += f; return t / 2.2; }, 1e-6},
        {638, "fuel mass, second line", [](double r) { return r; }, [](A a, D) { return a.fuel.feedTankLb[0]; }, 0},
        {657, "fuel mass, second line", [](double r) { return r; }, [](A a, D) { return a.fuel.feedTankLb[1]; }, 0},
        {676, "fuel mass, second line", [](double r) { return r; }, [](A a, D) { return a.fuel.feedTankLb[2]; }, 0},
        {695, "fuel mass, second line", [](double r) { return r; }, [](A a, D) { return a.fuel.feedTankLb[3]; }, 0},
        {752, "brake heat lamp supply (lit above 20)", [](double r) { return r > 20 ? 1.0 : 0.0; }, [](A a, D) { return a.systems.electricalPower ? 1.0 : 0.0; }, 0},
        {769, "instrument power", [](double r) { return r; }, [](A a, D) { return a.systems.electricalPower ? 1.0 : 0.0; }, 0},
        {363, "instrument power", [](double r) { return r; }, [](A a, D) { return a.systems.electricalPower ? 1.0 : 0.0; }, 0},
        {10, "panel lighting", [](double r) { return r; }, [](A a, D) { return a.systems.panelLights ? 1.0 : 0.0; }, 0},
        {0x10B, "triple INS", [](double r) { return r; }, [](A a, D) { return a.performance.engineCount; }, 0},
        {0x236, "triple INS", [](double r) { return r; }, [](A a, D) { return a.engineRunning[0] ? 1.0 : 0.0; }, 0},
        {0x240, "triple INS", [](double r) { return r; }, [](A a, D) { return a.engineRunning[1] ? 1.0 : 0.0; }, 0},
        {0x24A, "triple INS", [](double r) { return r; }, [](A a, D) { return a.engineRunning[2] ? 1.0 : 0.0; }, 0},
        {0x254, "triple INS", [](double r) { return r; }, [](A a, D) { return a.engineRunning[3] ? 1.0 : 0.0; }, 0},
        {0x143, "triple INS (set above 32000)", [](double r) { return r > 32000 ? 1.0 : 0.0; }, [](A a, D) { return a.systems.parkingBrake ? 1.0 : 0.0; }, 0},
        {103, "warning lights, token lamp 1", [](double r) { return r; }, [](A a, D) { return a.systems.warningLamp1; }, 0},
        {123, "warning lights, token lamp 2", [](double r) { return r; }, [](A a, D) { return a.systems.warningLamp2; }, 0},
        {43836, "master warning", [](double r) { return r; }, [](A a, D) { return a.systems.masterWarning; }, 0},
        {792, "flight director", [](double r) { return r; }, [](A a, D) { return a.systems.flightDirector; }, 0},
        {805, "visor warning", [](double r) { return r; }, [](A a, D) { return a.systems.visorWarning; }, 0},
        {806, "visor", [](double r) { return r; }, [](A a, D) { return a.systems.visorPosition; }, 0},
        {807, "droop nose", [](double r) { return r; }, [](A a, D) { return a.systems.nosePosition; }, 0},
        {558, "brake heat", [](double r) { return r; }, [](A a, D) { return a.systems.brakeHeatDivider; }, 0},
    };
    return table;
}

TEST(AircraftTokens, EachTokenThroughItsReadersConversionGivesTheAircraftsFigure) {
    for (const Aircraft& a : {climbingTurn(), parkedAtTheGate()}) {
        SCOPED_TRACE(onGround(a) ? "at the gate" : "in the climbing turn");
        const AirData d = airData(a);
        for (const Reading& r : readings()) {
            const auto raw = tokenValue(a, r.token);
            ASSERT_TRUE(raw.has_value()) << r.token;
            EXPECT_NEAR(r.gauge(*raw), r.aircraft(a, d), r.tolerance) << "token " << r.token << " (" << r.reader << ")";
        }
    }
}

TEST(AircraftTokens, TheWarningLightsHeightIsTheHeightOverTheGround) {
    Aircraft a;
    a.groundElevationFt = 1500.0;
    ASSERT_TRUE(place(a, {{40.0, 10.0}, 1500.0 + 800.0, 90.0, 180.0}));
    const double h = warnlights::heightOf(*tokenValue(a, frame::token::Altitude),
                                          *tokenValue(a, frame::token::GroundElevation),
                                          *tokenValue(a, frame::token::HeightCorrection));
    EXPECT_NEAR(h, 800.0, 1.0) << "its 3.28 feet a metre is a little short";
    EXPECT_LT(h, warnlights::HighHeight);
    EXPECT_GT(h, warnlights::LowHeight);
}

TEST(AircraftTokens, TouchdownsAreJudgedHardOrSoftOnTheVerticalSpeedToken) {
    struct Case {
        double fpm;
        bool hard, soft;
    } cases[] = {{-200, false, true}, {-600, false, false}, {-900, true, false}};
    for (const Case& c : cases) {
        Aircraft a;
        ASSERT_TRUE(place(a, {{40.0, 10.0}, 500.0, 90.0, 180.0}));
        a.verticalSpeedFpm = c.fpm;
        const double raw = *tokenValue(a, frame::token::VerticalSpeed);
        EXPECT_EQ(raw < klatsch::HardLandingRate, c.hard) << c.fpm;
        EXPECT_EQ(raw > klatsch::SoftLandingRate, c.soft) << c.fpm;
    }
}

TEST(AircraftTokens, EveryTokenTheHostKnowsIsAnsweredAndWrittenAsItIsRead) {
    const Aircraft a = climbingTurn();
    host::TokenStore store;
    for (std::int32_t n = 0; n < 65536; ++n) {
        if (!store.get(n)) continue;
        EXPECT_TRUE(tokenValue(a, n).has_value()) << "token " << n << " is the host's but not the aircraft's";
    }

    std::array<TokenEntry, AircraftTokenCount> all{};
    ASSERT_EQ(writeTokens(a, all), AircraftTokenCount);
    for (const TokenEntry& t : all) EXPECT_EQ(tokenValue(a, t.number), t.value) << t.number;

    std::array<TokenEntry, AircraftTokenCount> withoutClock{};
    ASSERT_EQ(writeTokens(a, withoutClock, false), AircraftTokenCount - 2);
    for (std::size_t i = 0; i < AircraftTokenCount - 2; ++i) {
        EXPECT_NE(withoutClock[i].number, 1);
        EXPECT_NE(withoutClock[i].number, 0x25C);
    }
    std::array<TokenEntry, 3> few{};
    EXPECT_EQ(writeTokens(a, few), 3u) << "no more than the span holds";
    EXPECT_FALSE(tokenValue(a, 99999).has_value());
}

}  // namespace
