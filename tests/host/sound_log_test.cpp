// The sound calls the host takes from the platform: traced as played or stopped with the
// file of the sound that was playing, and kept for a script only when asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/event_log.h"
#include "platform/sound.h"

namespace {

TEST(SoundLog, TracesEachCallWithItsFileAndKeepsThemInOrder) {
    plat::takeRecordedSounds();
    host::SoundLog log;
    std::vector<std::string> seen;
    auto trace = [&](const std::string& line) { seen.push_back(line); };

    plat::stopSounds();  // nothing played yet
    plat::playSound("sound\\one.wav");
    plat::playSound("sound\\two.wav");
    plat::stopSounds();
    log.take(true, trace);
    EXPECT_EQ(seen, (std::vector<std::string>{"sound stopped: (none playing)", "sound played: sound\\one.wav",
                                              "sound played: sound\\two.wav", "sound stopped: sound\\two.wav"}));
    std::vector<std::string> kept;
    while (auto c = log.next()) kept.push_back(c->stop ? "stop" : c->path);
    EXPECT_EQ(kept, (std::vector<std::string>{"stop", "sound\\one.wav", "sound\\two.wav", "stop"}));

    // Not kept (the window): traced only, and the file of the last sound carries over.
    seen.clear();
    plat::stopSounds();
    log.take(false, trace);
    EXPECT_EQ(seen, (std::vector<std::string>{"sound stopped: sound\\two.wav"}));
    EXPECT_FALSE(log.next());
    EXPECT_TRUE(plat::takeRecordedSounds().empty()) << "the log took them all";
}

// The event log reads its events in order across the times it runs dry, and a log that
// keeps nothing (a window session with no recording) holds none.
TEST(EventLog, ReadsInOrderAcrossEmptyingAndKeepsNoneWhenToldSo) {
    host::EventLog log;
    std::vector<std::uint32_t> read;
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::uint32_t k = 0; k < 1000; ++k) log.fire(round * 1000 + k, k, k * 0.1);
        while (auto e = log.next()) read.push_back(e->event);
        EXPECT_FALSE(log.next().has_value());
    }
    ASSERT_EQ(read.size(), 3000u);
    for (std::uint32_t k = 0; k < 3000; ++k) EXPECT_EQ(read[k], k);
    log.fire(1, 0, 0);
    log.keep(false);
    log.fire(2, 0, 0);
    EXPECT_FALSE(log.next().has_value());
    log.keep(true);
    log.fire(3, 7, 1.5);
    auto e = log.next();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->event, 3u);
    EXPECT_EQ(e->value, 7u);
}

}  // namespace
