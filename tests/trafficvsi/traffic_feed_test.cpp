// The feed against the outside service: connection, the targets relative to the own
// aircraft, the change counter, the ground filter, headers that claim more than fits, and
// slots that empty.
#include "trafficvsi/traffic_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "outside/uipcmain/uipc_service.h"

namespace {

using namespace trafficvsi;
using outside::UipcTrafficSlot;

// Height equals altitude, which puts the ground at sea level. The position and altitude must stay
// in step with at(), which builds its intruders around 50, 8 and 15000 ft.
OwnShipState cruising() {
    OwnShipState own;
    own.latitude = 50;
    own.longitude = 8;
    own.altitude = 15000;
    own.height = 15000;
    own.power = 1;
    return own;
}

// An intruder `north` and `east` feet away, `up` feet above the cruising own aircraft.
UipcTrafficSlot at(std::uint32_t id, double north, double east, float up, std::uint16_t heading = 0,
                   std::uint16_t speed = 250, std::int16_t vs = 0) {
    // A degree of longitude shrinks with the cosine of the latitude, so an east offset needs more
    // degrees: 20000 ft is about 0.055 degrees of latitude but 0.085 of longitude at 50 north.
    const double cosLat = std::cos(50.0 * 3.14159265358979 / 180);
    return {id, static_cast<float>(50 + north / 364567.09375), static_cast<float>(8 + east / 364567.09375 / cosLat),
            15000 + up, heading, speed, vs};
}

// The link belongs to the fixture and the feeds to the test bodies, so a feed is destroyed before
// the link it refers to.
struct FeedTest : ::testing::Test {
    TrafficLink link;
    outside::UipcService service;
    FeedTest() { service.setPresent(true); }
};

TEST_F(FeedTest, WithoutTheServiceTheFeedStaysUnconnected) {
    service.setPresent(false);
    TrafficFeed feed(link);
    EXPECT_FALSE(feed.connected());
    EXPECT_EQ(feed.openResult(), LinkNoService);
    // Service and target are both there before the poll, so the count of 0 can only mean that the
    // poll does not try to open the link again.
    service.setPresent(true);
    UipcTrafficSlot slot = at(7, 1000, 0, 0);
    service.publishTraffic({&slot, 1});
    feed.poll(cruising());  // never retries
    EXPECT_FALSE(feed.connected());
    EXPECT_EQ(feed.count(), 0u);
}

// The open state lives in the shared link, and a feed closes it on destruction only if it was the
// one that opened it.
TEST_F(FeedTest, ASecondFeedInTheModuleCannotConnectUntilTheFirstGoes) {
    auto first = std::make_unique<TrafficFeed>(link);
    ASSERT_TRUE(first->connected());
    {
        TrafficFeed second(link);
        EXPECT_FALSE(second.connected());
        EXPECT_EQ(second.openResult(), LinkAlreadyOpen);
    }
    EXPECT_TRUE(link.open());  // the refused one did not close the first one's link
    first.reset();
    EXPECT_FALSE(link.open());
    TrafficFeed again(link);
    EXPECT_TRUE(again.connected());
}

TEST_F(FeedTest, TargetsRelativeToTheOwnAircraft) {
    // The empty middle slot has id 0 but still counts, so targets keep the index of their slot.
    // Heading 0x8000 is half of the 16-bit circle, 180 degrees.
    UipcTrafficSlot slots[] = {at(11, 30000, -4000, 700, 0x8000, 400, -1500), {}, at(12, 0, 20000, -300)};
    service.publishTraffic(slots);
    TrafficFeed feed(link);
    feed.poll(cruising());
    ASSERT_EQ(feed.count(), 3u);
    const auto t = feed.targets();
    EXPECT_EQ(t[0].id, 11u);
    // Positions travel as floats, whose steps near 50 degrees are about 1.4 ft, hence a tolerance
    // in feet.
    EXPECT_NEAR(t[0].dy, 30000, 5);
    EXPECT_NEAR(t[0].dx, -4000, 5);
    EXPECT_NEAR(t[0].dz, 700, 0.01);
    // The tolerance follows from the 5 ft above: 2 x 30000 x 5 plus 2 x 4000 x 5 is 340000.
    EXPECT_NEAR(t[0].range2, 30000.0 * 30000 + 4000.0 * 4000 + 700.0 * 700, 4e5);
    EXPECT_EQ(t[0].vs, -1500);
    EXPECT_EQ(t[1].id, 0u);
    EXPECT_EQ(t[2].id, 12u);
    // 11 heads south at 400 kt toward the own aircraft (about 30 000 ft at 675 ft/s): tau
    // near 44 s, within 6 nm and 700 ft: proximate; 12 is 20 000 ft abeam, 300 ft below.
    EXPECT_EQ(t[0].level, ThreatProximate);
    EXPECT_EQ(t[2].level, ThreatProximate);
}

TEST_F(FeedTest, ALongitudeDifferenceOf350DegreesIsMinus10) {
    UipcTrafficSlot slot = at(3, 0, 0, 0);
    slot.longitude = -5;
    OwnShipState own = cruising();
    own.longitude = 5;       // -10 degrees: west
    // On the equator the cosine is 1, so the expected dx is simply ten degrees' worth of feet.
    own.latitude = 0;
    slot.latitude = 0;
    UipcTrafficSlot wrapped = slot;
    wrapped.longitude = 355;  // 350 degrees east of the own aircraft: 10 degrees west
    UipcTrafficSlot slots[] = {slot, wrapped};
    wrapped.id = 4;
    slots[1].id = 4;
    service.publishTraffic(slots);
    TrafficFeed feed(link);
    feed.poll(own);
    const auto t = feed.targets();
    EXPECT_NEAR(t[0].dx, -10 * 364567.09375, 1);
    EXPECT_NEAR(t[1].dx, -10 * 364567.09375, 1);
}

TEST_F(FeedTest, TrafficAcrossTheAntimeridianLiesTheShortWayRound) {
    const struct {
        float own, intruder, east;  // degrees
    } cases[] = {
        {179.9f, -179.9f, 0.2f},   // just over 180 to the east
        {-179.9f, 179.9f, -0.2f},  // and to the west
        {0.05f, -0.05f, -0.1f},    // Greenwich
        {179.9f, 900.1f, 0.2f},    // a slot counted twice round
    };
    OwnShipState own = cruising();
    own.latitude = 0;
    for (const auto& c : cases) {
        UipcTrafficSlot slot = at(3, 0, 0, 0);
        slot.latitude = 0;
        slot.longitude = c.intruder;
        own.longitude = c.own;
        UipcTrafficSlot slots[] = {slot};
        service.publishTraffic(slots);
        TrafficFeed feed(link);
        feed.poll(own);
        EXPECT_NEAR(feed.targets()[0].dx, c.east * 364567.09375, 20) << c.own << " to " << c.intruder;
    }
}

TEST_F(FeedTest, TheGroundFilterLeavesSlowLowTrafficOut) {
    OwnShipState own = cruising();
    own.height = 300;
    own.altitude = 300;
    // at() adds 15000, so both intruders are at 150 ft altitude, and with the ground at 0 also 150
    // ft above it. Only the speeds differ, one on each side of the filter's limit.
    UipcTrafficSlot slots[] = {at(1, 3000, 0, -150 - 14700, 0, 60), at(2, 3000, 0, -150 - 14700, 0, 68)};
    service.publishTraffic(slots);
    TrafficFeed feed(link);
    feed.poll(own);
    EXPECT_EQ(feed.targets()[0].level, ThreatNone);   // 60 kt and 150 ft above the ground
    EXPECT_NE(feed.targets()[1].level, ThreatNone);  // 68 kt: evaluated
}

TEST_F(FeedTest, AnUnchangedCounterReadsNoBlock) {
    UipcTrafficSlot slot = at(5, 20000, 0, 0, 0, 0);
    service.publishTraffic({&slot, 1});
    TrafficFeed feed(link);
    feed.poll(cruising());
    const TrafficTarget before = feed.targets()[0];
    const std::uint64_t requests = service.requests();
    OwnShipState moved = cruising();
    // 0.01 degrees is about 3646 ft, so dy and dz would both change visibly if the poll recomputed
    // them.
    moved.latitude += 0.01f;
    moved.altitude += 500;
    feed.poll(moved);
    EXPECT_EQ(service.requests() - requests, 1u);  // the header alone
    EXPECT_EQ(feed.targets()[0].dy, before.dy);
    EXPECT_EQ(feed.targets()[0].dz, before.dz);
    // The table changes: the block is read again.
    service.publishTraffic(std::vector<UipcTrafficSlot>{at(5, 19000, 0, 0, 0, 0)});
    feed.poll(moved);
    // One request from the poll before, then a header and a block for this one.
    EXPECT_EQ(service.requests() - requests, 3u);
    // The target is now measured from the moved aircraft: 15000 - 15500 gives -500 ft, where it
    // was 0.
    EXPECT_NE(feed.targets()[0].dz, before.dz);
}

TEST_F(FeedTest, ASlotThatEmptiesKeepsItsValuesButIsSkipped) {
    UipcTrafficSlot slots[] = {at(8, 20000, 0, 0), at(9, 10000, 0, 0)};
    service.publishTraffic(slots);
    TrafficFeed feed(link);
    feed.poll(cruising());
    // Only the id is cleared. The slot keeps its place, so 9 stays at index 1, and a reader has to
    // check the id before using a target's values.
    slots[0].id = 0;
    service.publishTraffic(slots);
    feed.poll(cruising());
    EXPECT_EQ(feed.targets()[0].id, 0u);
    EXPECT_NEAR(feed.targets()[0].dy, 20000, 5);
    EXPECT_EQ(feed.targets()[1].id, 9u);
}

// A service of our own making whose header claims what it likes.
struct FakeTable {
    std::vector<std::byte> memory = std::vector<std::byte>(0x10000);
    plat::WindowId window = 0;
    // The window's handler captures `this`, so the table must stay where it was built for as long
    // as the window is registered.
    FakeTable(std::uint16_t slotSize, std::uint16_t capacity, std::uint16_t inUse) {
        const std::uint32_t version = 0x19980005, identity = 0xFADE0006;
        std::memcpy(&memory[0x3304], &version, 4);
        std::memcpy(&memory[0x3308], &identity, 4);
        header(slotSize, capacity, inUse, 1);
        window = plat::registerWindow("UIPCMAIN", "", [this](std::uint32_t, std::uintptr_t, std::intptr_t l) {
            auto* b = reinterpret_cast<std::byte*>(l);
            // The message carries a chain of request records in one buffer, ended by a record of
            // kind 0. A read is answered in place, its bytes written behind its own record head.
            for (std::uint32_t kind; std::memcpy(&kind, b, 4), kind != 0;) {
                std::uint32_t offset, n;
                std::memcpy(&offset, b + 4, 4);
                std::memcpy(&n, b + 8, 4);
                if (kind == 1) std::memcpy(b + 16, &memory[offset], n);
                // A read's head is 16 bytes and any other kind's is 12, each followed by its n
                // data bytes: a read of the 8-byte header takes 24 bytes in the chain.
                b += (kind == 1 ? 16 : 12) + n;
            }
            return std::intptr_t{1};
        });
    }
    ~FakeTable() { plat::unregisterWindow(window); }
    void header(std::uint16_t slotSize, std::uint16_t capacity, std::uint16_t inUse, std::uint16_t change) {
        const std::uint16_t h[] = {slotSize, capacity, inUse, change};
        std::memcpy(&memory[0xF000], h, 8);
    }
    // Slots start 0x80 bytes after the header and lie slotSize apart, so this size must match the
    // one given to header().
    void id(std::size_t slot, std::uint16_t slotSize, std::uint32_t id) {
        std::memcpy(&memory[0xF080 + slot * slotSize], &id, 4);
    }
};

TEST(FeedHeaders, CountsOnlyWhatFitsTheBlockAndTheFirstCapacity) {
    EXPECT_EQ(slotsThatFit(96, 96, 40), 96u);
    // A hundredth slot would start at 120 + 3960 = 4080, and its 22 bytes would end at 4102, past
    // the block's 4088.
    EXPECT_EQ(slotsThatFit(200, 300, 40), 99u);   // 120 + 99 x 40 = 4080 <= 4088
    EXPECT_EQ(slotsThatFit(200, 50, 40), 50u);
    EXPECT_EQ(slotsThatFit(5000, 5000, 1), 3947u);  // the last slot's 22 bytes still inside
    // A slot size of 0 gives no slots, whatever the counts claim.
    EXPECT_EQ(slotsThatFit(3, 3, 0), 0u);
}

TEST(FeedHeaders, AHeaderClaimingMoreSlotsThanItsCapacityIsClamped) {
    TrafficLink link;
    FakeTable table(40, 4, 4);
    for (std::size_t i = 0; i < 4; ++i) table.id(i, 40, static_cast<std::uint32_t>(i + 1));
    TrafficFeed feed(link);
    ASSERT_TRUE(feed.connected());
    feed.poll(cruising());
    EXPECT_EQ(feed.count(), 4u);
    // The change value goes from 1 to 2, since with the same value the poll would stop at the
    // header and never meet the larger counts.
    table.header(40, 200, 150, 2);  // later headers cannot grow the targets
    feed.poll(cruising());
    EXPECT_EQ(feed.count(), 4u);
    EXPECT_EQ(feed.targets().size(), 4u);
}

// Five slots are claimed in use, but their size is 0.
TEST(FeedHeaders, AnEmptyHeaderStopsThePoll) {
    TrafficLink link;
    FakeTable table(0, 10, 5);
    TrafficFeed feed(link);
    feed.poll(cruising());
    EXPECT_EQ(feed.count(), 0u);
    EXPECT_TRUE(feed.targets().empty());
    // The header's change value was 1, so a poll that stops here does not record it.
    EXPECT_EQ(feed.lastChange(), 0xFFFF);
}

}  // namespace
