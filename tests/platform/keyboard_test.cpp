// The keyboard device: its set-up steps, the buffer with its overflow, exclusive capture,
// the loss of focus, and the older owner calls on the same keyboard.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::KeyboardEvent;
using plat::KeyboardRead;

// Any window handed to the cooperative level has to be non-zero;
// SetUpStepsRefuseWhatTheDeviceCannotDo shows 0 being refused.
constexpr std::uint32_t Window = 7;
constexpr std::uint32_t ExclusiveForeground = plat::KeyboardExclusive | plat::KeyboardForeground;

// Fixture that remembers the devices a test creates and gives them back afterwards. It shares its
// name with the handle type, so inside it the handle must be written plat::KeyboardDevice.
class KeyboardDevice : public ::testing::Test {
protected:
    // Focus, injected failures and devices live in plat and would carry over into the next test.
    // Devices go first, so the final count of zero shows that none was left behind.
    void TearDown() override {
        for (plat::KeyboardDevice d : made_) plat::releaseKeyboardDevice(d);
        plat::testing::clearKeyboardFailures();
        plat::setKeyboardFocus(true);
        EXPECT_EQ(plat::testing::keyboardDeviceCount(), 0u);
    }
    // Makes a device ready to acquire, but does not acquire it. The default buffer of 16 matches
    // the array in read(), so one read can empty it.
    plat::KeyboardDevice device(std::uint32_t flags = ExclusiveForeground, std::uint32_t buffer = 16) {
        const auto d = plat::createKeyboardDevice();
        EXPECT_TRUE(d);
        // Recorded before the remaining steps, so TearDown releases it even when one of them
        // fails.
        made_.push_back(*d);
        EXPECT_TRUE(plat::setKeyboardDataFormat(*d));
        EXPECT_TRUE(plat::setKeyboardCooperativeLevel(*d, Window, flags));
        EXPECT_TRUE(plat::setKeyboardBufferSize(*d, buffer));
        return *d;
    }
    // Reads up to 16 events: what the read said and the scan codes with their down bits.
    static std::pair<KeyboardRead, std::vector<std::uint32_t>> read(plat::KeyboardDevice d) {
        KeyboardEvent events[16];
        // The loop below trusts count after any result, so the call has to set it even when it
        // delivers no events.
        std::size_t count = 99;
        const KeyboardRead r = plat::readKeyboardEvents(d, events, count);
        std::vector<std::uint32_t> keys;
        // The down bit is moved one place up to 0x100, clear of the scan code: key 30 pressed
        // gives 0x11E and key 30 released gives 30.
        for (std::size_t i = 0; i < count; ++i) keys.push_back(events[i].scanCode | (events[i].data & plat::KeyDownBit) << 1);
        return {r, keys};
    }
    std::vector<plat::KeyboardDevice> made_;
};

TEST_F(KeyboardDevice, DeliversStrokesInOrderAndReportsAnOverflowWithTheEventsThatFitted) {
    const auto d = device();
    EXPECT_EQ(read(d).first, KeyboardRead::NotAcquired);
    ASSERT_TRUE(plat::acquireKeyboardDevice(d));
    EXPECT_TRUE(plat::keyboardHeldExclusively());
    plat::pushKey(30, true);
    plat::pushKey(30, false);
    plat::pushKey(48, false);
    // Key 48 was released without having been pressed; it is delivered all the same, as strokes
    // are not paired up.
    EXPECT_EQ(read(d), (std::pair{KeyboardRead::Ok, std::vector<std::uint32_t>{30 | 0x100, 30, 48}}));
    // An empty buffer is a successful read with no events, not an error.
    EXPECT_EQ(read(d), (std::pair{KeyboardRead::Ok, std::vector<std::uint32_t>{}}));
    // 17 strokes go into a buffer of 16: keys 1 to 16 are kept and 17, the newest, is dropped.
    for (std::uint8_t k = 1; k <= 17; ++k) plat::pushKey(k, false);
    const auto [result, keys] = read(d);
    EXPECT_EQ(result, KeyboardRead::BufferOverflow);
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.front(), 1u);
    EXPECT_EQ(keys.back(), 16u);
    EXPECT_EQ(read(d).first, KeyboardRead::Ok);  // the overflow is reported once
    // Given back, the device is empty and reads nothing.
    plat::pushKey(5, false);
    EXPECT_TRUE(plat::unacquireKeyboardDevice(d));
    EXPECT_FALSE(plat::keyboardHeldExclusively());
    EXPECT_EQ(read(d).first, KeyboardRead::NotAcquired);
}

TEST_F(KeyboardDevice, AnExclusiveDeviceKeepsOthersOutAndSharedOnesShare) {
    // Both ask for exclusive use during set-up and both succeed; the conflict arises only when the
    // second is acquired.
    const auto a = device(), b = device();
    ASSERT_TRUE(plat::acquireKeyboardDevice(a));
    EXPECT_FALSE(plat::acquireKeyboardDevice(b));
    const auto shared = device(plat::KeyboardNonExclusive | plat::KeyboardForeground);
    EXPECT_FALSE(plat::acquireKeyboardDevice(shared));
    // The older owner call is kept out by an exclusive device as well; the fixture's address
    // merely serves as an owner.
    EXPECT_FALSE(plat::acquireKeyboard(this));
    ASSERT_TRUE(plat::unacquireKeyboardDevice(a));
    const auto other = device(plat::KeyboardNonExclusive | plat::KeyboardBackground);
    EXPECT_TRUE(plat::acquireKeyboardDevice(shared));
    EXPECT_TRUE(plat::acquireKeyboardDevice(other));
    // Exclusion works in the other direction too: shared holders keep an exclusive device out.
    EXPECT_FALSE(plat::acquireKeyboardDevice(a));
    plat::pushKey(44, false);
    // Each shared device gets its own copy of the stroke, so reading one does not drain the other.
    EXPECT_EQ(read(shared).second, std::vector<std::uint32_t>{44});
    EXPECT_EQ(read(other).second, std::vector<std::uint32_t>{44});
}

