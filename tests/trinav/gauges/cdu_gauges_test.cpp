// The CDU gauges as the panel system drives them: the trinav module loaded by the host on a
// panel of the three MSUs and the three CDUs, clicked by design pixels, its elements read
// back as the host holds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "host_fixture.h"

namespace {

constexpr const char* Panel =
    "[Window00]\nident=0\nsize_mm=400,330\nposition=0,0\nvisible=1\n"
    "gauge00=trinav!MSU1, 0, 0, 330\ngauge01=trinav!MSU2, 0, 110, 330\ngauge02=trinav!MSU3, 0, 220, 330\n"
    "[Window01]\nident=1\nsize_mm=1140,300\nposition=0,330\nvisible=1\n"
    "gauge00=trinav!CDU1, 0, 0, 379\ngauge01=trinav!CDU2, 380, 0, 379\ngauge02=trinav!CDU3, 760, 0, 379\n";

// Elements of a CDU, in pre-order from the root.
enum Element {
    LeftDisplay = 1, LeftDotA, LeftDotB, LeftDotC, LeftDotD, LetterN, LetterS,
    RightDisplay, RightDotA, RightDotB, RightDotC, RightDotD, LetterE, LetterW,
    FromTo, HoldLight, RemoteLight, InsertLight, AlertLight, BatteryLight, WarningLight, LegChangeLight,
    ThumbwheelDigit, ThumbwheelRoller, DataSelectorKnob, AutoManLever, KeypadLighting, KeyboardLamp, ElementCount
};

// A point inside each area.
struct At { int x, y; };
constexpr At Digit[10] = {{230, 260}, {230, 130}, {275, 130}, {318, 130}, {230, 172},
                          {275, 172}, {318, 172}, {230, 218}, {275, 218}, {318, 218}};
constexpr At Clear{300, 260}, Hold{55, 80}, Remote{100, 80}, Insert{165, 80}, LegChange{189, 178},
    WaypointDown{50, 128}, WaypointUp{110, 128}, BrightUp{73, 200}, BrightDown{73, 235}, SelectorDown{45, 217},
    SelectorUp{103, 217}, LegAuto{132, 270}, TestSwitch{155, 270}, LegManual{176, 270};

class CduGauges : public hosttest::HostTest {
protected:
    void SetUp() override {
        startPanel(Panel);
        for (int n = 1; n <= 3; ++n) {
            msu[n - 1] = host_->findPlacement("trinav!MSU" + std::to_string(n));
            cdu[n - 1] = host_->findPlacement("trinav!CDU" + std::to_string(n));
            ASSERT_NE(cdu[n - 1], nullptr);
            ASSERT_EQ(cdu[n - 1]->elements.size(), static_cast<std::size_t>(ElementCount));
        }
        // Aircraft power on the ground, parked.
        host_->setToken(0x3C, 1);
        host_->setToken(0x143, 32767);
        host_->setToken(0x10B, 4);
        host_->setToken(0x155, 15);
        host_->runFrame();
    }
    // Units switched to STBY and warmed up at once.
    void switchOn(std::initializer_list<int> units) {
        for (int n : units) host_->click(*msu[n - 1], 110, 50, MouseLeftSingle);
        host_->click(*msu[units.begin()[0] - 1], 306, 22, MouseLeftSingle);
        host_->runFrames(36);
    }
    // From STBY on to ALIGN (pull, turn).
    void toAlign(std::initializer_list<int> units) {
        for (int n : units) {
            host_->click(*msu[n - 1], 80, 50, MouseLeftSingle);
            host_->click(*msu[n - 1], 110, 50, MouseLeftSingle);
        }
        host_->runFrames(4);
    }
    void click(int n, At a, std::uint32_t bits = MouseLeftSingle) {
        ASSERT_TRUE(host_->click(*cdu[n - 1], a.x, a.y, bits)) << a.x << "," << a.y;
    }
    const host::ElementState& element(int n, int e) { return cdu[n - 1]->elements[static_cast<std::size_t>(e)]; }
    int picture(int n, int e) { return element(n, e).picture; }
    std::string text(int n, int e) { return element(n, e).text; }

