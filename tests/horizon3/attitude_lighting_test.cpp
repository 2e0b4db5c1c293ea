// The day and night choice over the "mm_master" lighting word, the pitch clamp, and the
// outside component that publishes the block.
#include "horizon3/attitude_lighting.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "horizon3/pitch_clamp.h"
#include "outside/mm_master/mm_master.h"
#include "platform/shared_block.h"

namespace {

using horizon3::HorizonLighting;

// Nine elements as the gauge chains them; day pictures 1, 2, 4, 6, 8 and night 3, 5, 7, 9.
class AttitudeLightingTest : public ::testing::Test {
protected:
    // The pictures are counted from 1 and the array from 0, so day picture 4 is elements_[3]. The
    // flag 0x1 is there to show later that switching leaves other flags alone.
    void SetUp() override {
        for (auto& e : elements_) e.imageFlags = 0x1;
        day_ = {&elements_[0], &elements_[1], &elements_[3], &elements_[5], &elements_[7]};
        night_ = {&elements_[2], &elements_[4], &elements_[6], &elements_[8]};
    }
    // Injected failures outlive the test that asked for them; setting the counts to 0 keeps an
    // unused one from hitting the next test.
    void TearDown() override {
        plat::testing::failSharedBlockOpens(0);
        plat::testing::failSharedBlockMaps(0);
    }

    // The ASSERT leaves only this helper, not the calling test, which runs on after a failed
    // write.
    void publish(std::uint32_t word) {
        std::string error;
        ASSERT_TRUE(publisher_.writeWord("mm_master", 0x168, word, error)) << error;
    }
    void update(HorizonLighting& lighting) { horizon3::chooseDayNight(lighting, {day_, night_}); }

    // "1" for each hidden element, in chain order.
    std::string hidden() const {
        std::string out;
        for (const auto& e : elements_) out += (e.imageFlags & ImageHidden) ? '1' : '0';
        return out;
    }

    // By day the night pictures 3, 5, 7 and 9 are hidden, hence a 1 in those places; the night
    // string is the exact opposite.
    static constexpr const char* Day = "001010101";
    static constexpr const char* Night = "110101010";

