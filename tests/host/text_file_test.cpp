// Reading panel and script files whole: only regular files, within the size limit.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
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
// Reading it to the end would never finish, so a case on this path passes only if the file's kind
// is checked before its contents are taken in.
const std::filesystem::path Device = "/dev/zero";
#endif

TEST(TextFile, OnlyRegularFilesWithinTheLimitAreRead) {
    auto dir = hosttest::tempDir("textfile");
    std::ofstream(dir / "ten.txt") << "0123456789";
    // A pipe that nothing ever writes into.
#ifdef _WIN32
    const std::filesystem::path pipe = L"\\\\.\\pipe\\" + dir.filename().wstring();
    // The pipe's name exists only while a server handle is open, so this one is held until the
    // table has run and is closed just before the folder is removed.
    HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
#else
    const std::filesystem::path pipe = dir / "pipe";
    // Opening a FIFO for reading normally waits until a writer opens it, so a reader that opened
    // first and checked the kind later would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(dir / "folder");
    // A sparse file one byte over the default limit: refused from its size, never read.
    { std::ofstream(dir / "large.cfg"); }
    std::filesystem::resize_file(dir / "large.cfg", host::MaxTextFileBytes + 1);

    std::string error;
    // The limit is inclusive: ten bytes pass with a limit of 10, and the first row of the table
    // below refuses the same file with 9.
    EXPECT_EQ(host::readTextFile(dir / "ten.txt", "script", error, 10), "0123456789");
    EXPECT_EQ(host::readTextFile(dir / "ten.txt", "script", error), "0123456789");
    // Each message is searched for inside the error, so a row may leave out the folder in front of
    // the file name. The literal 4194304 also pins the default limit: large.cfg is 4194305 bytes
    // long.
    struct Case {
        std::filesystem::path file;
        std::size_t limit;
        std::string message;
    } refused[] = {
        {dir / "ten.txt", 9, "ten.txt: the script is larger than 9 bytes"},
        {dir / "large.cfg", host::MaxTextFileBytes, "large.cfg: the script is larger than 4194304 bytes"},
        {pipe, host::MaxTextFileBytes, pipe.string() + ": the script is not a regular file"},  // and does not block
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
        // Without this, text left by the previous row could satisfy the search below.
        error.clear();
        EXPECT_FALSE(host::readTextFile(c.file, "script", error, c.limit)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
#ifdef _WIN32
    CloseHandle(server);
#endif
    std::filesystem::remove_all(dir);
}

TEST(TextFile, APanelFileThatCannotBeReadIsOneProblemAndNoWindow) {
    auto cfg = host::loadPanelConfig(Device);
    EXPECT_FALSE(cfg.read);
    EXPECT_TRUE(cfg.windows.empty());
    ASSERT_EQ(cfg.problems.size(), 1u);
    EXPECT_EQ(cfg.problems[0], Device.string() + ": the panel configuration is not a regular file");
    // The counterpart to the refusal above: a panel file from the source tree sets the flag, so it
    // is not simply false for every path.
    EXPECT_TRUE(host::loadPanelConfig(SOLVANE_SOURCE_DIR "/panels/switches/panel.cfg").read);
}

}  // namespace