TEST_F(KeyboardDevice, AForegroundDeviceLosesTheKeyboardWithTheFocusAndTakesItBackAfter) {
    const auto d = device();
    plat::setKeyboardFocus(false);
    EXPECT_FALSE(plat::acquireKeyboardDevice(d));
    plat::setKeyboardFocus(true);
    ASSERT_TRUE(plat::acquireKeyboardDevice(d));
    // This stroke was buffered while the device was held, but it is gone after the loss: the last
    // read of this test finds 4 alone.
    plat::pushKey(2, false);
    plat::setKeyboardFocus(false);
    plat::pushKey(3, false);  // goes nowhere
    // The result differs from NotAcquired, so a caller can tell a keyboard taken away from one it
    // never held.
    EXPECT_EQ(read(d).first, KeyboardRead::InputLost);
    EXPECT_FALSE(plat::acquireKeyboardDevice(d));
    plat::setKeyboardFocus(true);
    // Acquiring again needs no repeat of the data format, cooperative level or buffer size.
    ASSERT_TRUE(plat::acquireKeyboardDevice(d));
    plat::pushKey(4, false);
    EXPECT_EQ(read(d), (std::pair{KeyboardRead::Ok, std::vector<std::uint32_t>{4}}));
}

TEST_F(KeyboardDevice, SetUpStepsRefuseWhatTheDeviceCannotDo) {
    const auto d = plat::createKeyboardDevice();
    ASSERT_TRUE(d);
    made_.push_back(*d);
    EXPECT_FALSE(plat::acquireKeyboardDevice(*d));  // no data format, no cooperative level yet
    EXPECT_TRUE(plat::setKeyboardDataFormat(*d));
    EXPECT_FALSE(plat::setKeyboardCooperativeLevel(*d, 0, ExclusiveForeground));
    // Exclusive on its own is incomplete, as neither foreground nor background is chosen; the next
    // line shows that exclusive with background is refused as well.
    EXPECT_FALSE(plat::setKeyboardCooperativeLevel(*d, Window, plat::KeyboardExclusive));
    EXPECT_FALSE(plat::setKeyboardCooperativeLevel(*d, Window, plat::KeyboardExclusive | plat::KeyboardBackground));
    EXPECT_FALSE(plat::setKeyboardBufferSize(*d, 1025));
    EXPECT_TRUE(plat::setKeyboardCooperativeLevel(*d, Window, ExclusiveForeground));
    ASSERT_TRUE(plat::acquireKeyboardDevice(*d));
    // No buffer size has been accepted so far, since 1025 was turned down, and the device can
    // still be acquired in that state.
    EXPECT_EQ(read(*d).first, KeyboardRead::Failed);  // unbuffered: no events to read
    EXPECT_FALSE(plat::setKeyboardBufferSize(*d, 16));  // not while acquired
    plat::testing::failKeyboardStep(plat::testing::KeyboardStep::Read, true);
    EXPECT_EQ(read(*d).first, KeyboardRead::Failed);
    // Both injected failures are still on when the test ends; TearDown clears them, or the next
    // device() would fail.
    plat::testing::failKeyboardStep(plat::testing::KeyboardStep::Create, true);
    EXPECT_FALSE(plat::createKeyboardDevice());
}

TEST_F(KeyboardDevice, TheOlderOwnerCallsReadStrokesOfTheSameKeyboard) {
    // Only the addresses matter: they tell the two owners apart, and the values are not used.
    int first = 0, second = 0;
    ASSERT_TRUE(plat::acquireKeyboard(&first));
    EXPECT_FALSE(plat::acquireKeyboard(&second));
    plat::pushKey(57, true);
    plat::pushKey(57, false);
    auto k = plat::readKey(&first);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->scanCode, 57);
    EXPECT_TRUE(k->down);
    // The refused read takes nothing from the buffer, so the first owner still gets the release of
    // 57 next.
    EXPECT_FALSE(plat::readKey(&second));
    k = plat::readKey(&first);
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->down);
    EXPECT_FALSE(plat::readKey(&first));
    // A loss of focus empties the buffer but leaves the owner its keyboard.
    plat::pushKey(58, false);
    plat::setKeyboardFocus(false);
    plat::setKeyboardFocus(true);
    // Stroke 58 was dropped with the focus. Stroke 59 below arrives without a new acquireKeyboard,
    // unlike a foreground device, which must be acquired again.
    EXPECT_FALSE(plat::readKey(&first));
    plat::pushKey(59, false);
    EXPECT_TRUE(plat::readKey(&first));
    // Giving the keyboard back first means the refusal that follows comes from the injected
    // failure and not from an owner in place.
    plat::releaseKeyboard(&first);
    plat::testing::failKeyboardAcquire(true);
    EXPECT_FALSE(plat::acquireKeyboard(&second));
    plat::testing::failKeyboardAcquire(false);
    EXPECT_TRUE(plat::acquireKeyboard(&second));
    plat::releaseKeyboard(&second);
}

}  // namespace
