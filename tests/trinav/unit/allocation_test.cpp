// Every operator new of this program is counted, so that a test can show that a pass of
// the worker over three navigating units (steering, coupled, updating from a DME, mixing)
// allocates nothing, nor do the CDU keys and display refreshes between passes, nor the CDU
// gauges' painting reads, nor the PC keyboard's keys and polls.
#include <gtest/gtest.h>

#include "ins_scenario.h"
#include "platform/keyboard.h"
#include "platform/windows.h"
#include "trinav/cdu/cdu_display.h"
#include "trinav/cdu/cdu_keys.h"
#include "trinav/cdu/cdu_panel.h"
#include "trinav/cdu/pc_keyboard.h"
#include "tests/support/allocation_counter.h"

namespace {

using trinavtest::Scenario;

TEST(WorkerPass, AllocatesNothing) {
    Scenario s;
    s.host.followVirtualClock(true);
    s.bringToNav({1, 2, 3});
    s.host.flying(450);
    s.host.set(trinav::token::WindSpeed, 40);
    s.host.set(trinav::token::WindDirection, 300);
    ASSERT_EQ(s.unit(3).mode, trinav::ModeNav);
    // Steering a leg with the autopilot coupled, and updating from a DME.
    for (int n : {1, 2, 3}) s.steerLeg(n, n == 1);
    s.host.recordEvents(false);
    ASSERT_EQ(s.unit(1).steering.autopilotCoupled, 1);
    // The scenario drove the updates itself; here the worker's own pass runs them.
    s.sys->workerRunning.store(1);
    ASSERT_TRUE(trinav::workerPass(*s.sys, s.host));  // warms up anything done once
    trinav::PaintedText painted[3][3];
    char texts[3][3][8] = {};
    double shown = 0;
    const long before = testsupport::allocations();
    for (int i = 0; i < 50; ++i) {
        // The CDU of unit 2 turns through every data-selector position and keys a waypoint
        // latitude between passes: the displays refresh on every row.
        trinav::InsUnit& u2 = s.unit(2);
        trinav::stepDataSelector(u2, (i / 8) % 2 == 0 ? +1 : -1);
        for (std::int32_t key : {2, 1, 0, 0, 0, 0, trinav::ClearKey})
            trinav::cduKey(*s.sys, u2, key, s.context());
        ASSERT_TRUE(trinav::workerPass(*s.sys, s.host));
        // What the three CDU gauges read in a frame.
        for (int n = 0; n < 3; ++n) {
            const trinav::InsUnit& u = s.unit(n + 1);
            for (int t = 0; t < 3; ++t) trinav::paintText(u, static_cast<trinav::CduText>(t), painted[n][t], texts[n][t]);
            for (int k = 0; k < 4; ++k)
                shown += static_cast<double>(trinav::letterText(u, static_cast<trinav::CduLetter>(k))[0] +
                                             trinav::dotText(u, k % 2 == 0, k)[0]);
            shown += trinav::lightPicture(*s.sys, u, trinav::CduLight::Warning) + trinav::cduTextColour(u);
        }
    }
    EXPECT_EQ(testsupport::allocations() - before, 0);
    EXPECT_NE(shown, 0);
    // The counter does see allocations.
    const long check = testsupport::allocations();
    ::operator delete(::operator new(sizeof(int)));  // a call, which the compiler may not drop
    EXPECT_EQ(testsupport::allocations() - check, 1);
    EXPECT_GT(s.unit(3).simSeconds, 0);
    EXPECT_GT(s.host.eventsCounted(), 0) << "the coupled unit sent headings";
    EXPECT_EQ(s.unit(1).alignment.errorMode, trinav::row::SingleDme1);
    EXPECT_EQ(s.unit(1).steering.legActive, 1);
}

}  // namespace

// PC keyboard mode: the keys pushed by the host and the worker's polls that perform them
// allocate nothing once the device is set up.
TEST(KeyboardPoll, AllocatesNothing) {
    const plat::WindowId window = plat::registerWindow(trinav::SimulatorWindowClass, "panelhost");
    {
        Scenario s;
        s.bringToNav({1});
        {
            trinav::AllUnitsLock lock(*s.sys);
            trinav::setUpKeyboard(*s.sys);
            trinav::toggleKeyboardMode(*s.sys, 1);
        }
        s.sys->workerRunning.store(1);
        ASSERT_TRUE(trinav::workerPass(*s.sys, s.host));
        const long before = testsupport::allocations();
        for (int i = 0; i < 20; ++i) {
            constexpr std::uint8_t Right = 205, Up = 200;
            for (std::uint8_t key : {Right, Up}) {
                plat::pushKey(key, true);
                plat::pushKey(key, false);
            }
            ASSERT_TRUE(trinav::workerPass(*s.sys, s.host));
        }
        EXPECT_EQ(testsupport::allocations() - before, 0);
        EXPECT_EQ(s.unit(1).cdu.controls.dataSelector, 7);
        EXPECT_EQ(s.unit(1).cdu.controls.brightness, 4);
        s.sys->workerRunning.store(0);
        trinav::AllUnitsLock lock(*s.sys);
        trinav::shutDownKeyboard(*s.sys);
    }
    plat::unregisterWindow(window);
}
