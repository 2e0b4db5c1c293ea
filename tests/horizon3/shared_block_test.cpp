// Named shared blocks: one memory per name, views that outlive their handles, and the
// failures a test can inject.
#include "platform/shared_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The injected failure counts are shared by the whole process; TearDown sets them to 0 so that
// none is left for the next test.
class SharedBlockTest : public ::testing::Test {
protected:
    void TearDown() override {
        plat::testing::failSharedBlockCreates(0);
        plat::testing::failSharedBlockOpens(0);
        plat::testing::failSharedBlockMaps(0);
    }
};

TEST_F(SharedBlockTest, CreatorAndOpenerSeeOneZeroedMemory) {
    plat::SharedBlockHandle owner = plat::createSharedBlock("panel.lights", 64);
    ASSERT_NE(owner, 0u);
    auto* written = static_cast<unsigned char*>(plat::mapSharedBlock(owner));
    ASSERT_NE(written, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(written[i], 0) << i;
    written[40] = 7;

    // Names compare without regard to case; a second create joins the block as it is.
    plat::SharedBlockHandle reader = plat::openSharedBlock("PANEL.Lights");
    // Asks for 8 bytes but joins the existing block, whose size stays at the 64 of the first
    // creation.
    plat::SharedBlockHandle again = plat::createSharedBlock("panel.lights", 8);
    ASSERT_NE(reader, 0u);
    ASSERT_NE(again, 0u);
    // Each open hands out a handle of its own, and each has to be closed by itself.
    EXPECT_NE(reader, owner);
    EXPECT_EQ(plat::sharedBlockSize(again), 64u);
    auto* read = static_cast<unsigned char*>(plat::mapSharedBlock(reader));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[40], 7);

    plat::unmapSharedBlock(read);
    plat::unmapSharedBlock(written);
    // The block goes only with its last holder, here two views and three handles; the name is free
    // once all five are released.
    for (auto h : {owner, reader, again}) plat::closeSharedBlock(h);
    EXPECT_FALSE(plat::sharedBlockExists("panel.lights"));
}

TEST_F(SharedBlockTest, AViewKeepsTheBlockAfterEveryHandleIsClosed) {
    plat::SharedBlockHandle owner = plat::createSharedBlock("kept", 16);
    plat::SharedBlockHandle reader = plat::openSharedBlock("kept");
    auto* view = static_cast<std::uint32_t*>(plat::mapSharedBlock(reader));
    ASSERT_NE(view, nullptr);
    // The view was made through this handle, yet closing it does not end the view.
    plat::closeSharedBlock(reader);
    plat::closeSharedBlock(owner);
    EXPECT_TRUE(plat::sharedBlockExists("kept"));
    view[3] = 0xA5A5A5A5u;  // still our memory (the sanitizer would catch a freed block)
    EXPECT_EQ(view[3], 0xA5A5A5A5u);
    plat::unmapSharedBlock(view);
    EXPECT_FALSE(plat::sharedBlockExists("kept"));
    // Opening only finds blocks and does not make one.
    EXPECT_EQ(plat::openSharedBlock("kept"), 0u);

    // The name is free again and a new block starts zeroed.
    plat::SharedBlockHandle fresh = plat::createSharedBlock("kept", 16);
    auto* again = static_cast<std::uint32_t*>(plat::mapSharedBlock(fresh));
    ASSERT_NE(again, nullptr);
    // The same word held 0xA5A5A5A5 in the old block, so a zero shows that the old contents do not
    // come back with the name.
    EXPECT_EQ(again[3], 0u);
    plat::unmapSharedBlock(again);
    plat::closeSharedBlock(fresh);
}

// Failure shows as handle 0, a null view or size 0, and releasing something unknown does nothing.
TEST_F(SharedBlockTest, BadRequestsGetNothing) {
    EXPECT_EQ(plat::createSharedBlock("", 16), 0u);
    EXPECT_EQ(plat::createSharedBlock("empty", 0), 0u);
    EXPECT_EQ(plat::createSharedBlock("huge", std::size_t{1} << 30), 0u);
    EXPECT_EQ(plat::openSharedBlock("never.made"), 0u);
    EXPECT_EQ(plat::mapSharedBlock(0), nullptr);
    EXPECT_EQ(plat::mapSharedBlock(0xFFFFFFu), nullptr);
    EXPECT_EQ(plat::sharedBlockSize(0xFFFFFFu), 0u);
    plat::closeSharedBlock(0xFFFFFFu);  // ignored
    // The address of an ordinary variable: unmapping has to recognise its own views before it
    // releases anything.
    int local = 0;
    plat::unmapSharedBlock(&local);  // not a view: ignored
    plat::unmapSharedBlock(nullptr);
}

TEST_F(SharedBlockTest, InjectedFailuresTakeTheNextCallsOfTheirKind) {
    plat::testing::failSharedBlockCreates(1);
    EXPECT_EQ(plat::createSharedBlock("flaky", 16), 0u);
    // A failed creation leaves no half-made block under the name.
    EXPECT_FALSE(plat::sharedBlockExists("flaky"));
    plat::SharedBlockHandle owner = plat::createSharedBlock("flaky", 16);
    ASSERT_NE(owner, 0u);

    // The count is used up call by call: two opens fail and the third succeeds.
    plat::testing::failSharedBlockOpens(2);
    EXPECT_EQ(plat::openSharedBlock("flaky"), 0u);
    EXPECT_EQ(plat::openSharedBlock("flaky"), 0u);
    plat::SharedBlockHandle reader = plat::openSharedBlock("flaky");
    EXPECT_NE(reader, 0u);

    plat::testing::failSharedBlockMaps(1);
    // A failed mapping leaves the handle usable, as the retry on the next line shows.
    EXPECT_EQ(plat::mapSharedBlock(reader), nullptr);
    void* view = plat::mapSharedBlock(reader);
    EXPECT_NE(view, nullptr);

    plat::unmapSharedBlock(view);
    plat::closeSharedBlock(reader);
    plat::closeSharedBlock(owner);
    // The failed calls must not have counted as holders, or the block would still exist after
    // these releases.
    EXPECT_FALSE(plat::sharedBlockExists("flaky"));
}

}  // namespace
