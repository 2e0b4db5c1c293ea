/*
 * Drives the file calls of plat against real files in a temporary folder: path resolution,
 * writing, reading, replacing and injected failures. The fixture points plat's working folder at a
 * "root" folder one level below its own, so a path that climbs out lands where a listing can find
 * it. Tests write through plat and then check through plat or by reading the disk directly. The
 * working folder and the injected failures are state held by plat, not by the fixture, so set-up
 * and tear-down both put them in order.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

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
    // A ".." part is refused wherever it leads: "a/../b" would end inside the root and is still
    // turned down. Paths that name the root itself, such as "." and the empty one, are refused
    // too, as are drive letters with or without a separator.
    for (const char* relative : {"..\\x", "../x", "/etc/passwd", "\\etc\\passwd", "a/../../b", "a\\..", "a/../b",
                                 "", ".", ".\\", "C:\\x", "c:x"}) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(plat::resolvePath(relative).has_value());
        EXPECT_FALSE(plat::writeFile(relative, "data"));
        EXPECT_FALSE(plat::replaceFile(relative, "data"));
        EXPECT_FALSE(plat::readFile(relative).has_value());
        EXPECT_FALSE(plat::fileExists(relative));
    }
    // The explicit length 3 carries the zero byte into the view; a plain literal would end at "a"
    // and be a valid name.
    EXPECT_FALSE(plat::resolvePath(std::string_view("a\0b", 3)).has_value());
    EXPECT_EQ(entries(root_), std::set<std::string>{"root"});  // nothing written beside the root
    EXPECT_TRUE(entries(root()).empty());
}

TEST_F(FilesTest, WriteCreatesFoldersAndReadReturnsTheExactBytes) {
    // The length is given because the text holds a zero byte: without it the string would stop
    // after 6 bytes instead of 12. The \r\n and 0xff would show up any text-mode translation.
    const std::string data("line\r\n\0\xff end", 12);
    ASSERT_TRUE(plat::writeFile(".\\vantor\\deep\\default.isd", data));
    EXPECT_EQ(contentOf(root() / "vantor/deep/default.isd"), data);
    EXPECT_TRUE(plat::fileExists("vantor/deep/default.isd"));
    EXPECT_EQ(plat::readFile("vantor\\deep\\default.isd"), data);

    ASSERT_TRUE(plat::writeFile("vantor\\deep\\default.isd", "short"));  // truncates
    EXPECT_EQ(plat::readFile("vantor\\deep\\default.isd"), "short");
    // An empty file reads as an empty string, which is distinct from the empty optional of a
    // missing file.
    ASSERT_TRUE(plat::writeFile("empty.dat", ""));
    EXPECT_EQ(plat::readFile("empty.dat"), "");
}

TEST_F(FilesTest, MissingFilesAndFoldersDoNotRead) {
    fs::create_directories(root() / "folder");
    EXPECT_FALSE(plat::readFile("missing.dat").has_value());
    EXPECT_FALSE(plat::fileExists("missing.dat"));
    EXPECT_FALSE(plat::readFile("folder").has_value());
    // A file standing where a folder is needed.
    ASSERT_TRUE(plat::writeFile("blocker", "x"));
    // Writing here needs "blocker" as a folder, and the call has to fail rather than remove the
    // file in its way.
    EXPECT_FALSE(plat::writeFile("blocker\\inside.dat", "x"));
}

TEST_F(FilesTest, ReplaceSwapsTheContentAndLeavesNoTemporary) {
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "first"));  // no old file yet
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat"), "first");
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "second, longer content"));
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat"), "second, longer content");
    // Going from a long content to one byte shows that no tail of the old content survives.
    ASSERT_TRUE(plat::replaceFile("state\\Kesto_INS.dat", "3"));
    EXPECT_EQ(plat::readFile("state\\Kesto_INS.dat"), "3");
    // Comparing the whole listing catches a leftover temporary under any name.
    EXPECT_EQ(entries(root() / "state"), std::set<std::string>{"Kesto_INS.dat"});
}

TEST_F(FilesTest, FailedReplaceRemovesItsTemporary) {
    // The rename cannot go over a folder that holds a file.
    fs::create_directories(root() / "target");
    ASSERT_TRUE(plat::writeFile("target\\keep", "x"));
    EXPECT_FALSE(plat::replaceFile("target", "new"));
    EXPECT_EQ(entries(root()), std::set<std::string>{"target"});
    EXPECT_EQ(plat::readFile("target\\keep"), "x");
}

TEST_F(FilesTest, AnInjectedRenameFailureKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(plat::writeFile("vantor\\default.isd", "old"));
    // The failure is picked by operation and by text in the path, so other.isd below is still
    // replaced normally.
    plat::testing::failFiles(plat::testing::FileOp::Rename, "default.isd");
    EXPECT_FALSE(plat::replaceFile("vantor\\default.isd", "new"));
    EXPECT_TRUE(plat::writeFile("vantor\\default.isd", "written"));  // only the replacement's rename fails
    EXPECT_TRUE(plat::replaceFile("vantor\\other.isd", "other"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd"), "written");
    EXPECT_EQ(entries(root() / "vantor"), (std::set<std::string>{"default.isd", "other.isd"}));
}

TEST_F(FilesTest, InjectedFailuresHitOnlyTheirOperationAndPaths) {
    ASSERT_TRUE(plat::writeFile("vantor\\default.isd", "old"));
    // The pattern has a backslash, yet it also hits "vantor/default.isd" and
    // ".\vantor\default.isd", so matching does not depend on how the caller spelled the
    // separators.
    plat::testing::failFiles(plat::testing::FileOp::Write, "vantor\\");
    EXPECT_FALSE(plat::writeFile(".\\vantor\\default.isd", "new"));
    // A replacement writes its new content first, so a Write failure stops it as well as a plain
    // write.
    EXPECT_FALSE(plat::replaceFile("vantor/default.isd", "new"));
    EXPECT_FALSE(plat::writeFile("vantor\\other.isd", "new"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd"), "old");  // reads unaffected
    EXPECT_TRUE(plat::writeFile("elsewhere.dat", "new"));
    EXPECT_EQ(entries(root() / "vantor"), std::set<std::string>{"default.isd"});

    plat::testing::failFiles(plat::testing::FileOp::Read, "default.isd");
    EXPECT_FALSE(plat::readFile("vantor\\default.isd").has_value());
    // A Read failure makes the file look absent to fileExists too, although it is still on disk.
    EXPECT_FALSE(plat::fileExists("vantor\\default.isd"));
    EXPECT_EQ(plat::readFile("elsewhere.dat"), "new");

    plat::testing::clearFileFailures();
    EXPECT_TRUE(plat::replaceFile("vantor\\default.isd", "new"));
    EXPECT_EQ(plat::readFile("vantor\\default.isd"), "new");
}

TEST_F(FilesTest, WorkingFolderDefaultsToTheCurrentDirectory) {
    // An empty path undoes the folder chosen in SetUp; results then follow the process's current
    // directory.
    plat::setWorkingFolder({});
    EXPECT_EQ(plat::workingFolder(), fs::current_path());
    EXPECT_EQ(plat::resolvePath("a\\b"), fs::current_path() / "a/b");
}

}  // namespace
