// The files the host writes (snapshots, reports, screenshots, a recorded session): every
// failure is found and said, whether at the start, in a write, at the flush or the close;
// an earlier file of the name is kept whole when the new one cannot be written (a full
// folder here is a file-size limit, which fails writes as a full disk does, as any user);
// no temporary is left behind; and a temporary's name that is taken is stepped over.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/output_file.h"
#include "host/output_file_internal.h"
#include "host_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What lies in the folder, by name in order.
std::string listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = hosttest::tempDir("output-file"); }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(OutputFileTest, WhatCannotBeWrittenIsSaidAndLeavesNothingBehind) {
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "plain") << "x";
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(::mkfifo((dir_ / "unread").c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::string message;
        bool asRoot = true;  // whether the case holds for root too (who writes into any folder)
    } cases[] = {
        {"/dev/full", "cannot write /dev/full: No space left on device"},
        {dir_ / "folder", "cannot write " + (dir_ / "folder").string() + ": it is a folder"},
        {dir_ / "missing" / "a.txt", "a.txt: No such file or directory"},
        {dir_ / "plain" / "a.txt", "a.txt: Not a directory"},
        {dir_ / "unread", "cannot write " + (dir_ / "unread").string() + ": it is a pipe nobody reads"},
        {dir_ / "locked" / "a.txt", "a.txt: Permission denied", false},
    };
    for (const Case& c : cases) {
        if (!c.asRoot && ::geteuid() == 0) continue;
        std::string error;
        EXPECT_FALSE(host::writeOutputFile(c.file, "the report", error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.file << ": " << error;
    }
    EXPECT_EQ(listing(dir_), "folder locked plain unread ") << "no temporary left";
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(OutputFileTest, AFullFolderKeepsTheEarlierFileWhole) {
    const fs::path picture = dir_ / "shot.png";
    std::ofstream(picture) << "the earlier picture";
    // Writes beyond 16 bytes fail as on a full disk; the signal such a write raises is
    // ignored, as the write's error says it.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool written = host::writeOutputFile(picture, std::string(4096, 'p'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write " + picture.string() + ": File too large"), std::string::npos) << error;
    EXPECT_EQ(contentOf(picture), "the earlier picture");
    EXPECT_EQ(listing(dir_), "shot.png ") << "no temporary left";

    ASSERT_TRUE(host::writeOutputFile(picture, "the new picture", error)) << error;
    EXPECT_EQ(contentOf(picture), "the new picture");
    EXPECT_EQ(listing(dir_), "shot.png ");
}

// A leftover of an ended process whose number this one has again is no obstacle: its name
// is stepped over and the leftover is not touched.
TEST_F(OutputFileTest, ATakenTemporaryNameIsSteppedOver) {
    const fs::path report = dir_ / "report.txt";
    // The name just given out tells the next ones.
    const std::string given = host::temporaryName(report, static_cast<unsigned long>(::getpid())).string();
    const std::string stem = given.substr(0, given.rfind('-') + 1);
    const unsigned next = static_cast<unsigned>(std::stoul(given.substr(given.rfind('-') + 1))) + 1;
    for (unsigned k = next; k < next + 3; ++k) std::ofstream(stem + std::to_string(k)) << "leftover";
    std::string error;
    ASSERT_TRUE(host::writeOutputFile(report, "the report", error)) << error;
    EXPECT_EQ(contentOf(report), "the report");
    for (unsigned k = next; k < next + 3; ++k) EXPECT_EQ(contentOf(stem + std::to_string(k)), "leftover");
}

// A device is written into, not replaced; what it takes is checked as a file's is.
TEST_F(OutputFileTest, ADeviceIsWrittenIntoAndKept) {
    std::string error;
    EXPECT_TRUE(host::writeOutputFile("/dev/null", "the report", error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The record of a session is opened when the window opens and written when it closes; a
// file that is never committed leaves nothing, and an earlier one stays.
TEST_F(OutputFileTest, AnOpenedFileThatIsNeverWrittenLeavesTheEarlierOne) {
    const fs::path session = dir_ / "session.script";
    std::ofstream(session) << "# the earlier session\n";
    std::string error;
    {
        auto file = host::OutputFile::open(session, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(contentOf(session), "# the earlier session\n");
    }
    EXPECT_EQ(listing(dir_), "session.script ");
    auto file = host::OutputFile::open(session, error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->commit("# the new session\n", error)) << error;
    EXPECT_EQ(contentOf(session), "# the new session\n");
    EXPECT_FALSE(file->commit("again", error));
}

}  // namespace
