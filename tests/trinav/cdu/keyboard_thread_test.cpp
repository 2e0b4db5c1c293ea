// PC keyboard mode with the worker thread running: keys typed on the panel's thread reach the
// unit through the worker's poll, in order, and the mode ends with the unit switched OFF.
#include <gtest/gtest.h>

#include "ins_scenario.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/windows.h"
#include "trinav/cdu/pc_keyboard.h"

namespace {

using namespace trinav;

TEST(KeyboardWorker, KeysTypedWhileTheWorkerRunsReachTheUnitInOrder) {
    const plat::WindowId window = plat::registerWindow(SimulatorWindowClass, "panelhost");
    {
        trinavtest::Scenario sc(true);
        setUpKeyboard(*sc.sys);
        sc.connect(1);
        sc.right(1);  // STBY: the worker starts
        ASSERT_EQ(sc.sys->workerRunning.load(), 1);
        runSystemInput(*sc.sys, sc.host, [](InsSystem& s) { toggleKeyboardMode(s, 1); });
        constexpr std::uint8_t Right = 205, Up = 200, Left = 203;
        for (std::uint8_t key : {Right, Right, Right, Up, Left}) {
            plat::pushKey(key, true);
            plat::pushKey(key, false);
        }
        plat::clock().sleepMs(400);  // a few paces of the worker
        EXPECT_EQ(readUnit(*sc.sys, 1, -1, [](const InsUnit& u) { return u.cdu.controls.dataSelector; }), 2);
        EXPECT_EQ(readUnit(*sc.sys, 1, -1, [](const InsUnit& u) { return u.cdu.controls.brightness; }), 1);
        sc.left(1);  // OFF: the mode ends and the worker stops
        EXPECT_EQ(readUnit(*sc.sys, 1, -1, [&](const InsUnit&) { return keyboardLamp(*sc.sys, 1); }), 0);
        EXPECT_EQ(sc.sys->workerRunning.load(), 0);
        AllUnitsLock lock(*sc.sys);
        shutDownKeyboard(*sc.sys);
    }
    plat::unregisterWindow(window);
}

}  // namespace
