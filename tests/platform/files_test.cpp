#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/pipe_guard.h"
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t Whole = 1 << 16;  // above every file these cases read whole

// Ids of processes, as a replacement's temporaries are named with them.
unsigned long ownProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

// A process that has ended (on Windows an id no process has: ids are multiples of 4 below
// it).
unsigned long endedProcessId() {
#ifdef _WIN32
    return 0xFFFFFFFCul;
#else
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
#endif
}

// Another process that is running.
unsigned long otherRunningProcessId() {
#ifdef _WIN32
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    unsigned long id = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && id == 0; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId()) id = entry.th32ProcessID;
    CloseHandle(snapshot);
    return id;
#else
    return static_cast<unsigned long>(::getppid());
#endif
}

#if !defined(_WIN32)
// An address-space limit leaves the sanitizers' shadow memory no room.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// Runs `body` in a child process whose address space is limited to `bytes`: its result,
// 126 when an exception left it, -1 when the child could not run or did not end by itself.
int inChildWithAddressLimit(rlim_t bytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        int code = 125;
        if (::setrlimit(RLIMIT_AS, &limit) == 0) {
            try {
                code = body();
            } catch (...) {
                code = 126;
            }
        }
        std::_Exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
#endif

// A working folder of the test's own, restored to the default afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so test processes running
        // side by side do not remove each other's files.
        root_ = fs::temp_directory_path() / ("solvane-files-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would add stray entries to the
        // exact listings below.
        fs::remove_all(root_);
        fs::create_directories(root_ / "root");
        plat::setWorkingFolder(root_ / "root");
        plat::testing::clearFileFailures();
    }
    void TearDown() override {
        plat::testing::clearFileFailures();
        plat::setWorkingFolder({});
        // With an error_code, remove_all reports a failed clean-up without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // This is the working folder itself; root_ is its parent.
    fs::path root() const { return root_ / "root"; }
    // File names directly in a folder.
    static std::set<std::string> entries(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    // Reads past plat, so a write can be checked without relying on plat::readFile. Binary mode
    // keeps every byte as stored.
    static std::string contentOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;  // holds root/ and room beside it for escapes to land in
};

TEST_F(FilesTest, ModulePathsMapUnderTheWorkingFolder) {
    // On POSIX a backslash is an ordinary character to std::filesystem, so the change to folders
    // must come from resolvePath. Empty and "." parts drop out: "a\\b//c" as the call sees it
    // becomes a/b/c.
    const struct {
        const char* relative;
        const char* expected;
    } cases[] = {
        {".\\vantor\\default.isd", "vantor/default.isd"},
        {"./vantor/default.isd", "vantor/default.isd"},
        {"sound\\x.wav", "sound/x.wav"},
        {"Kesto_INS.dat", "Kesto_INS.dat"},
        {"a\\\\b//c", "a/b/c"},
        {"a\\.\\b", "a/b"},
        {"..name\\file..dat", "..name/file..dat"},  // dots inside a name are no climb
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        const auto resolved = plat::resolvePath(c.relative);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(*resolved, root() / c.expected);
    }
}

TEST_F(FilesTest, AbsoluteEmptyAndClimbingPathsAreRefusedEverywhere) {
    for (const char* relative : {"..\\x", "../x", "/etc/passwd", "\\etc\\passwd", "a/../../b", "a\\..", "a/../b",
                                 "", ".", ".\\", "C:\\x", "c:x"}) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(plat::resolvePath(relative).has_value());
        EXPECT_FALSE(plat::writeFile(relative, "data"));
        EXPECT_FALSE(plat::replaceFile(relative, "data"));
        EXPECT_FALSE(plat::readFile(relative, Whole).has_value());
        EXPECT_FALSE(plat::fileExists(relative));
    }
    EXPECT_FALSE(plat::resolvePath(std::string_view("a\0b", 3)).has_value());
    EXPECT_EQ(entries(root_), std::set<std::string>{"root"});  // nothing written beside the root
    EXPECT_TRUE(entries(root()).empty());
}

TEST_F(FilesTest, WriteCreatesFoldersAndReadReturnsTheExactBytes) {
    const std::string data("line\r\n\0\xff end", 12);
    ASSERT_TRUE(plat::writeFile(".\\vantor\\deep\\default.isd", data));
    EXPECT_EQ(contentOf(root() / "vantor/deep/default.isd"), data);
    EXPECT_TRUE(plat::fileExists("vantor/deep/default.isd"));
    EXPECT_EQ(plat::readFile("vantor\\deep\\default.isd", Whole), data);

    ASSERT_TRUE(plat::writeFile("vantor\\deep\\default.isd", "short"));  // truncates
    EXPECT_EQ(plat::readFile("vantor\\deep\\default.isd", Whole), "short");
    ASSERT_TRUE(plat::writeFile("empty.dat", ""));
    EXPECT_EQ(plat::readFile("empty.dat", Whole), "");
}

TEST_F(FilesTest, MissingFilesAndFoldersDoNotRead) {
    fs::create_directories(root() / "folder");
    EXPECT_FALSE(plat::readFile("missing.dat", Whole).has_value());
    EXPECT_FALSE(plat::fileExists("missing.dat"));
    EXPECT_FALSE(plat::readFile("folder", Whole).has_value());
    // A file standing where a folder is needed.
    ASSERT_TRUE(plat::writeFile("blocker", "x"));
    EXPECT_FALSE(plat::writeFile("blocker\\inside.dat", "x"));
}

TEST_F(FilesTest, ReplaceSwapsTheContentAndLeavesNoTemporary) {
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "first"));  // no old file yet
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat", Whole), "first");
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "second, longer content"));
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat", Whole), "second, longer content");
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "3"));
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat", Whole), "3");
    EXPECT_EQ(entries(root() / "state"), std::set<std::string>{"Kesto_INS.dat"});
}

