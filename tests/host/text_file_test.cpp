// Reading panel and script files whole: only regular files, within the size limit.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "host/panel_config.h"
#include "host/text_file.h"
#include "host_fixture.h"

namespace {

// A device that reads without end.
#ifdef _WIN32
const std::filesystem::path Device = "NUL";
#else
const std::filesystem::path Device = "/dev/zero";
#endif

TEST(TextFile, OnlyRegularFilesWithinTheLimitAreRead) {
    auto dir = hosttest::tempDir("textfile");
    std::ofstream(dir / "ten.txt") << "0123456789";
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(dir / "folder");
    // A sparse file one byte over the default limit: refused from its size, never read.
    { std::ofstream(dir / "large.cfg"); }
    std::filesystem::resize_file(dir / "large.cfg", host::MaxTextFileBytes + 1);

    std::string error;
    EXPECT_EQ(host::readTextFile(dir / "ten.txt", "script", error, 10), "0123456789");
    EXPECT_EQ(host::readTextFile(dir / "ten.txt", "script", error), "0123456789");
    struct Case {
        std::filesystem::path file;
        std::size_t limit;
        std::string message;
    } refused[] = {
        {dir / "ten.txt", 9, "ten.txt: the script is larger than 9 bytes"},
        {dir / "large.cfg", host::MaxTextFileBytes, "large.cfg: the script is larger than 4194304 bytes"},
#ifndef _WIN32
        {dir / "pipe", host::MaxTextFileBytes, "pipe: the script is not a regular file"},  // and does not block
#endif
        {dir / "folder", host::MaxTextFileBytes, "folder: the script is not a regular file"},
        {Device, host::MaxTextFileBytes, Device.string() + ": the script is not a regular file"},
        // After the colon, the system's own words.
#ifdef _WIN32
        {dir / "missing", host::MaxTextFileBytes, "missing: cannot read the script: "},
#else
        {dir / "missing", host::MaxTextFileBytes, "missing: cannot read the script: No such file or directory"},
#endif
    };
    for (const Case& c : refused) {
        error.clear();
        EXPECT_FALSE(host::readTextFile(c.file, "script", error, c.limit)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(TextFile, APanelFileThatCannotBeReadIsOneProblemAndNoWindow) {
    auto cfg = host::loadPanelConfig(Device);
    EXPECT_FALSE(cfg.read);
    EXPECT_TRUE(cfg.windows.empty());
    ASSERT_EQ(cfg.problems.size(), 1u);
    EXPECT_EQ(cfg.problems[0], Device.string() + ": the panel configuration is not a regular file");
    EXPECT_TRUE(host::loadPanelConfig(SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg").read);
}

}  // namespace