    ElementHeader elements_[9]{};
    std::array<ElementHeader*, 5> day_{};
    std::array<ElementHeader*, 4> night_{};
    outside::BlockPublisher publisher_;
};

TEST_F(AttitudeLightingTest, LightingWordSwitchesBetweenDayAndNightBothWays) {
    // The block has to exist before openLightingBlock, which looks for it only once.
    publish(0);
    HorizonLighting lighting;
    horizon3::openLightingBlock(lighting);
    ASSERT_NE(lighting.view, nullptr);

    update(lighting);
    EXPECT_EQ(hidden(), Day);
    // Nothing is opened again between the writes: the view is the shared memory itself, so the
    // next update sees the new word.
    publish(1);
    update(lighting);
    EXPECT_EQ(hidden(), Night);
    EXPECT_TRUE(lighting.night);
    publish(0);
    update(lighting);
    EXPECT_EQ(hidden(), Day);
    // With only the top bit set, the word would be negative as a signed number, so a test for
    // greater than zero would miss it.
    publish(0x80000000u);  // any non-zero word is night
    update(lighting);
    EXPECT_EQ(hidden(), Night);
    // Only bit 30 changes: the pictures keep their own flags.
    EXPECT_EQ(elements_[0].imageFlags & ~ImageHidden, 0x1u);
}

TEST_F(AttitudeLightingTest, WithoutTheBlockTheGaugeStaysInDayPictures) {
    HorizonLighting lighting;
    horizon3::openLightingBlock(lighting);
    // The flag says that the look was made, not that a block was found: it is true here although
    // the view is null.
    EXPECT_TRUE(lighting.mappingOpened);
    EXPECT_EQ(lighting.view, nullptr);
    for (int i = 0; i < 3; ++i) {
        update(lighting);
        EXPECT_EQ(hidden(), Day);
    }
    // Without a view the last choice stands.
    lighting.night = true;
    // With no word to read, the pictures are still set from the night flag as it stands.
    update(lighting);
    EXPECT_EQ(hidden(), Night);
}

// Whether the look has been made is kept in the HorizonLighting object, so a new object stands for
// a new module life.
TEST_F(AttitudeLightingTest, ABlockCreatedAfterTheFirstLookIsNotSeen) {
    HorizonLighting lighting;
    horizon3::openLightingBlock(lighting);  // the first initialise: no block yet
    publish(1);
    horizon3::openLightingBlock(lighting);  // later initialises do not look again
    update(lighting);
    EXPECT_EQ(lighting.view, nullptr);
    EXPECT_EQ(hidden(), Day);

    // A new module life looks again and finds it.
    HorizonLighting nextLife;
    horizon3::openLightingBlock(nextLife);
    update(nextLife);
    EXPECT_EQ(hidden(), Night);
}

TEST_F(AttitudeLightingTest, TheViewOutlivesThePublisherAndItsHandleIsClosed) {
    // An optional, so that the publisher can be destroyed in the middle of the test. The fixture's
    // own publisher_ writes nothing here and so cannot keep the block alive.
    std::optional<outside::BlockPublisher> component(std::in_place);
    std::string error;
    ASSERT_TRUE(component->writeWord("mm_master", 0x168, 1, error));
    {
        HorizonLighting lighting;
        horizon3::openLightingBlock(lighting);
        component.reset();  // the outside component goes; the gauge's view stays
        // The publisher is gone by now, so only the gauge's view can be holding the block.
        EXPECT_TRUE(plat::sharedBlockExists("mm_master"));
        update(lighting);
        EXPECT_EQ(hidden(), Night);
    }
    // The gauge held no handle: with its view gone the block is gone too.
    EXPECT_FALSE(plat::sharedBlockExists("mm_master"));
}

struct UnusableBlock {
    const char* what;
    // Run just before the open, because an injected failure takes the next call of its kind,
    // whoever makes it.
    void (*arrange)();
};

TEST_F(AttitudeLightingTest, ABlockThatCannotBeUsedCountsAsNone) {
    const UnusableBlock cases[] = {
        {"open fails", [] { plat::testing::failSharedBlockOpens(1); }},
        {"mapping fails", [] { plat::testing::failSharedBlockMaps(1); }},
    };
    // The word says night, so day pictures below prove that the block was not used.
    publish(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // A fresh object for each case, since one that has looked would not look again.
        HorizonLighting lighting;
        horizon3::openLightingBlock(lighting);
        EXPECT_EQ(lighting.view, nullptr);
        update(lighting);
        EXPECT_EQ(hidden(), Day);
    }
}

TEST_F(AttitudeLightingTest, ABlockTooSmallForTheLightingWordCountsAsNone) {
    // A block of 0x168 bytes ends just where the lighting word begins; reading that word takes at
    // least 0x16C bytes.
    plat::SharedBlockHandle small = plat::createSharedBlock("mm_master", 0x168);
    ASSERT_NE(small, 0u);
    HorizonLighting lighting;
    horizon3::openLightingBlock(lighting);
    EXPECT_EQ(lighting.view, nullptr);
    // This is the test's only handle, so if the block still existed afterwards the gauge would
    // have left a view or a handle open.
    plat::closeSharedBlock(small);
    EXPECT_FALSE(plat::sharedBlockExists("mm_master"));  // the gauge kept nothing of it
}

TEST(PitchClamp, TheCardStopsAtFortyThreeDegreesEitherWay) {
    struct Case {
        double pitch, shown;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Both limits are themselves allowed, 43.01 is cut to 43, and infinities end at the limit of
    // their own sign.
    const Case cases[] = {{0, 0},     {12.5, 12.5}, {-30, -30}, {43, 43},    {-43, -43}, {43.01, 43},
                          {50, 43},   {-50, -43},   {inf, 43},  {-inf, -43}, {1e300, 43}};
    for (const auto& c : cases) EXPECT_EQ(horizon3::clampPitch(c.pitch), c.shown) << c.pitch;
    // A NaN compares false with both limits, so plain comparisons would let it through; it has to
    // come out as a level card.
    EXPECT_EQ(horizon3::clampPitch(std::nan("")), 0.0);
}

TEST(BlockPublisher, WritesOnlyWordsOfBlocksItKnows) {
    struct Case {
        const char* name;
        long long offset;
        const char* error;
    };
    // The block has 1024 bytes, so its last word starts at 0x3FC. 0x169 and 0x3FE are not
    // multiples of four, and 0x400 is the first offset past the end.
    const Case refused[] = {
        {"mm_masterx", 0x168, "no outside block named \"mm_masterx\" (known: mm_master)"},
        {"mm_master", -4, "offset -4 is not a word"},
        {"mm_master", 0x169, "offset 361 is not a word"},
        {"mm_master", 0x3FE, "offset 1022 is not a word"},
        {"mm_master", 0x400, "offset 1024 is not a word"},
    };
    outside::BlockPublisher publisher;
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(publisher.writeWord(c.name, c.offset, 1, error)) << c.offset;
        // rfind from position 0 tests for a prefix, so the message may go on after the expected
        // text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // Name and offset are checked before the block is created.
    EXPECT_FALSE(plat::sharedBlockExists("mm_master"));  // nothing was made for a refused write

    std::string error;
    // The last word that fits, at bytes 1020 to 1023. It is read back after the second write to
    // show that the two do not disturb each other.
    ASSERT_TRUE(publisher.writeWord("mm_master", 0x3FC, 9, error)) << error;
    ASSERT_TRUE(publisher.writeWord("mm_master", 0x168, 1, error)) << error;
    EXPECT_EQ(publisher.readWord("mm_master", 0x168), 1u);
    EXPECT_EQ(publisher.readWord("mm_master", 0x3FC), 9u);
    EXPECT_EQ(publisher.readWord("mm_master", 0), 0u);
    // An unknown name gives no value at all, which keeps it apart from a word that is 0.
    EXPECT_EQ(publisher.readWord("other", 0), std::nullopt);
}

TEST(BlockPublisher, ReportsABlockItCannotCreate) {
    plat::testing::failSharedBlockCreates(1);
    outside::BlockPublisher publisher;
    std::string error;
    EXPECT_FALSE(publisher.writeWord("mm_master", 0x168, 1, error));
    EXPECT_EQ(error, "cannot create the shared block \"mm_master\"");
    // The same publisher is used again, so it must not remember the failed creation.
    EXPECT_TRUE(publisher.writeWord("mm_master", 0x168, 1, error));  // the next try works
}

}  // namespace