TEST_F(FilesTest, FailedReplaceRemovesItsTemporary) {
    // The rename cannot go over a folder that holds a file.
    fs::create_directories(root() / "target");
    ASSERT_TRUE(plat::writeFile("target\\keep", "x"));
    EXPECT_FALSE(plat::replaceFile("target", "new"));
    EXPECT_EQ(entries(root()), std::set<std::string>{"target"});
    EXPECT_EQ(plat::readFile("target\\keep", Whole), "x");
}

TEST_F(FilesTest, AnInjectedRenameFailureKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(plat::writeFile("vantor\\default.isd", "old"));
    plat::testing::failFiles(plat::testing::FileOp::Rename, "default.isd");
    EXPECT_FALSE(plat::replaceFile("vantor\\default.isd", "new"));
    EXPECT_TRUE(plat::writeFile("vantor\\default.isd", "written"));  // only the replacement's rename fails
    EXPECT_TRUE(plat::replaceFile("vantor\\other.isd", "other"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd", Whole), "written");
    EXPECT_EQ(entries(root() / "vantor"), (std::set<std::string>{"default.isd", "other.isd"}));
}

TEST_F(FilesTest, InjectedFailuresHitOnlyTheirOperationAndPaths) {
    ASSERT_TRUE(plat::writeFile("vantor\\default.isd", "old"));
    plat::testing::failFiles(plat::testing::FileOp::Write, "vantor\\");
    EXPECT_FALSE(plat::writeFile(".\\vantor\\default.isd", "new"));
    EXPECT_FALSE(plat::replaceFile("vantor/default.isd", "new"));
    EXPECT_FALSE(plat::writeFile("vantor\\other.isd", "new"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd", Whole), "old");  // reads unaffected
    EXPECT_TRUE(plat::writeFile("elsewhere.dat", "new"));
    EXPECT_EQ(entries(root() / "vantor"), std::set<std::string>{"default.isd"});

    plat::testing::failFiles(plat::testing::FileOp::Read, "default.isd");
    EXPECT_FALSE(plat::readFile("vantor\\default.isd", Whole).has_value());
    EXPECT_FALSE(plat::fileExists("vantor\\default.isd"));
    EXPECT_EQ(plat::readFile("elsewhere.dat", Whole), "new");

    plat::testing::clearFileFailures();
    EXPECT_TRUE(plat::replaceFile("vantor\\default.isd", "new"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd", Whole), "new");
}

TEST_F(FilesTest, AReadTakesNoMoreThanItsLimit) {
    ASSERT_TRUE(plat::writeFile("ten.dat", "0123456789"));
    const struct {
        std::size_t limit;
        const char* expected;
    } cases[] = {{0, ""}, {4, "0123"}, {10, "0123456789"}, {11, "0123456789"}};
    for (const auto& c : cases) EXPECT_EQ(plat::readFile("ten.dat", c.limit), c.expected) << c.limit;
}

// 8 GiB, sparse, behind a few bytes: only those are read, and no room is taken for the
// rest, here under a 3 GiB address space (a 32-bit simulator process has less).
TEST_F(FilesTest, AHugeSparseFileGivesOnlyTheBytesAskedFor) {
    const std::string head = "the first bytes of a huge file";
    ASSERT_TRUE(plat::writeFile("vantor\\huge.isd", head));
    fs::resize_file(root() / "vantor/huge.isd", std::uintmax_t{8} << 30);
    const auto readsHead = [&] { return plat::readFile("vantor\\huge.isd", head.size()) == head; };
#ifdef _WIN32
    EXPECT_TRUE(readsHead());
#else
    if (Sanitized) GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
    EXPECT_EQ(inChildWithAddressLimit(rlim_t{3} << 30, [&] { return readsHead() ? 0 : 1; }), 0);
#endif
}

// A pipe that nothing writes into, and devices: refused at once, nothing read.
TEST_F(FilesTest, PipesAndDevicesAreRefusedWithoutBlocking) {
    fs::create_directories(root() / "vantor");
#ifdef _WIN32
    // Device names stand for their devices in any folder, with any extension.
    for (const char* relative : {"vantor\\NUL", "vantor\\nul.isd", "vantor\\CON.Isd"})
        EXPECT_FALSE(plat::readFile(relative, Whole).has_value()) << relative;
#else
    const fs::path pipe = root() / "vantor/default.isd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root() / "vantor/zero.isd");
    for (const char* relative : {"vantor\\default.isd", "vantor\\zero.isd"}) {
        std::optional<std::string> read;
        testsupport::underPipeGuard(pipe, [&] { read = plat::readFile(relative, Whole); });
        EXPECT_FALSE(read.has_value()) << relative;
    }
#endif
}

std::string temporaryOf(const std::string& target, unsigned long processId, int n) {
    return target + ".tmp-" + std::to_string(processId) + "-" + std::to_string(n);
}

// A process killed while it replaced a file leaves its temporary; a later run, even one
// with the same process id, removes it at its next replacement of that file, and leaves
// alone what another running process is writing and what is no temporary of that file.
TEST_F(FilesTest, AReplacementRemovesTheTemporariesThatEndedRunsLeftBesideItsTarget) {
    const unsigned long own = ownProcessId(), ended = endedProcessId(), running = otherRunningProcessId();
    ASSERT_NE(running, 0u);
    fs::create_directories(root() / "vantor");
    const auto leave = [&](const std::string& name) { std::ofstream(root() / "vantor" / name) << "half a store"; };
    for (int n = 0; n < 32; ++n) leave(temporaryOf("default.isd", own, n));
    leave(temporaryOf("default.isd", ended, 0));
    leave(temporaryOf("default.isd", ended, 7));

    std::set<std::string> kept = {temporaryOf("default.isd", running, 0),
                                  temporaryOf("other.isd", ended, 0),
                                  "default.isd.tmp-12",
                                  "default.isd.tmp-x-1",
                                  "default.isd.tmp--1",
                                  "default.isd.tmp-12-",
                                  "default.isd.tmp-1-2-3",
                                  "default.isd.tmp-99999999999-1"};
    for (const std::string& name : kept) leave(name);
    const std::string folder = temporaryOf("default.isd", ended, 1);
    fs::create_directory(root() / "vantor" / folder);

    ASSERT_TRUE(plat::replaceFile("vantor\\default.isd", "new"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd", Whole), "new");
    kept.insert({"default.isd", folder});
    EXPECT_EQ(entries(root() / "vantor"), kept);
    EXPECT_EQ(contentOf(root() / "vantor" / temporaryOf("default.isd", running, 0)), "half a store");
}

// Names taken by what a replacement does not remove (here folders) are passed over.
TEST_F(FilesTest, AReplacementPassesOverTakenNames) {
    std::set<std::string> names = {"Kesto_INS.dat"};
    for (int n = 0; n < 32; ++n) {
        const std::string name = temporaryOf("Kesto_INS.dat", ownProcessId(), n);
        fs::create_directory(root() / name);
        names.insert(name);
    }
    ASSERT_TRUE(plat::replaceFile("Kesto_INS.dat", "a route"));
    EXPECT_EQ(plat::readFile("Kesto_INS.dat", Whole), "a route");
    EXPECT_EQ(entries(root()), names);
}

// Replacements of one file on several threads at once: none takes another's temporary for
// a leftover, each succeeds, and only the file is left. (On Windows a rename over a file
// that another rename is replacing at that moment is refused, access denied: such a
// replacement fails whole.)
TEST_F(FilesTest, ReplacementsOfOneFileOnSeveralThreadsAllSucceed) {
    std::vector<std::future<int>> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(std::async(std::launch::async, [t] {
            int failed = 0;
            for (int i = 0; i < 25; ++i)
                failed += plat::replaceFile("state\\x.dat", "thread " + std::to_string(t)) ? 0 : 1;
            return failed;
        }));
    for (auto& f : threads) {
#ifdef _WIN32
        EXPECT_LT(f.get(), 25);
#else
        EXPECT_EQ(f.get(), 0);
#endif
    }
    EXPECT_EQ(entries(root() / "state"), std::set<std::string>{"x.dat"});
    EXPECT_EQ(plat::readFile("state\\x.dat", Whole)->rfind("thread ", 0), 0u);
}

TEST_F(FilesTest, WorkingFolderDefaultsToTheCurrentDirectory) {
    // An empty path undoes the folder chosen in SetUp; results then follow the process's current
    // directory.
    plat::setWorkingFolder({});
    EXPECT_EQ(plat::workingFolder(), fs::current_path());
    EXPECT_EQ(plat::resolvePath("a\\b"), fs::current_path() / "a/b");
}

}  // namespace
