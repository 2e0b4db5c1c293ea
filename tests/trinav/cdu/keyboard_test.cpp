// PC keyboard mode: the device's set-up and its failures, one CDU action per key release in
// the order typed, the key map's compass letters, the mode moving between CDUs and ending,
// the buffer's overflow and a lost focus, and the poll at the worker's pace step.
#include "trinav/cdu/pc_keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "ins_scenario.h"
#include "platform/keyboard.h"
#include "platform/windows.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/unit/codes.h"

namespace {

using namespace trinav;
using trinavtest::Scenario;

// Scan codes.
constexpr std::uint8_t Main1 = 2, Main2 = 3, Main3 = 4, Main8 = 9, Pad2 = 80, Pad8 = 72, Right = 205, Left = 203,
                       Up = 200, End = 207, Slash = 181, PadMinus = 74, PadPlus = 78, PadEnter = 156, Letter = 30;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        mainWindow_ = plat::registerWindow(SimulatorWindowClass, "panelhost");
        for (int n = 1; n <= 3; ++n) {
            InsUnit& u = sc.unit(n);
            u.mode = ModeNav;
            u.selector.modeKnob = ModeNav;
            u.power.powerState = PowerOn;
            u.power.powered = u.power.computing = 1;
            u.alignment.alignmentComplete = 1;
            u.alignment.statusIndex = 9;
        }
        setUpKeyboard(*sc.sys);
    }
    void TearDown() override {
        shutDownKeyboard(*sc.sys);
        plat::unregisterWindow(mainWindow_);
        plat::testing::clearKeyboardFailures();
        plat::setKeyboardFocus(true);
        EXPECT_EQ(plat::testing::keyboardDeviceCount(), 0u);
    }

    PcKeyboard& keyboard() { return sc.sys->keyboard; }
    void toggle(std::int32_t unit) {
        AllUnitsLock lock(*sc.sys);
        toggleKeyboardMode(*sc.sys, unit);
    }
    void poll() {
        AllUnitsLock lock(*sc.sys);
        pollKeyboard(*sc.sys, sc.context());
    }
    static void press(std::initializer_list<std::uint8_t> keys) {
        for (std::uint8_t k : keys) {
            plat::pushKey(k, true);
            plat::pushKey(k, false);
        }
    }
    // Unit n shows waypoint `wp`: a compass key starts its latitude.
    void atWaypoint(int n, std::int32_t wp) {
        sc.unit(n).cdu.controls.dataSelector = 4;
        sc.unit(n).cdu.controls.waypointSelector = wp;
        setDisplayMode(sc.unit(n), -1);
    }
    std::int32_t lamp(int n) const { return keyboardLamp(*sc.sys, n); }

    Scenario sc;
    plat::WindowId mainWindow_ = 0;
};

TEST_F(Keyboard, EachKeyActsOnceWhenReleasedAndKeysOutsideTheMapAreIgnored) {
    ASSERT_EQ(keyboard().keyboardAvailable, 1);
    toggle(1);
    ASSERT_EQ(keyboard().keyboardTargetUnit, 1);
    plat::pushKey(Right, true);
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 0);
    plat::pushKey(Right, false);
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 1);
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 1);
    press({Letter, Up, End, PadPlus});
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls, (CduControls{.brightness = 1, .dataSelector = 1, .manualLegMode = 1, .waypointSelector = 1}));
    press({PadMinus, Left});
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.manualLegMode, 0);
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 0);
    EXPECT_EQ(sc.unit(2).cdu.controls, CduControls{});  // only the target unit takes keys
}

TEST_F(Keyboard, KeysTypedWithinOnePollArriveInOrder) {
    atWaypoint(1, 2);
    toggle(1);
    press({Main8, Main1, Main2, Main3});
    poll();
    EXPECT_EQ(sc.unit(1).cdu.entry.entryMode, entry::WaypointLat);
    EXPECT_STREQ(sc.unit(1).cdu.entry.latEntry.text, "00123");
}

TEST_F(Keyboard, EightIsNorthOnTheKeypadAndTheMainRowAndTwoIsSouth) {
    struct Case {
        std::uint8_t compass;
        double latitude;
    } cases[] = {{Pad8, 10.5}, {Main8, 10.5}, {Pad2, -10.5}, {Main2, -10.5}};
    toggle(1);
    std::int32_t wp = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.compass));
        atWaypoint(1, wp);
        press({c.compass, Main1, 11 /* 0 */, Main3, 11, 11, PadEnter});
        poll();
        EXPECT_DOUBLE_EQ(sc.unit(1).steering.waypoints[wp].latitude, c.latitude);
        ++wp;
    }
}

TEST_F(Keyboard, ToggleMovesTheModeBetweenCdusAndASecondToggleEndsIt) {
    toggle(1);
    EXPECT_EQ(lamp(1), 1);
    toggle(2);
    EXPECT_EQ(lamp(1), 0);
    EXPECT_EQ(lamp(2), 1);
    EXPECT_EQ(keyboard().keyboardTargetUnit, 2);
    press({Right});
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 0);
    EXPECT_EQ(sc.unit(2).cdu.controls.dataSelector, 1);
    toggle(2);
    EXPECT_EQ(lamp(2), 0);
    EXPECT_EQ(keyboard().keyboardModeUnit, 0);
    EXPECT_EQ(keyboard().keyboardTargetUnit, 0);
    EXPECT_FALSE(plat::keyboardHeldExclusively());
}

