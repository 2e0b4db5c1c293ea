// The attitude indicator module inside a host: its element chain, two placements on one
// lighting word, the block looked for once per module life, and the pitch card's stop.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "outside/mm_master/mm_master.h"

namespace {

constexpr const char* TwoHorizons = R"([Window Titles]
Window00=Main

[Window00]
size_mm=700,400
gauge00=horizon3!horizon3, 0, 0
gauge01=horizon3!horizon3, 350, 0, 302
)";

class HorizonGaugeTest : public hosttest::HostTest {
protected:
    void publish(std::uint32_t word) {
        std::string error;
        ASSERT_TRUE(lights_.writeWord("mm_master", 0x168, word, error)) << error;
    }
    host::Placement& placement(int ordinal) {
        host::Placement* p = host_->findPlacement("horizon3!horizon3", ordinal);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // "1" for each hidden element of a placement, in chain order.
    std::string hidden(int ordinal) {
        std::string out;
        for (const auto& s : placement(ordinal).elements) out += (s.element->imageFlags & ImageHidden) ? '1' : '0';
        return out;
    }
    static constexpr const char* Day = "001010101";
    static constexpr const char* Night = "110101010";

    // Declared before the host's fixture members go, after them at tear-down: the block
    // outlives the gauges' views either way.
    outside::BlockPublisher lights_;
};

TEST_F(HorizonGaugeTest, TheChainHoldsNineElementsOneAfterAnother) {
    startPanel(TwoHorizons);
    host::Placement& p = placement(1);
    ASSERT_EQ(p.elements.size(), 9u);
    const int resources[] = {101, 103, 107, 111, 115, 119, 120, 101, 102};
    for (int i = 0; i < 9; ++i) {
        const host::ElementState& s = p.elements[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.parent, i - 1) << i;
        std::int32_t id = s.element->resourceId;
        EXPECT_EQ(id, resources[i]) << i;
        EXPECT_NE(s.bitmap, nullptr) << i;
    }
    EXPECT_EQ(p.width, 89);  // the design width
    EXPECT_TRUE(host_->problems.empty());
}

TEST_F(HorizonGaugeTest, TwoGaugesFollowOneLightingWord) {
    publish(0);
    startPanel(TwoHorizons);
    host_->runFrame();
    EXPECT_EQ(hidden(1), Day);
    EXPECT_EQ(hidden(2), Day);

    publish(1);
    host_->runFrame();
    EXPECT_EQ(hidden(1), Night);
    EXPECT_EQ(hidden(2), Night);

    publish(0);
    host_->runFrame();
    EXPECT_EQ(hidden(1), Day);
    EXPECT_EQ(hidden(2), Day);

    // Killing and installing again keeps the module's view: the next word still shows.
    host_->reload(false);
    publish(7);
    host_->runFrame();
    EXPECT_EQ(hidden(1), Night);
}

TEST_F(HorizonGaugeTest, ABlockPublishedAfterTheFirstInitialiseIsSeenOnlyInTheNextModuleLife) {
    startPanel(TwoHorizons);
    host_->runFrame();
    publish(1);
    host_->runFrames(3);
    EXPECT_EQ(hidden(1), Day);
    host_->reload(false);  // same module life: not looked for again
    host_->runFrame();
    EXPECT_EQ(hidden(2), Day);

    host_->reload(true);  // unloaded and loaded again
    host_->runFrame();
    EXPECT_EQ(hidden(1), Night);
    EXPECT_EQ(hidden(2), Night);
}

TEST_F(HorizonGaugeTest, ThePitchCardStopsAtFortyThreeDegreesAndBothLayersTurnWithTheBank) {
    startPanel(TwoHorizons);
    struct Case {
        double pitch, shown, bank;
    };
    const Case cases[] = {{0, 0, 0}, {20, 20, -15}, {43, 43, 30}, {50, 43, 90}, {-50, -43, -120}, {-43.5, -43, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(host_->setToken(0x4E, c.pitch));
        ASSERT_TRUE(host_->setToken(0x50, c.bank));
        host_->runFrame();
        for (int ordinal : {1, 2}) {
            const auto& elements = placement(ordinal).elements;
            // The readings the host moves and turns the sprites by (times their scales).
            for (std::size_t card : {1u, 2u}) {
                EXPECT_EQ(elements[card].moveY, c.shown) << c.pitch;
                EXPECT_EQ(elements[card].turn, c.bank) << c.bank;
            }
            for (std::size_t scale : {3u, 4u}) {
                EXPECT_EQ(elements[scale].moveY, 0) << c.pitch;
                EXPECT_EQ(elements[scale].turn, c.bank) << c.bank;
            }
        }
    }
}

}  // namespace