    host::Placement* msu[3] = {};
    host::Placement* cdu[3] = {};
};

TEST_F(CduGauges, EveryAreaShowsItsTooltipAndCursor) {
    struct Case {
        At at;
        const char* tooltip;
        std::int32_t cursor;
        bool clickable;
    } cases[] = {
        {Digit[0], "Numeric Keypad: Digit 0", 5, true},  {Digit[1], "Numeric Keypad: Digit 1", 5, true},
        {Digit[2], "Numeric Keypad: Digit 2", 5, true},  {Digit[3], "Numeric Keypad: Digit 3", 5, true},
        {Digit[4], "Numeric Keypad: Digit 4", 5, true},  {Digit[5], "Numeric Keypad: Digit 5", 5, true},
        {Digit[6], "Numeric Keypad: Digit 6", 5, true},  {Digit[7], "Numeric Keypad: Digit 7", 5, true},
        {Digit[8], "Numeric Keypad: Digit 8", 5, true},  {Digit[9], "Numeric Keypad: Digit 9", 5, true},
        {Clear, "CLEAR Key: Clears current input", 5, true},
        {Hold, "HOLD Switch/Light", 5, true},
        {Remote, "REMOTE Switch/Light", 5, true},
        {Insert, "INSERT Switch/Light", 5, true},
        {LegChange, "Waypoint Change Key: Officializes a new Leg", 5, true},
        {WaypointDown, "Decrease Current Waypoint Number", 2, true},
        {WaypointUp, "Increase Current Waypoint Number", 1, true},
        {BrightUp, "Increase Lights/Displays Brightness", 1, true},
        {BrightDown, "Decrease Lights/Displays Brightness", 2, true},
        {SelectorDown, "Decrement DataSelector Knob", 5, true},
        {SelectorUp, "Increment DataSelector Knob", 5, true},
        {LegAuto, "Set Leg Switching Mode to AUTOMATIC", 2, true},
        {TestSwitch, "Test & Action/Malfunction Codes Visualization/Clearing", 5, true},
        {LegManual, "Set Leg Switching Mode to MANUAL", 1, true},
        {{12, 30}, "Toggle ON/OFF PC Keyboard Mode", 5, true},
        {{230, 90}, "ALERT Light", NoCursor, false},
        {{275, 90}, "BATTERY Light", NoCursor, false},
        {{320, 90}, "WARNING Light", NoCursor, false},
        {{150, 115}, "FROM-TO Display", NoCursor, false},
        {{360, 20}, "C/DU - Control/Display Unit", NoCursor, false},
    };
    for (int n = 1; n <= 3; ++n)
        for (const auto& c : cases) {
            const host::MouseHover h = host_->hover(*cdu[n - 1], c.at.x, c.at.y);
            ASSERT_NE(h.tooltip, nullptr) << c.tooltip;
            EXPECT_STREQ(h.tooltip, c.tooltip);
            EXPECT_EQ(h.cursor, c.cursor) << c.tooltip;
            EXPECT_EQ(h.clickable, c.clickable) << c.tooltip;
        }
}

TEST_F(CduGauges, DarkUntilTheUnitIsOnThenItsDisplaysLightsAndKeypadShow) {
    for (int e : {LeftDisplay, RightDisplay, FromTo, LetterN, LeftDotA}) EXPECT_EQ(text(1, e), "") << e;
    EXPECT_EQ(picture(1, KeypadLighting), -1);
    EXPECT_EQ(picture(1, HoldLight), -1);
    switchOn({1});
    EXPECT_EQ(picture(1, KeypadLighting), 0);
    EXPECT_EQ(text(1, FromTo), "01");
    EXPECT_EQ(text(1, LeftDisplay).size(), 5u);
    EXPECT_EQ(text(1, RightDisplay).size(), 6u);
    // Brightness 0: unlit lights are not drawn; a step up shows them at their first picture.
    EXPECT_EQ(picture(1, HoldLight), -1);
    click(1, BrightUp);
    host_->runFrame();
    EXPECT_EQ(picture(1, HoldLight), 0);
    EXPECT_EQ(picture(1, LegChangeLight), 0);
    // The other units stay dark.
    EXPECT_EQ(picture(2, KeypadLighting), -1);
    EXPECT_EQ(text(2, FromTo), "");
}

TEST_F(CduGauges, ThumbwheelRollerAndLeverFollowTheirControls) {
    switchOn({1});
    for (int i = 0; i < 5; ++i) click(1, WaypointUp);
    host_->runFrame();
    EXPECT_EQ(picture(1, ThumbwheelDigit), 5);
    EXPECT_EQ(picture(1, ThumbwheelRoller), 2);
    for (int i = 0; i < 6; ++i) click(1, WaypointDown);
    host_->runFrame();
    EXPECT_EQ(picture(1, ThumbwheelDigit), 9);  // 0 turns into 9
    EXPECT_EQ(picture(1, ThumbwheelRoller), 0);

    EXPECT_EQ(picture(1, AutoManLever), -1);
    click(1, LegManual);
    host_->runFrame();
    EXPECT_EQ(picture(1, AutoManLever), 0);
    click(1, LegAuto);
    host_->runFrame();
    EXPECT_EQ(picture(1, AutoManLever), -1);

    click(1, SelectorUp);
    click(1, SelectorUp);
    host_->runFrame();
    EXPECT_EQ(picture(1, DataSelectorKnob), 2);
    for (int i = 0; i < 9; ++i) click(1, SelectorUp);
    host_->runFrame();
    EXPECT_EQ(picture(1, DataSelectorKnob), 7);  // no wrap-around
}

TEST_F(CduGauges, KeysReachOnlyTheirOwnUnitButHoldForAllReachesEveryComputingUnit) {
    switchOn({1, 2, 3});
    toAlign({1, 2, 3});
    click(2, Remote);
    host_->runFrame();
    EXPECT_EQ(picture(2, RemoteLight), 4);
    EXPECT_NE(picture(1, RemoteLight), 4);
    EXPECT_NE(picture(3, RemoteLight), 4);
    // A right click on HOLD of CDU 3 holds every unit at the worker's next pass.
    click(3, Hold, MouseRightSingle);
    host_->runFrames(18);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(picture(n, HoldLight), 4) << n;
    // A left click releases its own unit only.
    click(1, Hold);
    host_->runFrames(2);
    EXPECT_NE(picture(1, HoldLight), 4);
    EXPECT_EQ(picture(2, HoldLight), 4);
}

TEST_F(CduGauges, RightClicksMakeChordsOnKeysThreeSevenAndNineOnly) {
    switchOn({1});
    toAlign({1});  // where the DME pages open
    for (int i = 0; i < 4; ++i) click(1, SelectorUp);  // WAYPT
    host_->runFrames(4);
    EXPECT_EQ(text(1, FromTo), "0");
    // 7, then 5 (nothing), then 9: the DME chord, and the FROM-TO shows the station in use.
    click(1, Digit[7], MouseRightSingle);
    click(1, Digit[5], MouseRightSingle);
    click(1, Digit[9], MouseRightSingle);
    host_->runFrames(4);
    EXPECT_EQ(text(1, FromTo).size(), 2u);
    EXPECT_EQ(text(1, FromTo)[0], ' ');
    // A right click on 3 and one on 9 open the elevation page: the left display shows the
    // elevation of station 1 with N, the right one is empty.
    click(1, Digit[3], MouseRightSingle);
    click(1, Digit[9], MouseRightSingle);
    host_->runFrames(4);
    EXPECT_EQ(text(1, LeftDisplay), "    0");
    EXPECT_EQ(text(1, RightDisplay), "      ");
    EXPECT_EQ(text(1, LetterN), "N");
    EXPECT_EQ(text(1, LetterE), "");
}

TEST_F(CduGauges, TheLampCheckLastsFromThePressToALaterDragOrRelease) {
    switchOn({1});
    toAlign({1});
    click(1, TestSwitch);
    // A drag at the same local time keeps it.
    click(1, TestSwitch, MouseLeftDrag);
    host_->runFrame();
    EXPECT_EQ(text(1, LeftDisplay), "88888");
    EXPECT_EQ(text(1, RightDisplay), "888888");
    EXPECT_EQ(text(1, FromTo), "88");
    for (int e : {LetterN, LetterS, LetterE, LetterW}) EXPECT_NE(text(1, e), "") << e;
    for (int e : {LeftDotA, LeftDotB, LeftDotC, LeftDotD, RightDotA, RightDotB, RightDotC, RightDotD})
        EXPECT_EQ(text(1, e), "\x95") << e;
    for (int e : {HoldLight, RemoteLight, InsertLight, AlertLight, BatteryLight, WarningLight, LegChangeLight})
        EXPECT_EQ(picture(1, e), 4) << e;
    // A release a frame later ends it.
    click(1, TestSwitch, MouseLeftRelease);
    host_->runFrame();
    EXPECT_NE(text(1, LeftDisplay), "88888");
    EXPECT_EQ(text(1, FromTo), "01");
    EXPECT_EQ(picture(1, HoldLight), -1);
}

TEST_F(CduGauges, ThePcButtonMovesTheKeyboardModeAndItsLampFromCduToCdu) {
    switchOn({1, 2});
    constexpr At Pc{12, 30};
    EXPECT_EQ(picture(1, KeyboardLamp), -1);
    click(1, Pc);
    host_->runFrame();
    EXPECT_EQ(picture(1, KeyboardLamp), 0);
    click(2, Pc);
    host_->runFrame();
    EXPECT_EQ(picture(1, KeyboardLamp), -1);
    EXPECT_EQ(picture(2, KeyboardLamp), 0);
    click(2, Pc);
    host_->runFrame();
    EXPECT_EQ(picture(2, KeyboardLamp), -1);
}

TEST_F(CduGauges, AReinstalledGaugePaintsItsUnitsDisplaysAgain) {
    switchOn({1});
    toAlign({1});
    const std::string left = text(1, LeftDisplay), fromTo = text(1, FromTo);
    ASSERT_EQ(fromTo, "01");
    host_->reload(false);
    cdu[0] = host_->findPlacement("trinav!CDU1");
    ASSERT_NE(cdu[0], nullptr);
    host_->runFrame();
    EXPECT_EQ(text(1, LeftDisplay), left);
    EXPECT_EQ(text(1, FromTo), fromTo);
    EXPECT_EQ(picture(1, KeypadLighting), 0);
}

// A seeded stream of clicks, left and right, drags and releases, anywhere on the three CDUs
// while their units run: nothing breaks, and no text element is ever given more characters
// than it shows.
TEST_F(CduGauges, ARandomStreamOfClicksKeepsEveryTextInsideItsElement) {
    switchOn({1, 2, 3});
    toAlign({1, 2, 3});
    std::minstd_rand random(20270101u);
    auto next = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    constexpr std::uint32_t events[] = {MouseLeftSingle, MouseLeftSingle, MouseLeftSingle, MouseRightSingle,
                                        MouseLeftDrag, MouseLeftRelease};
    for (int i = 0; i < 4000; ++i) {
        const int n = static_cast<int>(next(3)) + 1;
        host_->click(*cdu[n - 1], static_cast<int>(next(379)), static_cast<int>(next(300)), events[next(6)]);
        // Now and then a knob on an MSU, so that the units change modes too.
        if (next(40) == 0) host_->click(*msu[n - 1], next(2) == 0 ? 80 : 110, 50, MouseLeftSingle);
        if (i % 8 == 0) host_->runFrame();
        for (int u = 0; u < 3; ++u)
            for (const host::ElementState& e : cdu[u]->elements) {
                if (e.element->kind != StringElement) continue;
                const auto* s = reinterpret_cast<const StringElementRecord*>(e.element);
                const char* buffer = s->text;
                const std::int32_t chars = s->maxChars;
                ASSERT_LE(std::strlen(buffer), static_cast<std::size_t>(chars)) << "click " << i;
            }
    }
    host_->runFrames(18);
}

}  // namespace
