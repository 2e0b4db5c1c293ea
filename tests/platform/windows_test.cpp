/*
 * Exercises the window registry from outside: windows are registered with a class, a title and
 * optional callbacks, then looked up, messaged and read for pixels through their ids. The registry
 * outlives a single test, so the fixture notes what each test adds and removes it afterwards,
 * which keeps one test's windows out of the next test's lookups. Failed calls show up as an empty
 * optional throughout, so a real answer of zero stays distinct from no answer.
 */
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Unregisters what the test registered, so the process-wide registry is left empty.
class WindowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The failure switch is global as well, so it is turned off here in case a test ended with
        // it on.
        plat::testing::failWindowLookups(false);
        // Some tests have already unregistered ids that are still listed here. Removing one twice
        // cannot hit another window, because ids are not reused.
        for (plat::WindowId id : registered_) plat::unregisterWindow(id);
    }
    // Leaving out the handler or reader gives a window that answers no message or has no pixels.
    // The list is not locked, so only the test's own thread may call this; the worker threads
    // below register directly.
    plat::WindowId add(std::string cls, std::string title, plat::MessageHandler h = {}, plat::PixelReader r = {}) {
        const plat::WindowId id = plat::registerWindow(std::move(cls), std::move(title), std::move(h), std::move(r));
        registered_.push_back(id);
        return id;
    }

private:
    std::vector<plat::WindowId> registered_;
};

TEST_F(WindowsTest, FindsTheFirstMatchInRegistrationOrder) {
    const plat::WindowId left = add("FS98CHILD", "Left");
    const plat::WindowId right = add("FS98CHILD", "Right");
    const plat::WindowId main = add("FS98MAIN", "Main");
    // Zero is kept free to mean no window, which the later calls with id 0 depend on.
    EXPECT_NE(left, 0u);

    EXPECT_EQ(plat::findWindow("FS98CHILD"), left);
    EXPECT_EQ(plat::findWindow("FS98CHILD", "Right"), right);
    EXPECT_EQ(plat::findWindow("fs98main"), main);  // case does not matter
    EXPECT_EQ(plat::findWindow("FS98MAIN", "main"), main);
    // Class and title must match on the same window: a "Left" exists, but under the other class.
    EXPECT_EQ(plat::findWindow("FS98MAIN", "Left"), std::nullopt);
    EXPECT_EQ(plat::findWindow("UIPCMAIN"), std::nullopt);
    EXPECT_EQ(plat::findWindow(""), std::nullopt);

    plat::setWindowTitle(right, "Centre");
    EXPECT_EQ(plat::findWindow("FS98CHILD", "Centre"), right);
    EXPECT_EQ(plat::findWindow("FS98CHILD", "Right"), std::nullopt);

    // With the first match gone, the next one in registration order takes its place.
    plat::unregisterWindow(left);
    EXPECT_EQ(plat::findWindow("FS98CHILD"), right);
    EXPECT_EQ(plat::findWindow("FS98CHILD", "Left"), std::nullopt);
}

TEST_F(WindowsTest, IdsAreNeverReused) {
    const plat::WindowId first = add("UIPCMAIN", "");
    plat::unregisterWindow(first);
    const plat::WindowId second = add("UIPCMAIN", "");
    EXPECT_GT(second, first);
    EXPECT_EQ(plat::findWindow("UIPCMAIN"), second);
    // The old id gets no answer, although a window with the same class and title exists again.
    EXPECT_EQ(plat::sendMessage(first, 1, 0, 0), std::nullopt);
}

TEST_F(WindowsTest, MessagesReachTheHandlerWithTheirArguments) {
    struct Seen {
        std::uint32_t msg = 0;
        std::uintptr_t wparam = 0;
        std::intptr_t lparam = 0;
    } seen;
    const plat::WindowId service = add("UIPCMAIN", "", [&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        seen = {m, w, l};
        return std::intptr_t{0x55AA};
    });
    const plat::WindowId mute = add("FS98MAIN", "");

    // The negative last argument shows that its sign survives the trip.
    EXPECT_EQ(plat::sendMessage(service, 0x400, 7, -3), std::intptr_t{0x55AA});
    EXPECT_EQ(seen.msg, 0x400u);
    EXPECT_EQ(seen.wparam, 7u);
    EXPECT_EQ(seen.lparam, -3);
    EXPECT_EQ(plat::sendMessage(mute, 0x400, 0, 0), std::nullopt);
    EXPECT_EQ(plat::sendMessage(0, 0x400, 0, 0), std::nullopt);
    // The sum is larger than either id, so it names neither window.
    EXPECT_EQ(plat::sendMessage(service + mute + 100, 0x400, 0, 0), std::nullopt);
}

