// The keyboard of the simulator's build (platform/win32/simulator/keyboard_device.cpp) over the
// DirectInput device of the "FS98MAIN" window: one owner at a time, nothing without the
// window, injected failures. Built into its own program, whose keyboard functions stand in
// for the host-fed ones of the platform DLL.
#include "platform/keyboard.h"
#include "platform/windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct MainWindow {
    MainWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FS98MAIN";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "FS98MAIN", "simulator", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~MainWindow() {
        if (window) DestroyWindow(window);
        UnregisterClassA("FS98MAIN", GetModuleHandleA(nullptr));
    }
    HWND window = nullptr;
};

TEST(SimulatorKeyboard, WithoutTheSimulatorsWindowThereIsNoDevice) {
    const int owner = 0;
    EXPECT_FALSE(plat::acquireKeyboard(&owner));
    EXPECT_FALSE(plat::readKey(&owner));
    EXPECT_FALSE(plat::keyboardFocus());
}

TEST(SimulatorKeyboard, OneOwnerAtATimeOnTheMainWindowsDevice) {
    MainWindow main;
    ASSERT_NE(main.window, nullptr);
    const int first = 0, second = 0;
    ASSERT_TRUE(plat::acquireKeyboard(&first));
    EXPECT_TRUE(plat::acquireKeyboard(&first));  // again by its owner
    EXPECT_FALSE(plat::acquireKeyboard(&second));
    EXPECT_FALSE(plat::acquireKeyboard(nullptr));
    EXPECT_FALSE(plat::readKey(&second));
    EXPECT_FALSE(plat::readKey(&first));  // nobody types
    plat::releaseKeyboard(&second);       // not its owner: no effect
    EXPECT_FALSE(plat::acquireKeyboard(&second));
    plat::releaseKeyboard(&first);
    EXPECT_TRUE(plat::acquireKeyboard(&second));
    plat::releaseKeyboard(&second);

    plat::testing::failKeyboardAcquire(true);
    EXPECT_FALSE(plat::acquireKeyboard(&first));
    plat::testing::failKeyboardAcquire(false);
    EXPECT_TRUE(plat::acquireKeyboard(&first));
    plat::releaseKeyboard(&first);
}

TEST(SimulatorKeyboard, TheDeviceCallsWorkASystemDeviceStepByStep) {
    MainWindow main;
    ASSERT_NE(main.window, nullptr);
    const auto window = plat::findWindow("FS98MAIN");
    ASSERT_TRUE(window);
    const std::optional<plat::KeyboardDevice> device = plat::createKeyboardDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(plat::testing::keyboardDeviceCount(), 1u);
    EXPECT_TRUE(plat::setKeyboardDataFormat(*device));
    EXPECT_FALSE(plat::setKeyboardCooperativeLevel(*device, 12345, plat::KeyboardNonExclusive | plat::KeyboardForeground));
    EXPECT_TRUE(plat::setKeyboardCooperativeLevel(*device, *window, plat::KeyboardNonExclusive | plat::KeyboardForeground));
    EXPECT_TRUE(plat::setKeyboardBufferSize(*device, 16));
    EXPECT_FALSE(plat::setKeyboardBufferSize(*device, 1025));
    plat::KeyboardEvent events[4];
    std::size_t count = 99;
    if (plat::acquireKeyboardDevice(*device)) {
        EXPECT_EQ(plat::readKeyboardEvents(*device, events, count), plat::KeyboardRead::Ok);
        EXPECT_TRUE(plat::unacquireKeyboardDevice(*device));
    } else {
        EXPECT_EQ(plat::readKeyboardEvents(*device, events, count), plat::KeyboardRead::NotAcquired);
    }
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(plat::unacquireKeyboardDevice(*device));  // not acquired
    plat::releaseKeyboardDevice(*device);
    EXPECT_EQ(plat::testing::keyboardDeviceCount(), 0u);
    EXPECT_EQ(plat::readKeyboardEvents(*device, events, count), plat::KeyboardRead::Failed);

    plat::testing::failKeyboardStep(plat::testing::KeyboardStep::Create, true);
    EXPECT_FALSE(plat::createKeyboardDevice());
    plat::testing::clearKeyboardFailures();
    const auto again = plat::createKeyboardDevice();
    ASSERT_TRUE(again);
    plat::releaseKeyboardDevice(*again);
}

}  // namespace
