// The switch and indicator gauges: the TOGA lamp's visibility, the brake needles' clamp to
// the dial's scale, and the warning lights' height lamps.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "frame/tokens.h"
#include "standalone/brake_pressure.h"
#include "standalone/toga_switch.h"
#include "standalone/warning_lights.h"
#include "tests/support/strict_host.h"

namespace {

TokenVar reading(std::int32_t token, double value, std::int32_t type = TokenTypeFloat) {
    TokenVar r = frame::tokenSource(token);
    r.type = type;
    frame::setReading(r, value);
    return r;
}

bool hidden(const ElementHeader& e) { return (e.imageFlags & ImageHidden) != 0; }

// ----- goaround ------------------------------------------------------------------------------------
TEST(TogaLamp, LitWhileItsTokenIsNonZeroAndDarkAtEitherZero) {
    const struct {
        double value;
        std::int32_t type;
        bool dark;
    } cases[] = {{0.0, TokenTypeFloat, true},  {-0.0, TokenTypeFloat, true}, {1.0, TokenTypeFloat, false},
                 {-1.0, TokenTypeFloat, false}, {1e-9, TokenTypeFloat, false}, {0, TokenTypeInteger, true},
                 {3, TokenTypeInteger, false}};
    for (const auto& c : cases) {
        ElementHeader lamp{};
        lamp.imageFlags = c.dark ? 0x7u : 0x7u | ImageHidden;  // start from the other state
        const TokenVar r = reading(frame::token::TogaLamp, c.value, c.type);
        EXPECT_EQ(goaround::togaLamp(lamp, r), c.value) << "the reading is returned unchanged";
        EXPECT_EQ(hidden(lamp), c.dark) << c.value;
        const std::uint32_t others = lamp.imageFlags & ~ImageHidden;
        EXPECT_EQ(others, 0x7u) << "other flags kept";
    }
}

// ----- brakepsi ------------------------------------------------------------------------------------
TEST(BrakePressure, ReadingsAreHeldToTheScaleAndStoredBack) {
    const struct {
        double value, shown;
    } cases[] = {{20000, 16384}, {16384, 16384}, {8000.5, 8000.5}, {0, 0}, {-5, 0}, {-1e300, 0}, {1e300, 16384}};
    for (const auto& c : cases) {
        TokenVar r = reading(frame::token::LeftBrake, c.value);
        EXPECT_EQ(brakepsi::clampBrakeReading(r), c.shown) << c.value;
        EXPECT_EQ(frame::readingValue(r), c.shown) << "stored back: " << c.value;
    }
    TokenVar integer = reading(frame::token::RightBrake, 30000, TokenTypeInteger);
    EXPECT_EQ(brakepsi::clampBrakeReading(integer), 16384.0);
    EXPECT_EQ(integer.value.n, 16384);
}

// ----- warnlights ----------------------------------------------------------------------------------
class HeightLamps : public ::testing::Test {
protected:
    void SetUp() override {
        host.declareToken(frame::token::GroundElevation);
        host.declareToken(frame::token::HeightCorrection);
    }
    // One frame of both height lamps on token 73 at `scaled`; returns (500 lamp, 1000 lamp).
    std::pair<double, double> lamps(double scaled) {
        TokenVar low = reading(frame::token::Altitude, scaled);
        TokenVar high = reading(frame::token::Altitude, scaled);
        const double a = warnlights::heightLamp(low, warnlights::LowHeight, own, host);
        const double b = warnlights::heightLamp(high, warnlights::HighHeight, own, host);
        lastHeight = frame::readingValue(low);
        return {a, b};
    }
    testsupport::StrictHost host;
    warnlights::HeightReadings own;
    double lastHeight = 0;
};

TEST_F(HeightLamps, LightBelowTheirThresholdsAndStayDarkAtOrAboveThem) {
    EXPECT_EQ(lamps(100), std::make_pair(1.0, 1.0)) << "h = 328: both lit";
    EXPECT_DOUBLE_EQ(lastHeight, 328.0) << "h is stored back into the lamp's reading";
    EXPECT_EQ(lamps(200), std::make_pair(0.0, 1.0)) << "h = 656: the 1000 lamp lit, the 500 lamp dark";
    EXPECT_EQ(lamps(400), std::make_pair(0.0, 0.0)) << "h = 1312: both dark";
    // Exactly at a threshold the lamp is dark: 500 = 152.4390... x 3.28 needs the other two.
    host.set(frame::token::HeightCorrection, 500);
    EXPECT_EQ(lamps(0), std::make_pair(0.0, 1.0)) << "h = 500 exactly";
    host.set(frame::token::HeightCorrection, 1000);
    EXPECT_EQ(lamps(0), std::make_pair(0.0, 0.0)) << "h = 1000 exactly";
}

TEST_F(HeightLamps, BothOtherReadingsAreRefreshedAtEachCallAndEnterTheHeight) {
    host.set(frame::token::GroundElevation, 76 * 100);  // takes 100 off
    host.set(frame::token::HeightCorrection, 30);
    host.recordLookups(true);
    EXPECT_EQ(lamps(150), std::make_pair(1.0, 1.0));
    EXPECT_DOUBLE_EQ(lastHeight, 150 * 3.28 - 100 + 30);
    EXPECT_EQ(host.lookups(), (std::vector<std::int32_t>{2, 331, 2, 331})) << "token 2, then 331, at each lamp";
    host.set(frame::token::GroundElevation, 0);
    EXPECT_EQ(lamps(150), std::make_pair(0.0, 1.0)) << "the new reading counts at once";
}

TEST_F(HeightLamps, AHeightThatIsNotANumberLeavesTheLampsDark) {
    EXPECT_EQ(lamps(std::numeric_limits<double>::quiet_NaN()), std::make_pair(0.0, 0.0));
}

}  // namespace