TEST_F(Keyboard, AnyUnitSwitchedOffEndsTheMode) {
    InsUnit& three = sc.unit(3);
    three.mode = three.selector.modeKnob = ModeOff;
    three.power = PowerSupply{};
    sc.connect(3);
    sc.right(3);
    ASSERT_EQ(three.mode, ModeStandby);
    toggle(1);
    ASSERT_EQ(lamp(1), 1);
    sc.left(3);
    ASSERT_EQ(three.mode, ModeOff);
    EXPECT_EQ(lamp(1), 0);
    EXPECT_EQ(keyboard().keyboardTargetUnit, 0);
    EXPECT_FALSE(plat::keyboardHeldExclusively());
}

TEST_F(Keyboard, TheSlashKeyEndsTheModeAndTheRestOfItsPollStillReachesTheUnit) {
    toggle(3);
    press({Slash, Right, Right});
    poll();
    EXPECT_EQ(lamp(3), 0);
    EXPECT_EQ(sc.unit(3).cdu.controls.dataSelector, 2);
    press({Right});
    poll();
    EXPECT_EQ(sc.unit(3).cdu.controls.dataSelector, 2);
}

TEST_F(Keyboard, MoreThanSixteenEventsBetweenTwoPollsAreDroppedAsABatch) {
    toggle(1);
    press({Right, Right, Right, Right, Right, Right, Right, Right});  // 16 events: all delivered
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 7);
    press({Left, Left, Left, Left, Left, Left, Left, Left, Left});  // 18 events: an overflow
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 7);
    press({Left});
    poll();
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 6);
}

TEST_F(Keyboard, WithoutTheFocusTheToggleRaises0891AndKeysWaitForAToggleThatAcquires) {
    plat::setKeyboardFocus(false);
    toggle(2);
    EXPECT_EQ(codeState(sc.unit(2), Code::KeyboardAcquireFailed), CodeState::Recorded);
    EXPECT_EQ(codeState(sc.unit(1), Code::KeyboardAcquireFailed), CodeState::None);
    EXPECT_EQ(lamp(2), 1);
    plat::setKeyboardFocus(true);
    press({Right});
    poll();  // re-acquires, but no unit has had the device yet
    EXPECT_EQ(sc.unit(2).cdu.controls.dataSelector, 0);
    toggle(2);
    toggle(2);
    press({Right});
    poll();
    EXPECT_EQ(sc.unit(2).cdu.controls.dataSelector, 1);
    // The focus lost while acquired: nothing reaches the unit until it is back, then keys do.
    plat::setKeyboardFocus(false);
    press({Right});
    poll();
    plat::setKeyboardFocus(true);
    poll();
    press({Right});
    poll();
    EXPECT_EQ(sc.unit(2).cdu.controls.dataSelector, 2);
}

TEST_F(Keyboard, ASetUpStepThatFailsLeavesCode0890AndALampWithoutKeys) {
    using plat::testing::KeyboardStep;
    for (KeyboardStep step : {KeyboardStep::Create, KeyboardStep::DataFormat, KeyboardStep::CooperativeLevel,
                              KeyboardStep::BufferSize}) {
        SCOPED_TRACE(static_cast<int>(step));
        shutDownKeyboard(*sc.sys);
        for (InsUnit& u : sc.sys->units) clearAllCodes(u);
        plat::testing::failKeyboardStep(step, true);
        setUpKeyboard(*sc.sys);
        plat::testing::clearKeyboardFailures();
        EXPECT_EQ(keyboard().keyboardAvailable, 0);
        EXPECT_EQ(plat::testing::keyboardDeviceCount(), 0u);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(codeState(sc.unit(n), Code::KeyboardSetUpFailed), CodeState::Recorded);
        toggle(1);
        EXPECT_EQ(lamp(1), 1);
        press({Right});
        poll();
        EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 0);
        toggle(1);
    }
    // No simulator window to cooperate with is a failed set-up too.
    shutDownKeyboard(*sc.sys);
    plat::unregisterWindow(mainWindow_);
    setUpKeyboard(*sc.sys);
    EXPECT_EQ(keyboard().keyboardAvailable, 0);
    mainWindow_ = plat::registerWindow(SimulatorWindowClass, "panelhost");
}

TEST_F(Keyboard, TheWorkerPollsAtItsPaceStepBeforeTheUnitUpdate) {
    toggle(1);
    press({Right});
    sc.sys->workerRunning.store(1);
    ASSERT_TRUE(workerPass(*sc.sys, sc.host));
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 1);
    // With the mode off the worker leaves the device alone.
    toggle(1);
    toggle(1);
    toggle(1);
    press({Right});
    EXPECT_EQ(keyboard().keyboardModeUnit, 0);
    ASSERT_TRUE(workerPass(*sc.sys, sc.host));
    EXPECT_EQ(sc.unit(1).cdu.controls.dataSelector, 1);
    sc.sys->workerRunning.store(0);
}

}  // namespace
