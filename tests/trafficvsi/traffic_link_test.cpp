// The link to the "UIPCMAIN" service: every result code of Open, Read, Write and Process,
// against the outside service panelhost starts, and a hostile service that rewrites the
// record heads it is given.
#include "trafficvsi/traffic_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/uipcmain/uipc_service.h"

namespace {

using namespace trafficvsi;

// Each test gets its own link, a 512-byte buffer and a result that starts at LinkOk, so a refusal
// has to overwrite the result to be seen.
struct LinkTest : ::testing::Test {
    TrafficLink link;
    std::vector<std::byte> buffer = std::vector<std::byte>(512);
    LinkResult result = LinkOk;
    // A destructor body runs before the members are destroyed, so the link is closed while the
    // fixture's buffer still exists. It also frees the single connection for the next test when an
    // ASSERT leaves a test early.
    ~LinkTest() override { linkClose(link); }
};

TEST_F(LinkTest, OpenReadsTheServiceAndWritesTheClientVersion) {
    outside::UipcService service;
    service.setPresent(true);
    ASSERT_TRUE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    EXPECT_EQ(result, LinkOk);
    EXPECT_EQ(link.serviceVersion, outside::UipcServiceVersion);
    EXPECT_EQ(link.simulatorIdentity, 6u);  // only the simulator version remains
    // linkOpen does more than read: by the time it returns, its first exchange has also written
    // the client version 1100 into the service.
    EXPECT_EQ(service.clientVersion(), std::optional<std::uint16_t>(1100));
    EXPECT_EQ(link.capacity, buffer.size());
}

// The upper half of the identity must be the mark 0xFADE, and the lower half is compared with the
// required version. 0xFADE0005 against 6 therefore gives LinkWrongSimulator, while a required
// version of 0 turns the comparison off and the same identity passes.
TEST_F(LinkTest, OpenRefusals) {
    struct Case {
        const char* what;
        bool present;
        std::uint32_t version, identity, required;
        LinkResult expected;
    } cases[] = {
        {"no service window", false, outside::UipcServiceVersion, 0xFADE0006, 6, LinkNoService},
        {"service too old", true, 0x19980004, 0xFADE0006, 6, LinkWrongService},
        {"not the simulator's mark", true, outside::UipcServiceVersion, 0x00060006, 6, LinkWrongService},
        {"another simulator version", true, outside::UipcServiceVersion, 0xFADE0005, 6, LinkWrongSimulator},
        {"any version accepted", true, outside::UipcServiceVersion, 0xFADE0005, 0, LinkOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outside::UipcService service;
        service.setPresent(c.present);
        service.setServiceVersion(c.version);
        service.setSimulatorIdentity(c.identity);
        EXPECT_EQ(linkOpen(link, c.required, result, buffer.data(), buffer.size()), c.expected == LinkOk);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(link.open(), c.expected == LinkOk);
        // Without this close, a row that follows a successful one would get LinkAlreadyOpen
        // instead of its own result.
        linkClose(link);
    }
}

TEST_F(LinkTest, OneConnectionPerModuleAndReconnectAfterClose) {
    outside::UipcService service;
    service.setPresent(true);
    ASSERT_TRUE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    std::vector<std::byte> other(512);
    EXPECT_FALSE(linkOpen(link, 6, result, other.data(), other.size()));
    EXPECT_EQ(result, LinkAlreadyOpen);
    EXPECT_EQ(link.start, buffer.data());  // the first connection stands
    linkClose(link);
    // The close frees the connection, and the next open may bring a different buffer.
    EXPECT_TRUE(linkOpen(link, 6, result, other.data(), other.size()));
}

TEST_F(LinkTest, BufferMissingOrTooSmall) {
    outside::UipcService service;
    service.setPresent(true);
    EXPECT_FALSE(linkOpen(link, 6, result, nullptr, 512));
    EXPECT_EQ(result, LinkNoBuffer);
    // A size of 31 bytes is refused with the same code as a null pointer; the 64 bytes used in
    // another test are enough.
    EXPECT_FALSE(linkOpen(link, 6, result, buffer.data(), 31));
    EXPECT_EQ(result, LinkNoBuffer);
}

TEST_F(LinkTest, CapacityIsAtMost0x7F00) {
    outside::UipcService service;
    service.setPresent(true);
    // 0x9000 is 36864 bytes and the link uses only 0x7F00, or 32512, of them. A larger buffer is
    // accepted and clipped, not refused.
    std::vector<std::byte> big(0x9000);
    ASSERT_TRUE(linkOpen(link, 6, result, big.data(), big.size()));
    EXPECT_EQ(link.capacity, 0x7F00u);
}

TEST_F(LinkTest, OperationsOnAClosedLink) {
    std::uint32_t word = 0;
    // The pointer and the length are valid here, so the closed link is the only ground for
    // refusal.
    EXPECT_FALSE(linkRead(link, 0x3304, 4, &word, result));
    EXPECT_EQ(result, LinkNotOpen);
    EXPECT_FALSE(linkWrite(link, 0x4000, 4, &word, result));
    EXPECT_EQ(result, LinkNotOpen);
    EXPECT_FALSE(linkProcess(link, result));
    EXPECT_EQ(result, LinkNotOpen);
}

TEST_F(LinkTest, RecordsThatDoNotFitAndAnEmptyExchange) {
    outside::UipcService service;
    service.setPresent(true);
    std::vector<std::byte> small(64);
    ASSERT_TRUE(linkOpen(link, 6, result, small.data(), small.size()));
    // An empty queue is reported as an error of its own and leaves the link open, as the read
    // queued further down shows.
    EXPECT_FALSE(linkProcess(link, result));
    EXPECT_EQ(result, LinkNothingQueued);
    std::byte data[64]{};
    // 44 + 20 = 64 fits exactly; one more byte does not.
    EXPECT_FALSE(linkRead(link, 0x4000, 45, data, result));
    EXPECT_EQ(result, LinkDoesNotFit);
    EXPECT_EQ(link.cursor, 0u);  // nothing queued
    EXPECT_TRUE(linkRead(link, 0x4000, 44, data, result));
    // Even a write without data needs room for its record head, and the read before it has used up
    // the 64 bytes.
    EXPECT_FALSE(linkWrite(link, 0x4000, 0, data, result));
    EXPECT_EQ(result, LinkDoesNotFit);
    // The two refused requests have left the queued read intact, so the exchange still succeeds,
    // and afterwards the cursor is back at 0.
    EXPECT_TRUE(linkProcess(link, result));
    EXPECT_EQ(link.cursor, 0u);
}

TEST_F(LinkTest, WritesAreCopiedWhenQueuedAndReadsDeliveredAfterTheExchange) {
    outside::UipcService service;
    service.setPresent(true);
    ASSERT_TRUE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    std::uint32_t value = 0x12345678, back = 0;
    ASSERT_TRUE(linkWrite(link, 0x4000, 4, &value, result));
    value = 0;  // the record holds its own copy
    ASSERT_TRUE(linkRead(link, 0x4000, 4, &back, result));
    EXPECT_EQ(back, 0u);  // nothing delivered before the exchange
    ASSERT_TRUE(linkProcess(link, result));
    // The read was queued behind the write to the same offset and returns the new value, so one
    // exchange serves its records in the order they were queued.
    EXPECT_EQ(back, 0x12345678u);
}

TEST_F(LinkTest, AServiceThatDoesNotAnswerOneDeliversNothing) {
    outside::UipcService service;
    service.setPresent(true);
    ASSERT_TRUE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    // The reply is changed only after linkOpen, because opening makes an exchange itself and would
    // fail with it.
    service.setReply(0);
    // The 7 is a marker: if it is still there after the failed exchange, nothing was delivered.
    std::uint32_t version = 7;
    ASSERT_TRUE(linkRead(link, 0x3304, 4, &version, result));
    EXPECT_FALSE(linkProcess(link, result));
    EXPECT_EQ(result, LinkNoAnswer);
    EXPECT_EQ(version, 7u);
    EXPECT_EQ(link.cursor, 0u);  // the queue starts afresh
    // A window that went away answers nothing either.
    service.setReply(1);
    // The reply is back at 1, so only the missing window can cause the second LinkNoAnswer.
    service.setPresent(false);
    ASSERT_TRUE(linkRead(link, 0x3304, 4, &version, result));
    EXPECT_FALSE(linkProcess(link, result));
    EXPECT_EQ(result, LinkNoAnswer);
}

TEST_F(LinkTest, AFailedExchangeInOpenClosesTheLink) {
    outside::UipcService service;
    service.setPresent(true);
    // Only a reply of 1 counts as an answer; 5 is refused just as 0 is, so a test for non-zero
    // would not do.
    service.setReply(5);
    EXPECT_FALSE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    EXPECT_EQ(result, LinkNoAnswer);
    // Were the link left open after the failure, the next linkOpen would report LinkAlreadyOpen.
    EXPECT_FALSE(link.open());
}

// A service that answers 1 after rewriting every record head: lengths grown, kinds changed,
// destinations pointed elsewhere. Delivery follows the link's own list only.
TEST_F(LinkTest, AReplyCannotRedirectOrLengthenDelivery) {
    outside::UipcService genuine;
    genuine.setPresent(true);
    ASSERT_TRUE(linkOpen(link, 6, result, buffer.data(), buffer.size()));
    // The genuine service is needed only to get through linkOpen. It is withdrawn before a second
    // window registers under the same name.
    genuine.setPresent(false);

    std::uint32_t victim = 0xAAAAAAAA;
    // The guard lies directly behind the word, so a delivery of the 8 bytes claimed in the
    // rewritten head, instead of the 4 requested, would overwrite it.
    struct Target {
        std::uint32_t word = 0;
        std::uint32_t guard = 0xBBBBBBBB;
    } target;
    const plat::WindowId hostile = plat::registerWindow(
        "UIPCMAIN", "", [&](std::uint32_t, std::uintptr_t bytes, std::intptr_t l) -> std::intptr_t {
            auto* b = reinterpret_cast<std::byte*>(l);
            const std::uint32_t kind = 7, count = 8;
            const auto elsewhere = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&victim));
            std::memset(b + 16, 0xCD, bytes - 16);  // the data, and whatever lies after it
            // In a read record the kind is at offset 0, the byte count at 8, the destination at 12
            // and the data from 16 on. The memset starts at 16 and so leaves the head to these
            // three copies.
            std::memcpy(b, &kind, 4);
            std::memcpy(b + 8, &count, 4);
            std::memcpy(b + 12, &elsewhere, 4);
            return 1;
        });
    link.window = hostile;
    ASSERT_TRUE(linkRead(link, 0x3304, 4, &target.word, result));
    ASSERT_TRUE(linkProcess(link, result));
    // The handler refers to the local victim, so the window has to go before this test returns.
    plat::unregisterWindow(hostile);
    // The four bytes do arrive from the reply buffer: the service decides the data, but not where
    // it goes or how much of it is copied.
    EXPECT_EQ(target.word, 0xCDCDCDCDu);
    EXPECT_EQ(target.guard, 0xBBBBBBBBu);
    EXPECT_EQ(victim, 0xAAAAAAAAu);
}

}  // namespace