TEST_F(WindowsTest, PixelsComeFromTheReaderWithoutTheTopByte) {
    const plat::WindowId panel = add("FS98CHILD", "Overhead", {}, [](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 0 || y < 0 || x >= 10 || y >= 10) return std::nullopt;
        // For x = 3, y = 4 this gives 0xFF030004, and the caller must see 0x030004.
        return 0xFF000000u | static_cast<std::uint32_t>(x * 0x10000 + y);
    });
    const plat::WindowId blind = add("FS98CHILD", "Blind");
    EXPECT_EQ(plat::readWindowPixel(panel, 3, 4), 0x030004u);
    EXPECT_EQ(plat::readWindowPixel(panel, 10, 0), std::nullopt);
    EXPECT_EQ(plat::readWindowPixel(blind, 0, 0), std::nullopt);
    EXPECT_EQ(plat::readWindowPixel(0, 0, 0), std::nullopt);
}

TEST_F(WindowsTest, HandlersMayUseTheRegistry) {
    plat::WindowId self = 0;
    plat::WindowId spawned = 0;
    // The id is captured by reference because it is only known once add returns, which is before
    // any message is sent.
    self = add("UIPCMAIN", "", [&](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t {
        spawned = add("SPAWNED", "");
        // The lookup has to come before the removal; returning the id found proves that the window
        // was still listed while its handler ran.
        const auto found = plat::findWindow("UIPCMAIN");
        plat::unregisterWindow(self);  // the running handler survives its own removal
        return found ? static_cast<std::intptr_t>(*found) : -1;
    });
    const plat::WindowId panel = add("FS98CHILD", "", {}, [](int, int) -> std::optional<std::uint32_t> {
        return plat::findWindow("SPAWNED").has_value() ? 1u : 0u;
    });

    // This runs the handler and so creates the window that the pixel reader looks for below. A
    // registry that held a plain lock while calling out would deadlock here.
    EXPECT_EQ(plat::sendMessage(self, 1, 0, 0), static_cast<std::intptr_t>(self));
    EXPECT_EQ(plat::findWindow("SPAWNED"), spawned);
    EXPECT_EQ(plat::findWindow("UIPCMAIN"), std::nullopt);
    EXPECT_EQ(plat::readWindowPixel(panel, 0, 0), 1u);
}

TEST_F(WindowsTest, InjectedLookupFailureHidesEveryWindow) {
    const plat::WindowId main = add("FS98MAIN", "");
    plat::testing::failWindowLookups(true);
    EXPECT_EQ(plat::findWindow("FS98MAIN"), std::nullopt);
    plat::testing::failWindowLookups(false);
    EXPECT_EQ(plat::findWindow("FS98MAIN"), main);
}

TEST_F(WindowsTest, ConcurrentRegistrationAndMessagesAreSafe) {
    std::atomic<int> calls{0};
    const plat::WindowId shared = add("SHARED", "", [&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        // Several threads can be in this handler at once, hence the atomic counter.
        return std::intptr_t{calls.fetch_add(1) + 1};
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own title and one window at a time, so no other thread can
            // remove the match between registering and finding it.
            const std::string title = "worker" + std::to_string(t);
            for (int i = 0; i < 200; ++i) {
                const plat::WindowId id = plat::registerWindow("WORKER", title);
                EXPECT_TRUE(plat::findWindow("WORKER", title).has_value());
                EXPECT_TRUE(plat::sendMessage(shared, 1, 0, 0).has_value());
                plat::unregisterWindow(id);
            }
        });
    }
    // The threads use locals of this test by reference, and the total is final only after all have
    // ended: 4 threads x 200 rounds = 800 calls.
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls.load(), 800);
    EXPECT_EQ(plat::findWindow("WORKER"), std::nullopt);
}

}  // namespace
